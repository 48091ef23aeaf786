// Edit > Audio > Extract Timing: the audio engine's pulse finder gives the
// attacks of the selected audio; they become tempo changes that put the
// song's beats on them (in the undo snapshot's copy of the tempo map)
// and/or one note per pulse on the Clipboard. The audio is not changed.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "CCmdAud.h"
#include "CPropPlain.h"

class CAudTrack;
class CTempoMap;
class ISongDocument;

// The command's typed values, alive for the program run, in page, macro
// and script order.
struct CExtractTimingProps {
  enum { Count = 9 };
  CPropInt m_trigger{1, -96, 100};     // dB (an old preset's percentage when positive)
  CPropInt m_minLength{1, 1, 32767};   // ms
  CPropBool m_bSteady{FALSE};
  CPropInt m_pulseValue{2, 0, 10};     // index into the note values
  CPropBool m_bToNotes{TRUE};
  CPropPitch m_note{42};
  CPropBool m_bTempos{FALSE};
  CPropInt m_velMode{0, 0, 1};         // 0 vary with the pulse level, 1 all the same
  CPropInt m_velocity{127, 1, 127};
  CProperty* At(int i);
  // The engine's stock pulse parameters into the first two values.
  void TakeStock();
};

class CCmdAudExtractTiming : public CCmdAud {
 public:
  // A pulse: its position (song samples) and its level (0..32767).
  typedef std::pair<LONG, LONG> CPulse;

  CCmdAudExtractTiming();
  ~CCmdAudExtractTiming() override;
  UINT GetCommandId() override { return 32855; }
  GUID GetPresetClassId() override;
  BOOL Execute(CTrkEvtSelection* pSel) override;
  BOOL Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  BOOL Undo() override;
  BOOL Redo() override;
  // The audition shows the pulses in the active audio view (analysing
  // again when the analysis values changed) and leaves the sheet open: it
  // is offered while an audio view is active and no song played when the
  // sheet opened.
  BOOL CanAudition() override;
  BOOL Audition(IAuditionDone* pPlugInDlg, IAuditionDone* pSheet, ISongDocument* pDoc) override;
  // The analysis writes no audio.
  BOOL ApplyToTrack(CTrkEvtSelection*) override { return FALSE; }
  int GetScriptProperties(CProperty** ppOut, int nMax) override;
  int GetOldPresetTable(CAudPresetRecord* pOut, int nMax) override;
  BOOL TakeOldPresetValue(int nIndex, const CAudPresetRecord& rec, CProperty* pValue) override;

  static CExtractTimingProps& Props();
  static BOOL s_bStockTaken;

  // The rules of the analysis and the body, each on its own.
  // Orders the pulses by position.
  static void SortPulses(std::vector<CPulse>& pulses);
  // Looks for a steady beat in pulses sorted by position (at least three):
  // on success only the pulses on that beat are left (TRUE).
  static BOOL FindSteadyBeat(std::vector<CPulse>& pulses);
  // The tempo (hundredths of quarter notes per minute) that makes d samples
  // at the rate one note value of whole-note divisor D.
  static LONG PulseTempo(LONG lRate, LONG lSamples, int nDivisor);
  // One pulse's velocity in the vary mode: never 0, 127 when every level is 0.
  static int PulseVelocity(LONG lLevel, LONG lLargest);
  // Inserts a tempo for every pulse interval of at least lMinDistance
  // samples, one pulse length of lPulseTicks apart from tick lFirstTick,
  // skipping a tempo whose tenths of a beat equal the last inserted one's.
  // FALSE with the message id when a tempo is out of range or memory fails.
  static BOOL InsertTempos(CTempoMap* pMap, const std::vector<CPulse>& pulses, LONG lRate, LONG lMinDistance,
                           LONG lFirstTick, LONG lPulseTicks, int nDivisor, UINT* pnMessage);

  std::vector<CPulse> m_pulses;
  BOOL m_bSteadyFound;
  BOOL m_bNotesMade;
  UINT m_nPendingMessage;

 private:
  // Finds the pulses of the selected audio with the current values; FALSE
  // when the engine fails (nothing shown).
  BOOL Analyse(CTrkEvtSelection* pSel);
  BOOL IsAnalysed() const;
  BOOL MakeNotes(CSeq* pShadow, LONG lMinDistance, LONG lFirstTick, LONG lThruTick);
  void TellTempoViews();

  LONG m_lAnalysedTrigger, m_lAnalysedMinLength;
  BOOL m_bAnalysedSteady;
  ISongDocument* m_pDoc;
  // The selection the sheet works on, while it is open.
  CTrkEvtSelection* m_pSheetSel = nullptr;
};
