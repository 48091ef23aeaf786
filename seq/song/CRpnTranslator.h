// Folding of controller runs into single song events, per MIDI channel.
//
// On the wire an RPN or NRPN event is a run of controllers: the parameter
// number with 101/100 (RPN) or 99/98 (NRPN), the value with 6 (MSB) and 38
// (LSB), or a step with 96/97. Where MIDI arrives (recording, the input
// observers, the step recorder, the file readers) each controller passes
// through Translate, which keeps the selected parameter of each channel and
// turns the run into one RPN or NRPN event.
//
// One translator belongs to one reader of MIDI (an observer, the recording,
// one file read); it is not shared between threads.
#pragma once

#include <vector>

#include "CEvent.h"
#include "SeqRecordArray.h"
#include "win32/Win32Types.h"

class CStream;

class CRpnTranslator {
 public:
  // What Translate did with a controller.
  enum { Absorbed = 0, Emit = 1, AmendedPrevious = 2 };

  CRpnTranslator() { Reset(); }
  ~CRpnTranslator() = default;

  // Every channel idle: no parameter selected.
  void Reset();

  // Folds controller nNumber = nValue at time lTime (ticks) on a channel
  // (0..15). pPrev, when given, is the event emitted last on the same path;
  // an LSB of data entry may complete it in place. Gives Absorbed (nothing to
  // emit), Emit (*pOut holds the event) or AmendedPrevious.
  int Translate(LONG lTime, int nChannel, int nNumber, int nValue, CEvent* pPrev, CEvent* pOut);

  // Translate against a clip's last event (of nCount): appends what is
  // emitted, or writes the amended event back. FALSE only when the clip could
  // not take the event.
  BOOL AddToStream(LONG lTime, int nChannel, int nNumber, int nValue, CStream* pClip, int nCount);
  // The same at the end of records a reader gathers before a clip takes
  // them; FALSE only when memory fails.
  BOOL AddToRecords(LONG lTime, int nChannel, int nNumber, int nValue, SeqRecordArray& recs);

  // The option "TranslateRPN" of the engine's settings (section Options of
  // VNXSEQ.INI, default 1): controllers fold only when it is above 0. Read
  // once, when the first controller is folded; ReloadOption reads it again.
  static BOOL IsFoldingOn();
  static void ReloadOption();

  // The selection state of one channel (for diagnostics and tests).
  struct State {
    int nMode;  // Rpn, Nrpn or Idle
    int nParamMsb, nParamLsb, nDataMsb, nDataLsb;
  };
  enum { Rpn = 0, Nrpn = 1, Idle = 2 };
  const State& GetState(int nChannel) const { return m_State[nChannel & 0x0F]; }

 private:
  State m_State[16];
};
