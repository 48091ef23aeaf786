/*
 * Starts, suspends, resumes and stops two worker threads and holds the procedures they call. Each
 * thread sleeps on an event and makes a pass under its record's lock, so that Suspend, taking the
 * same lock, returns with no pass running. SeqTransportInit brings up the play thread, the input
 * ring and the input thread in that order and undoes the earlier steps when a later one fails. The
 * threads make no passes until a Resume call. The input thread also times the plug-in pulses
 * through the timeout of its wait.
 */
#include "SeqThreads.h"

#include <atomic>

#include "CMidiInDev.h"
#include "ISeqCore.h"
#include "SeqEngine.h"
#include "SeqEngineOpen.h"
#include "win32/Win32Time.h"

namespace {

struct Records {
  SeqThreadRecord play, input;
  Records() {
    InitializeCriticalSection(&play.lock);
    InitializeCriticalSection(&input.lock);
  }
  ~Records() {
    DeleteCriticalSection(&play.lock);
    DeleteCriticalSection(&input.lock);
  }
};

Records& Recs() {
  static Records s_recs;
  return s_recs;
}
[[maybe_unused]] Records& g_madeEarly = Recs();

std::atomic<SEQPUMPPROC> g_pfnPump{nullptr};
std::atomic<SEQINPUTPROC> g_pfnInput{nullptr};
std::atomic<SeqInputRing*> g_pRing{nullptr};
std::atomic<LONG> g_nPumpMsec{500};
std::atomic<int> g_nLiveThreads{0};

BOOL RealTimeProcess() { return GetPriorityClass(GetCurrentProcess()) == REALTIME_PRIORITY_CLASS; }

DWORD PlayThreadProc(LPVOID) {
  SeqThreadRecord& r = Recs().play;
  while (!r.bStop) {
    if (!r.bSuspended && g_SeqEngine.bPlaying) {
      SEQPUMPPROC pump = g_pfnPump.load();
      if (pump) {
        EnterCriticalSection(&r.lock);
        // Suspend may have set the flag between the test above and the lock, so it is tested again
        // here; without that a pump could still run after Suspend returned.
        if (!r.bSuspended && !pump()) r.bEndOfPlay = TRUE;
        LeaveCriticalSection(&r.lock);
      }
      if (r.bEndOfPlay) SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE);
    }
    // The timeout is one and a half periods, 750 ms for a period of 500, so pumping goes on even
    // when the event is not set.
    WaitForSingleObject(SeqGetPlayEvent(), (DWORD)g_nPumpMsec * 3 / 2);
  }
  r.bRunning = FALSE;
  --g_nLiveThreads;
  return 0;
}

// Plug-ins that ask for pulses are called every 500 ms of SeqMsecClock.
constexpr DWORD kPulsePeriodMs = 500;
std::atomic<LONG> g_nPulseRequests{0};
std::atomic<DWORD> g_dwNextPulse{0};
std::atomic<SEQPULSEPROC> g_pfnPulse{nullptr};

DWORD PulseTimeout() {
  if (g_nPulseRequests <= 0) return INFINITE;
  // The signed difference stays right when the clock wraps: with the pulse due at 100 and the
  // clock at 0xFFFFFFF0, 116 ms are left.
  LONG left = (LONG)(g_dwNextPulse.load() - SeqMsecClock());
  return left > 0 ? (DWORD)left : 0;
}

