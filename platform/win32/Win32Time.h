// Clocks: milliseconds since start on the monotonic clock, wrapping at 32 bits,
// and the performance counter. A test may install a clock that it steps.
#pragma once

#include "Win32Types.h"

// Source of monotonic time in nanoseconds. The default reads CLOCK_MONOTONIC.
class IMonotonicClock {
public:
  virtual ~IMonotonicClock() = default;
  virtual uint64_t NowNanos() = 0;
};

// Installs a replacement clock (nullptr restores the real one). Everything
// that asks this layer for the time, and every timer it runs, follows it.
// Returns once no thread reads the clock it replaced any more: its owner may
// then destroy it. Reads never wait.
void SetMonotonicClock(IMonotonicClock* clock);
IMonotonicClock* GetMonotonicClock();
uint64_t MonotonicNanos();

// A clock for tests: time stands still until Advance is called. Destroyed
// while installed, it puts the real clock back first.
class CSteppedClock final : public IMonotonicClock {
public:
  explicit CSteppedClock(uint64_t startNanos = 1000000000ull) : m_now(startNanos) {}
  ~CSteppedClock() override;
  uint64_t NowNanos() override;
  void Advance(uint64_t nanos);
  void AdvanceMs(uint64_t ms) { Advance(ms * 1000000ull); }

private:
  uint64_t m_now;
};

// Called after a stepped clock moves, so that timers waiting on it re-check
// their deadlines. Listeners must be quick; they run on the stepping thread.
typedef void (*ClockListenerFn)(void* context);
void AddClockListener(ClockListenerFn fn, void* context);
void RemoveClockListener(ClockListenerFn fn, void* context);

DWORD GetTickCount();
DWORD timeGetTime();
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);    // 100-ns units
BOOL QueryPerformanceFrequency(LARGE_INTEGER* freq);   // 10,000,000
void Sleep(DWORD ms);                                  // real time, whatever clock is installed
