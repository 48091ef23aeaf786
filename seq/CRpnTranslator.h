// Folding of controller runs into RPN and NRPN events, one state per MIDI
// channel: parameter number controllers (101/100, 99/98) select, data
// entry (6/38) and increment/decrement (96/97) make or amend an event.
#pragma once

#include "CEvent.h"
#include "win32/Win32Types.h"

class CStream;

class CRpnTranslator {
 public:
  CRpnTranslator() { Reset(); }
  void Reset();

  // 0: absorbed; 1: *pOut holds the event to emit; 2: *pPrev was amended.
  int Translate(LONG lTime, int nChannel, int nNumber, int nValue, CEvent* pPrev, CEvent* pOut);
  // Translates against the clip's last event and appends or amends in the
  // clip; FALSE only when appending fails.
  BOOL AddToStream(LONG lTime, int nChannel, int nNumber, int nValue, CStream* pClip, int nCount);

  // Whether controllers are folded at all ("TranslateRPN"; on by default).
  static void SetFoldingEnabled(BOOL bOn);
  static BOOL IsFoldingEnabled();

 private:
  enum Mode { ModeRpn = 0, ModeNrpn = 1, ModeIdle = 2 };
  struct State {
    LONG nMode;
    LONG nParamMsb;
    LONG nParamLsb;
    LONG nDataMsb;
    LONG nDataLsb;
  };
  State m_State[16];
};
