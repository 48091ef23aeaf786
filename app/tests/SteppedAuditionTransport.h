// The engine's transport for an audition on the stepped clock of a PlayTest:
// every poll moves the clock on by 10 ms with the play thread's work done by
// hand, and after a while the user presses Stop.
#pragma once

#include "AuditionHooks.h"
#include "PlayTestSupport.h"

class CSteppedTransport : public IAuditionTransport {
 public:
  CSteppedTransport(CSteppedClock* pClock, DWORD nStopAfterMs) : m_pClock(pClock), m_nLeftMs(nStopAfterMs) {}
  BOOL Play(CSeq* pSeq) override {
    m_loop = pSeq->m_Shuttle;
    m_nPlays++;
    return SeqSetPlaySong(pSeq) && SeqStartPlay(nullptr, nullptr);
  }
  BOOL IsPlaying() override { return SeqIsPlaying(); }
  void Poll() override {
    for (int i = 0; i < 10; i++) {
      m_pClock->AdvanceMs(1);
      if (!SeqPumpTimerManager()) SeqGetPlayThreadRecord()->bEndOfPlay = TRUE;
    }
    SeqPollTransport();
    m_nLeftMs = m_nLeftMs > 10 ? m_nLeftMs - 10 : 0;
    if (m_nLeftMs == 0) SeqStopPlay(FALSE);
  }
  void Stop() override { SeqStopPlay(FALSE); }
  CSteppedClock* m_pClock;
  DWORD m_nLeftMs;
  int m_nPlays = 0;
  SeqAutoShuttle m_loop{};
};
