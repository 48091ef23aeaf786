// The base of the audio commands: the selection's range in samples, the
// song's tempo map and its sample rate, taken by Prepare before the body
// runs (the body works on a duplicate selection that keeps the same range).
#pragma once

#include <cstdint>

#include "CCommand.h"

class CProperty;
class CPropertyPage;
class CTempoMap;

// One control record of a preset saved by the earlier form of the command
// dialogs: control id, control kind, value, minimum, maximum (20 bytes).
struct CAudPresetRecord {
  int32_t nId, nKind, nValue, nMin, nMax;
};
static_assert(sizeof(CAudPresetRecord) == 20, "the old presets' record");

class CCmdAudBase : public CCommand {
 public:
  CCmdAudBase();
  BOOL Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) override;
  // An old-format preset: the command's table of records with their
  // defaults, overlaid by at most the table's size of the block (never more
  // than nBytes read), each record's value taken into its typed value, and
  // all the command's typed values written in order as archived VARIANTs.
  // FALSE for a command without a table or when anything fails.
  BOOL ConvertOldPreset(const void* pBlock, int nBytes, IStream* pStream) override;
  // The records with their defaults, in the order of the command's typed
  // values (GetScriptProperties); 0: the command has no old presets.
  virtual int GetOldPresetTable(CAudPresetRecord* pOut, int nMax) { return 0; }
  // Takes one record's value into its typed value (a class may convert it).
  virtual BOOL TakeOldPresetValue(int nIndex, const CAudPresetRecord& rec, CProperty* pValue);

  // When a command with a page writes itself to the macro recorder.
  enum ERecordWhen { RecordBeforeDo, RecordAfterSuccess, RecordNever };
  // The run of a command with a parameter page: the preset sheet of the
  // command's preset class with the page (bound to the class's typed
  // values) and the command as the audition's owner; on OK the command's
  // typed values go to the macro recorder (before Do, after a successful
  // Do, or never) and Do runs. Cancel changes nothing (FALSE).
  BOOL ExecuteWithPage(CTrkEvtSelection* pSel, CPropertyPage* pPage, ERecordWhen nWhen);
  // Whether no song was playing when the page's sheet opened.
  BOOL CanAudition() override { return !m_bWasPlaying; }

  // The parameter-dialog steps of an interactive run before Do (TRUE: go on).
  virtual BOOL DoParamDialog() { return TRUE; }
  virtual BOOL DoParamDialogEx() { return TRUE; }

  LONG m_lFrom;              // samples, the range's start
  LONG m_lThru;              // samples, the range's end (exclusive)
  CTempoMap* m_pTempoMap;    // the song's, borrowed
  LONG m_lSampleRate;        // the song's, Hz
  BOOL m_bWasPlaying;        // a song played when the sheet opened
  BOOL m_bSheetOk;           // the page's sheet ended with OK (Do ran)
};
