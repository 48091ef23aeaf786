// The multimedia timer: one thread runs every timer's callback at its
// deadline on the monotonic clock. Deadlines fall on whole milliseconds of
// that clock, the same milliseconds timeGetTime counts, so that a callback
// that reads timeGetTime sees the millisecond it was due for (a deadline with
// a sub-millisecond phase would let wake-up latency carry some calls across a
// millisecond and not others). Under a clock that a test steps, the
// thread wakes when the clock moves, and the stepping thread waits until every
// callback due at the new time has run, so that tests see a fixed order.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "MmDevices.h"
#include "MmSystem.h"
#include "win32/Win32Realtime.h"
#include "win32/Win32Sync.h"
#include "win32/Win32Time.h"

namespace {

struct CTimerEvent {
  UINT id;
  UINT periodMs;
  bool periodic;
  LPTIMECALLBACK cb;
  DWORD_PTR user;
  uint64_t due;   // monotonic nanos, a whole millisecond
};

constexpr uint64_t kNanosPerMs = 1000000ull;

class CTimerThread {
public:
  CTimerThread() : m_real(GetMonotonicClock()) {}

  UINT Add(UINT delay, LPTIMECALLBACK cb, DWORD_PTR user, bool periodic) {
    std::unique_lock<std::mutex> g(m_lock);
    StartThread();
    UINT id = m_nextId++;
    if (m_nextId == 0) m_nextId = 1;
    uint64_t ms = MonotonicNanos() / kNanosPerMs;   // the millisecond timeGetTime gives now
    m_events.push_back({id, std::max(delay, 1u), periodic, cb, user, (ms + delay) * kNanosPerMs});
    m_cv.notify_all();
    return id;
  }

  MMRESULT Kill(UINT id) {
    std::unique_lock<std::mutex> g(m_lock);
    auto it = std::find_if(m_events.begin(), m_events.end(), [&](const CTimerEvent& e) { return e.id == id; });
    bool found = it != m_events.end();
    bool running = m_running == id;
    if (found) m_events.erase(it);
    // A callback of this timer may be running now: wait for it to end, unless
    // the kill comes from that callback.
    if (std::this_thread::get_id() != m_threadId)
      m_cv.wait(g, [&] { return m_running != id; });
    if (!found && !running) return TIMERR_NOCANDO;
    return TIMERR_NOERROR;
  }

  // Starts the thread if need be and waits until it asked for real-time
  // priority; whether it got it.
  bool Realtime() {
    std::unique_lock<std::mutex> g(m_lock);
    StartThread();
    m_cv.wait(g, [&] { return m_priorityAsked || m_exiting; });
    return m_realtime;
  }

  size_t Count() {
    std::unique_lock<std::mutex> g(m_lock);
    return m_events.size();
  }

  // At exit: the thread stops before the clocks it reads are destroyed, and
  // has ended before the process goes on with its exit (a thread still ending
  // then races whatever the exit runs). A callback stuck for longer than the
  // wait is left to the process's end.
  void Shutdown() {
    std::unique_lock<std::mutex> g(m_lock);
    m_exiting = true;
    m_cv.notify_all();
    if (!m_started || std::this_thread::get_id() == m_threadId) return;
    bool ended = m_cv.wait_for(g, std::chrono::seconds(2), [&] { return m_ended; });
    g.unlock();
    if (!m_thread.joinable()) return;
    if (ended)
      m_thread.join();
    else
      m_thread.detach();
  }

  void SetLatency(uint64_t nanos) {
    std::lock_guard<std::mutex> g(m_lock);
    m_latency = nanos;
    m_cv.notify_all();
  }

  void WaitIdle() {
    std::unique_lock<std::mutex> g(m_lock);
    if (!m_started || m_exiting) return;
    if (std::this_thread::get_id() == m_threadId) return;
    uint64_t want = ++m_generation;
    m_cv.notify_all();
    m_cv.wait(g, [&] { return m_done >= want || m_exiting; });
  }

private:
  void StartThread() {   // caller holds m_lock
    if (m_started) return;
    m_started = true;
    m_thread = std::thread([this] { Run(); });   // joined at exit
    AddClockListener(&CTimerThread::OnClockMoved, this);
  }

  static void OnClockMoved(void* self) { static_cast<CTimerThread*>(self)->WaitIdle(); }

  bool Stepped() const { return GetMonotonicClock() != m_real; }

