// Edit > Audio > Detect Pitch: follows the pitch of the selected audio (a
// melody, one note at a time) with the audio engine's pitch detection and
// writes it as notes and pitch-wheel events into a new clip of a
// destination track. The audio is not changed.
#pragma once

#include "CCmdAudBase.h"
#include "CPropPlain.h"
#include "IForEach.h"
#include "IVariTimeStretch.h"

class CAudDocument;
class CCmdAudPitchDetect;

// The command's typed values, alive for the program run, in page, macro
// and script order.
struct CPitchDetectProps {
  enum { Count = 7 };
  CPropPitch m_low{45};
  CPropPitch m_high{93};
  CPropInt m_threshold{85, 0, 100};     // percent
  CPropInt m_minDuration{15, 0, 32767};  // ticks
  CPropInt m_bendRange{2, 1, 24};       // semitones
  CPropInt m_bendSpacing{1, 1, 100};    // ticks
  CPropInt m_destination{1, 1, 256};    // track, 1-based
  CProperty* At(int i);
};

// The program's sink of the engine's pitch detection: each analysed cycle
// goes to the command that runs it.
class CPitchAdvise : public IPitchAdviseSink {
 public:
  explicit CPitchAdvise(CCmdAudPitchDetect* pCommand) : m_pCommand(pCommand) {}
  void OnPitch(double dPeriod, double dConfidence) override;

 private:
  CCmdAudPitchDetect* m_pCommand;
};

class CCmdAudPitchDetect : public CCmdAudBase, public IForEachEvent {
 public:
  CCmdAudPitchDetect();
  UINT GetCommandId() override { return 32856; }
  GUID GetPresetClassId() override;
  BOOL Execute(CTrkEvtSelection* pSel) override;
  BOOL Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  BOOL CanAudition() override { return FALSE; }
  int GetScriptProperties(CProperty** ppOut, int nMax) override;
  int GetOldPresetTable(CAudPresetRecord* pOut, int nMax) override;
  int OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) override;

  static CPitchDetectProps& Props();
  static BOOL s_bDestinationChosen;
  // One more than the lowest track number that does not exist or holds no
  // events: the destination a first run proposes (1-based).
  static int ProposeDestination(CSeq* pSeq);

  // The values of the typed values, for a run (frequencies from the pitch
  // range, the threshold as a fraction, the destination 0-based).
  void TakeValues(LONG lSampleRate);
  // The state of one event's analysis from its first sample (song samples).
  void Reset(LONG lPosition);
  // One analysed cycle: the window of seven decides the note and the bend.
  void OnCycle(double dPeriod, double dConfidence);
  // A note (-1 none) and a wheel value at the current position's tick.
  void Point(int nNote, int nWheel);
  // The end of an event's analysis: no note from here, and the note that
  // sounded last is written.
  void Finish();

  // The run's state, open for the tests.
  struct CWindowEntry {
    LONG lAge;
    double dPeriod, dConfidence;
  };
  CWindowEntry m_window[7];
  int m_nMinDuration;
  double m_dLowFreq, m_dHighFreq, m_dThreshold;
  int m_nBendRange, m_nBendSpacing, m_nDestination;
  CSeq* m_pSeq;            // where ticks are reckoned (during Body)
  CStream* m_pDestClip;    // made on the first event
  LONG m_lPosition;        // song samples
  int m_nNote;             // -1 none
  LONG m_lNoteStart;       // ticks
  double m_dNoteFreq;      // Hz, 0 none
  // The note before the current state, not written yet while that state is
  // younger than the minimum duration: it goes on when it comes back.
  int m_nHeldNote;         // -1 none
  LONG m_lHeldStart, m_lHeldEnd;
  int m_nLastWheel;
  LONG m_lLastWheelTick;
  BOOL m_bAppendFailed;
  BOOL m_bFailed;          // an event could not be analysed: the run fails

 private:
  BOOL MakeDestination(CTrkEvtSelection* pSel);
  void WriteNote(int nNote, LONG lStart, LONG lEnd);
  CPitchAdvise m_advise;
  CAudDocument* m_pAudDoc;
};
