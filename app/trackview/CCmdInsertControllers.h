// Insert > Series of Controllers: a straight ramp of pitch-wheel,
// controller, RPN or NRPN values over a time range, written into the
// selected tracks (or the current track), replacing the events of that kind
// there. It works on one block of values for the program, which its dialog
// shares. Values and numbers are held to their kind's range: controllers
// 0..127, RPN and NRPN 0..16383, the wheel -8192..8191.
#pragma once

#include "CCommand.h"
#include "CPropPlain.h"
#include "CPropTime.h"
#include "IForEach.h"

class CTrack;

class CCmdInsertControllers : public CCommand, public IForEachTrack {
 public:
  enum EType { PitchWheel = 0, Controller = 1, Rpn = 2, Nrpn = 3 };
  struct Values {
    Values();
    CPropTime from, thru;
    CPropInt number, channel, begin, end;
    CPropEnum kind;
  };
  static Values& Block();

  CCmdInsertControllers();
  UINT GetCommandId() override { return 32897; }
  LPCSTR GetKslName() override { return "EditControlFill"; }

  BOOL Execute(CTrkEvtSelection* pSel) override;
  KslValue* ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens, char** ppTokens,
                              KslContext* pCtx) override;
  BOOL Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int OnTrack(CTrkEvtSelection* pSel, CTrack* pTrack) override;

  // Writes the ramp into one track; FALSE ("Out of memory.") on failure.
  BOOL WriteRamp(CTrack* pTrack);

 private:
  // The run's values, held to the kind's ranges.
  void TakeValues();
  int m_nKind = Controller, m_nNumber = 7, m_nChannel = 0, m_nBegin = 0, m_nEnd = 0;
  LONG m_lFrom = 0, m_lThru = 0;
  BOOL m_bFailed = FALSE;
  enum { kTrackNone = -1 };
  int m_nPreparedTrack = kTrackNone;
};