  void Run() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    bool realtime = FmGetRealtimeState() == FM_RT_GRANTED;
    std::unique_lock<std::mutex> g(m_lock);
    m_realtime = realtime;
    m_priorityAsked = true;
    m_cv.notify_all();
    m_threadId = std::this_thread::get_id();
    for (;;) {
      if (m_exiting) {
        m_ended = true;
        m_cv.notify_all();
        return;
      }
      uint64_t gen = m_generation;
      // Run everything due now, earliest first, until nothing is due.
      for (;;) {
        uint64_t now = MonotonicNanos();
        // A test's wake-up latency: under a stepped clock a deadline counts as
        // reached that much after it.
        if (Stepped()) now = now > m_latency ? now - m_latency : 0;
        auto it = std::min_element(m_events.begin(), m_events.end(),
                                   [](const CTimerEvent& a, const CTimerEvent& b) { return a.due < b.due; });
        if (m_exiting || it == m_events.end() || it->due > now) break;
        CTimerEvent e = *it;
        if (e.periodic) {
          uint64_t period = (uint64_t)e.periodMs * 1000000ull;
          it->due += period;
          // Fallen behind: fire once now and keep the phase.
          if (it->due <= now) it->due += ((now - it->due) / period + 1) * period;
        } else {
          m_events.erase(it);
        }
        m_running = e.id;
        g.unlock();
        e.cb(e.id, 0, e.user, (DWORD_PTR)(DWORD)(e.due / kNanosPerMs), 0);
        g.lock();
        m_running = 0;
        m_cv.notify_all();
      }
      m_done = gen;
      m_cv.notify_all();
      if (m_generation != gen) continue;
      uint64_t next = UINT64_MAX;
      for (auto& e : m_events) next = std::min(next, e.due);
      if (Stepped()) {
        // The clock moves only when stepped; look again now and then anyway.
        m_cv.wait_for(g, std::chrono::milliseconds(20));
      } else if (next == UINT64_MAX) {
        m_cv.wait(g);
      } else {
        uint64_t now = MonotonicNanos();
        if (next > now)
          m_cv.wait_until(g, std::chrono::steady_clock::now() + std::chrono::nanoseconds(next - now));
      }
    }
  }

  IMonotonicClock* m_real;
  std::mutex m_lock;
  std::condition_variable m_cv;
  bool m_started = false;
  bool m_exiting = false;
  bool m_ended = false;
  std::thread m_thread;
  std::thread::id m_threadId;
  std::vector<CTimerEvent> m_events;
  UINT m_nextId = 1;
  UINT m_running = 0;
  uint64_t m_generation = 0;
  uint64_t m_done = 0;
  uint64_t m_latency = 0;
  bool m_priorityAsked = false;
  bool m_realtime = false;
};

CTimerThread& Timer() {
  static CTimerThread* t = new CTimerThread;   // never destroyed: its thread runs to the end
  return *t;
}

// Made at load time, before any test replaces the clock.
struct CTimerInit {
  CTimerInit() { Timer(); }
  ~CTimerInit() { Timer().Shutdown(); }
} g_timerInit;

std::mutex g_periodLock;
int g_periods = 0;

}  // namespace

MMRESULT timeGetDevCaps(LPTIMECAPS caps, UINT size) {
  if (!caps || size < sizeof(TIMECAPS)) return TIMERR_NOCANDO;
  caps->wPeriodMin = 1;
  caps->wPeriodMax = 1000000;
  return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(UINT period) {
  if (period < 1 || period > 1000000) return TIMERR_NOCANDO;
  std::lock_guard<std::mutex> g(g_periodLock);
  ++g_periods;
  return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT period) {
  if (period < 1 || period > 1000000) return TIMERR_NOCANDO;
  std::lock_guard<std::mutex> g(g_periodLock);
  if (g_periods == 0) return TIMERR_NOCANDO;
  --g_periods;
  return TIMERR_NOERROR;
}

UINT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) {
  if (!callback || delay < 1 || delay > 1000000) return 0;
  return Timer().Add(delay, callback, user, (flags & TIME_PERIODIC) != 0);
}

MMRESULT timeKillEvent(UINT id) { return Timer().Kill(id); }

void FmTimerWaitIdle() { Timer().WaitIdle(); }
void FmTimerSetSteppedLatency(uint64_t nanos) { Timer().SetLatency(nanos); }
size_t FmTimerCount() { return Timer().Count(); }
bool FmTimerRealtime() { return Timer().Realtime(); }
