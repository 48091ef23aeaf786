#include "Win32Time.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {
class CRealClock : public IMonotonicClock {
public:
  uint64_t NowNanos() override {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint64_t)ts.tv_sec * 1000000000ull + (uint64_t)ts.tv_nsec;
  }
};

CRealClock g_realClock;
std::atomic<IMonotonicClock*> g_clock{&g_realClock};

// Reads of the clock under way, counted in one of two slots. A change of
// clock sends new reads to the other slot and waits for the old one to empty,
// then does the same the other way: every read that could have taken the old
// clock has ended, and reads that keep coming never hold the change up.
std::atomic<unsigned> g_readSlot{0};
std::atomic<int> g_readsUnderWay[2] = {0, 0};
std::mutex& ChangeLock() {
  static std::mutex m;
  return m;
}

// Both live to the very end of the process: a listener held by a static
// object may leave while the statics are destroyed.
std::mutex& ListenerLock() {
  static std::mutex* m = new std::mutex;
  return *m;
}
std::vector<std::pair<ClockListenerFn, void*>>& Listeners() {
  static auto* v = new std::vector<std::pair<ClockListenerFn, void*>>;
  return *v;
}
}  // namespace

void SetMonotonicClock(IMonotonicClock* clock) {
  std::lock_guard<std::mutex> g(ChangeLock());
  g_clock.store(clock ? clock : &g_realClock);
  for (int turn = 0; turn < 2; ++turn) {
    unsigned old = g_readSlot.load();
    g_readSlot.store(old ^ 1u);
    while (g_readsUnderWay[old].load() != 0) std::this_thread::yield();
  }
}
IMonotonicClock* GetMonotonicClock() { return g_clock.load(); }
uint64_t MonotonicNanos() {
  unsigned slot = g_readSlot.load();
  g_readsUnderWay[slot].fetch_add(1);
  uint64_t now = g_clock.load()->NowNanos();
  g_readsUnderWay[slot].fetch_sub(1);
  return now;
}

CSteppedClock::~CSteppedClock() {
  if (g_clock.load() == this) SetMonotonicClock(nullptr);
}

uint64_t CSteppedClock::NowNanos() { return std::atomic_ref<uint64_t>(m_now).load(); }

void CSteppedClock::Advance(uint64_t nanos) {
  std::atomic_ref<uint64_t>(m_now).fetch_add(nanos);
  std::vector<std::pair<ClockListenerFn, void*>> copy;
  {
    std::lock_guard<std::mutex> g(ListenerLock());
    copy = Listeners();
  }
  for (auto& l : copy) l.first(l.second);
}

void AddClockListener(ClockListenerFn fn, void* context) {
  std::lock_guard<std::mutex> g(ListenerLock());
  Listeners().emplace_back(fn, context);
}

void RemoveClockListener(ClockListenerFn fn, void* context) {
  std::lock_guard<std::mutex> g(ListenerLock());
  auto& v = Listeners();
  v.erase(std::remove(v.begin(), v.end(), std::make_pair(fn, context)), v.end());
}

DWORD GetTickCount() { return (DWORD)(MonotonicNanos() / 1000000ull); }
DWORD timeGetTime() { return GetTickCount(); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (!count) return FALSE;
  count->QuadPart = (LONGLONG)(MonotonicNanos() / 100ull);
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* freq) {
  if (!freq) return FALSE;
  freq->QuadPart = 10000000;
  return TRUE;
}

void Sleep(DWORD ms) {
  if (ms == 0)
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
