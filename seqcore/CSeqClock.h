// The song clock: a multimedia timer every period adds the increment to the
// count, and each time the count passes the threshold one song tick falls
// (the threshold then moves on by the tick length, the microseconds of a
// quarter note). The count therefore grows by timebase x 1,000,000 x rate / 64
// per second. Counts are 32-bit and compared by signed difference, so they
// may wrap.
#pragma once

#include <atomic>
#include <thread>

#include "CRelaxed.h"
#include "mme/MmSystem.h"
#include "win32/Win32Types.h"

struct SeqCoreClient;
class CSyncSource;

class CSeqClock {
public:
  explicit CSeqClock(SeqCoreClient* client) : m_client(client) {}

  BOOL StartTimer(CSyncSource* source);
  void StopTimer();

  void SetTempo(DWORD hundredthsBpm);
  void SetTimebase(DWORD ppq);
  void SetRate(DWORD rate);
  // Stops the clock; returns once a timer callback that was already running
  // has returned, so that the caller may reset what the callback steps.
  void Pause() {
    m_running = 0;
    WaitForCallback();
  }
  // What the caller did to the player while the clock stood is the timer's
  // once the callback sees the clock run.
  void Run() { m_running.Publish(1); }
  void SetCount(DWORD c);
  // SetCount for a start: the song's zero is the beginning of the period in
  // progress, so a period whose deadline has passed but whose callback has
  // not run yet (the timer thread wakes a little late) is not counted as
  // song time.
  void StartCount(DWORD c);
  void ShiftCount(DWORD c);
  void SetThreshold(DWORD c) { m_threshold = c; }
  void Correct(DWORD c);

  DWORD Count() const { return m_count; }
  DWORD Threshold() const { return m_threshold; }
  DWORD Increment() const { return m_increment; }
  DWORD Timebase() const { return m_timebase; }
  DWORD TickLength() const { return m_tickLength; }
  DWORD Period() const { return m_period; }
  DWORD NextDue() const { return m_nextDue; }
  bool TimerActive() const { return m_timerActive; }

  // Song ticks that passed between the time t (timeGetTime ms) and now,
  // through the rate history.
  LONG TicksSince(DWORD t) const;
  // Returns once no timer callback that was running when it was called is
  // still running (at once on the timer's own thread): what a client thread
  // swapped out before the call can then be freed.
  void WaitForCallback() const;

  // A song step made a loop jump.
  void CountJump() { ++m_jumps; }

private:
  static void TimerProc(UINT id, UINT msg, DWORD_PTR user, DWORD_PTR deadline, DWORD_PTR);
  void OnTimer(DWORD deadline);
  void Recompute();
  void AddHistory();

  struct CRate {
    DWORD time;           // ms of the change
    DWORD increment;
    uint64_t lengthPeriod;   // tick length x period
  };
  static constexpr int kHistory = 85;

  SeqCoreClient* m_client;
  CSyncSource* m_source = nullptr;
  volatile LONG m_reentry = 0;
  bool m_settingsPending = true;
  CRelaxed<BOOL> m_rateTweak = TRUE;
  CRelaxed<LONG> m_running = 0;
  CRelaxed<bool> m_timerActive = false;
  UINT m_timerId = 0;
  CRelaxed<DWORD> m_period = 2;
  CRelaxed<DWORD> m_halfPeriod = 1;
  CRelaxed<DWORD> m_periodUs = 2000;
  DWORD m_resolution = 1;
  CRelaxed<DWORD> m_count = 0;
  CRelaxed<DWORD> m_threshold = 0;
  CRelaxed<DWORD> m_increment = 0;
  CRelaxed<DWORD> m_tickLength = 600000;   // 100 beats per minute until a tempo is set
  CRelaxed<DWORD> m_timebase = 1;
  CRelaxed<DWORD> m_rate = 64;
  CRelaxed<DWORD> m_baseCount = 0;
  CRelaxed<LONG> m_error = 0;
  CRelaxed<DWORD> m_minIncrement = 0;
  CRelaxed<DWORD> m_maxIncrement = 0;
  CRelaxed<DWORD> m_smallError = 0;
  CRelaxed<DWORD> m_reestimate = 0;
  CRelaxed<DWORD> m_nextDue = 0;
  // Until the first callback after a timer start: the periods are then
  // counted from the timer's own deadlines.
  CRelaxed<LONG> m_alignDue = 0;
  CRate m_history[kHistory] = {};
  int m_historyPos = 0;
  int m_historyCount = 0;
  mutable std::atomic<DWORD> m_passes{0};   // timer callbacks begun and ended: odd while one runs
  std::atomic<std::thread::id> m_callbackThread{};   // the thread running one, while it runs
  CRelaxed<int> m_jumps = 0;
};