DWORD InputThreadProc(LPVOID) {
  SeqThreadRecord& r = Recs().input;
  while (!r.bStop) {
    DWORD w = WaitForSingleObject(SeqGetInputEvent(), PulseTimeout());
    if (r.bStop) break;
    if (w == WAIT_TIMEOUT && !r.bSuspended) {
      EnterCriticalSection(&r.lock);
      if (!r.bSuspended && g_nPulseRequests > 0) {
        if (SEQPULSEPROC pulse = g_pfnPulse.load()) pulse();
        // Counting from the due time keeps the beat from drifting: a pulse due at 1000 and served
        // at 1010 is followed by one due at 1500.
        g_dwNextPulse = g_dwNextPulse.load() + kPulsePeriodMs;
        // A pulse that fell far behind (a suspended thread) starts afresh.
        if ((LONG)(SeqMsecClock() - g_dwNextPulse.load()) > (LONG)kPulsePeriodMs)
          g_dwNextPulse = SeqMsecClock() + kPulsePeriodMs;
      }
      LeaveCriticalSection(&r.lock);
      continue;
    }
    SeqInputRing* ring = g_pRing.load();
    if (w == WAIT_OBJECT_0 && !r.bSuspended && ring) {
      EnterCriticalSection(&r.lock);
      // The core writes the write index while this thread reads it.
      std::atomic_ref<WORD> write(ring->wWrite), read(ring->wRead);
      if (!r.bSuspended && read.load() != write.load(std::memory_order_acquire)) {
        SEQINPUTPROC input = g_pfnInput.load();
        if (input)
          input(ring);
        else
          read.store(write.load(std::memory_order_acquire));   // nobody reads input yet: keep the ring from filling
      }
      LeaveCriticalSection(&r.lock);
    }
  }
  r.bRunning = FALSE;
  --g_nLiveThreads;
  return 0;
}

// The record is filled before CreateThread because the new thread reads it at once, and bRunning
// and the live count are raised first because the thread itself lowers them on its way out. A
// second start with a handle present changes nothing.
BOOL StartThread(SeqThreadRecord& r, LPTHREAD_START_ROUTINE proc, int nPriority) {
  if (r.hThread) return TRUE;
  r.bStop = FALSE;
  r.bSuspended = TRUE;
  r.bEndOfPlay = FALSE;
  r.nPriority = RealTimeProcess() ? THREAD_PRIORITY_IDLE : nPriority;
  r.bRunning = TRUE;
  ++g_nLiveThreads;
  r.hThread = CreateThread(nullptr, 0, proc, nullptr, 0, nullptr);
  if (!r.hThread) {
    r.bRunning = FALSE;
    --g_nLiveThreads;
    return FALSE;
  }
  SetThreadPriority(r.hThread, THREAD_PRIORITY_IDLE);
  return TRUE;
}

// bStop is set before the event so that the woken thread sees it. The call waits for the thread to
// return, so it must come neither from that thread nor from a caller that holds the record's lock.
void StopThread(SeqThreadRecord& r, HANDLE hEvent) {
  if (!r.hThread) return;
  r.bStop = TRUE;
  r.bSuspended = FALSE;
  if (hEvent) SetEvent(hEvent);
  // The record and the handle must outlive the thread: keep waiting past the
  // first 3 s rather than free what it still uses.
  while (WaitForSingleObject(r.hThread, 3000) == WAIT_TIMEOUT)
    if (hEvent) SetEvent(hEvent);
  CloseHandle(r.hThread);
  r.hThread = nullptr;
  r.bSuspended = TRUE;
}

void Suspend(SeqThreadRecord& r) {
  if (!r.hThread || r.bSuspended) return;
  CCritSecLock lock(&r.lock);   // waits for a pass in progress
  r.bSuspended = TRUE;
  SetThreadPriority(r.hThread, THREAD_PRIORITY_IDLE);
}

// Does not set the event: the thread makes its next pass when its current wait ends. SeqStartPlay
// pumps once itself before it resumes the play thread.
void Resume(SeqThreadRecord& r) {
  if (!r.hThread || !r.bSuspended) return;
  SetThreadPriority(r.hThread, r.nPriority);
  r.bSuspended = FALSE;
}

}  // namespace

SeqThreadRecord* SeqGetPlayThreadRecord() { return &Recs().play; }
SeqThreadRecord* SeqGetInputThreadRecord() { return &Recs().input; }
void SeqSetPumpProc(SEQPUMPPROC pfn) { g_pfnPump = pfn; }
void SeqSetInputProc(SEQINPUTPROC pfn) { g_pfnInput = pfn; }
SeqInputRing* SeqGetInputRing() { return g_pRing; }
int SeqGetLiveThreadCount() { return g_nLiveThreads.load(); }

