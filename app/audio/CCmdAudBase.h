// The base of the audio commands: the selection's range in samples, the
// song's tempo map and its sample rate, taken by Prepare before the body
// runs (the body works on a duplicate selection that keeps the same range).
#pragma once

#include "CCommand.h"

class CTempoMap;

class CCmdAudBase : public CCommand {
 public:
  CCmdAudBase();
  BOOL Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) override;
  // The parameter-dialog steps of an interactive run before Do (TRUE: go on).
  virtual BOOL DoParamDialog() { return TRUE; }
  virtual BOOL DoParamDialogEx() { return TRUE; }

  LONG m_lFrom;              // samples, the range's start
  LONG m_lThru;              // samples, the range's end (exclusive)
  CTempoMap* m_pTempoMap;    // the song's, borrowed
  LONG m_lSampleRate;        // the song's, Hz
};
