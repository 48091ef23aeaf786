// The one worker thread of the process that calls registered clients at
// their intervals (the console views refresh their meters this way). It
// sleeps on an event between due times, never wakes more often than every
// 20 ms, and pauses while no timer is registered.
//
// Times are GetTickCount milliseconds and follow an installed test clock:
// a stepped clock wakes the thread to re-check its due times.
#pragma once

#include <atomic>

#include "CDict.h"
#include "IScheduleClient.h"
#include "win32/Win32.h"

class CScheduleThread {
public:
  struct Timer {
    IScheduleClient* client;
    DWORD due;     // GetTickCount milliseconds
    DWORD period;  // milliseconds
  };

  // The shortest sleep between passes, in milliseconds.
  static constexpr DWORD kMinWaitMs = 20;
  // After this long without the thread ending, a stop reports it and goes on waiting.
  static constexpr DWORD kStopReportMs = 3000;

  CScheduleThread();
  ~CScheduleThread();
  CScheduleThread(const CScheduleThread&) = delete;
  CScheduleThread& operator=(const CScheduleThread&) = delete;

  // FALSE when already running or when the event or thread cannot be made.
  // In a real-time process the thread runs at idle priority instead.
  BOOL Start(int nPriority);
  // Ends the thread and deletes every timer. Waits until the thread has
  // ended, however long a client's call takes: its timers are never freed
  // under it. Called on the scheduling thread itself it only asks the thread
  // to end and returns FALSE.
  BOOL Stop();

  // A new timer due at now + period. FALSE and id 0 when memory runs out or
  // the client is null.
  BOOL AddTimer(IScheduleClient* pClient, DWORD dwPeriod, int* pId);
  // FALSE for an id that is not registered. A changed period makes the timer
  // due at now + period.
  BOOL SetTimerPeriod(int id, DWORD dwPeriod);
  // FALSE for an id that is not registered; the last one pauses the thread.
  BOOL RemoveTimer(int id);
  void Resume();
  void Pause();

  BOOL IsRunning() const { return m_hThread != nullptr; }
  BOOL IsPaused() const { return m_bPaused.load(); }
  int GetTimerCount();
  DWORD GetThreadId() const { return m_dwThreadId; }
  // Passes of the thread's loop since it started, each counted once it has
  // called what was due and chosen how long to sleep.
  DWORD GetPassCount() const { return m_nPasses.load(); }

private:
  static DWORD ThreadProc(LPVOID param);
  static void OnClockMoved(void* context);
  void Run();
  // One pass over the timers; the tick count of the earliest due time, and
  // whether there is one.
  bool CallDueTimers(DWORD* pNextDue);
  void Wake();
  void DeleteTimers();
  void CloseHandles();

  HANDLE m_hThread;
  HANDLE m_hWake;
  DWORD m_dwThreadId;
  std::atomic<BOOL> m_bStop;
  CRITICAL_SECTION m_cs;
  std::atomic<BOOL> m_bPaused;
  int m_nLastId;
  CDict<int, Timer*> m_timers;
  // Signalled when a stepped test clock moves, so that waits follow it.
  HANDLE m_hClockMoved;
  std::atomic<DWORD> m_nPasses;
};

// The process's scheduling thread.
CScheduleThread& GetScheduleThread();