void SeqSetPumpPeriod(int nMsec) { g_nPumpMsec = nMsec < 20 ? 20 : nMsec; }
void SeqSetPumpDataMsec(int nMsec) {
  SeqSetOptionInt("PumpDataMsec", nMsec);
  SeqSetPumpPeriod(nMsec);
}
int SeqGetPumpDataMsec() { return g_nPumpMsec; }

BOOL SeqStartPlayThread() {
  if (SeqHasNoPlayThread()) return TRUE;
  int opt = SeqGetOptionInt("PlayThreadPriority", -1);
  // Without the option, or with a value other than 1 or 2, the play thread runs time-critical; the
  // input thread falls back to highest and needs a 3 for time-critical.
  int pri = opt == 1 ? THREAD_PRIORITY_ABOVE_NORMAL : opt == 2 ? THREAD_PRIORITY_HIGHEST : THREAD_PRIORITY_TIME_CRITICAL;
  return StartThread(Recs().play, PlayThreadProc, pri);
}

BOOL SeqStartInputThread() {
  int opt = SeqGetOptionInt("InputThreadPriority", -1);
  int pri = opt == 1 ? THREAD_PRIORITY_ABOVE_NORMAL : opt == 3 ? THREAD_PRIORITY_TIME_CRITICAL : THREAD_PRIORITY_HIGHEST;
  return StartThread(Recs().input, InputThreadProc, pri);
}

void SeqStopPlayThread() {
  if (SeqHasNoPlayThread()) return;
  StopThread(Recs().play, SeqGetPlayEvent());
}
void SeqStopInputThread() { StopThread(Recs().input, SeqGetInputEvent()); }
void SeqSuspendPlayThread() {
  if (!SeqHasNoPlayThread()) Suspend(Recs().play);
}
void SeqSuspendInputThread() { Suspend(Recs().input); }
void SeqResumePlayThread() {
  if (!SeqHasNoPlayThread()) Resume(Recs().play);
}
void SeqResumeInputThread() { Resume(Recs().input); }

BOOL SeqTransportInit() {
  SeqSetPumpPeriod(SeqGetOptionInt("PumpDataMsec", 500));
  if (!SeqStartPlayThread()) return FALSE;
  ISeqCore* core = SeqGetCore();
  SeqInputRing* ring = core ? core->GetInputRing() : nullptr;
  if (ring) ring = static_cast<SeqInputRing*>(core->MapPointer((DWORD_PTR)ring, sizeof(SeqInputRing), TRUE));
  if (!ring) {
    SeqStopPlayThread();
    return FALSE;
  }
  g_pRing = ring;
  if (!SeqStartInputThread()) {
    SeqStopPlayThread();
    g_pRing = nullptr;
    return FALSE;
  }
  return TRUE;
}

void SeqTransportClose() {
  // The threads are stopped first because their passes use the ring and the timer manager that are
  // given up below.
  SeqStopPlayThread();
  SeqStopInputThread();
  g_pRing = nullptr;
  if (g_SeqEngine.pTimerManager) {
    SeqStopMidiInDevices();
    if (g_SeqEngine.pfnCloseTimerManager) g_SeqEngine.pfnCloseTimerManager();
    g_SeqEngine.pTimerManager = nullptr;
  }
}

DWORD SeqMsecClock() {
  // The frequency is read on first use.
  static const LONGLONG s_freq = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f.QuadPart > 0 ? f.QuadPart : 1;
  }();
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  // At 10 MHz a count of 25,000,000 gives 2500 ms. The cast keeps the low 32 bits, so the value
  // wraps after about 49.7 days and has to be compared by signed difference.
  return (DWORD)((unsigned long long)c.QuadPart * 1000ull / (unsigned long long)s_freq);
}

void SeqSetInputPulseProc(SEQPULSEPROC pfn) { g_pfnPulse = pfn; }

void SeqBeginInputPulses() {
  // The first pulse after a request comes at once.
  if (++g_nPulseRequests == 1) g_dwNextPulse = SeqMsecClock();
  // The input thread computes its next timeout.
  if (HANDLE h = SeqGetInputEvent()) SetEvent(h);
}

void SeqEndInputPulses() {
  if (--g_nPulseRequests < 0) ++g_nPulseRequests;
}
