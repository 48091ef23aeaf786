#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "CScheduleThread.h"

namespace {

using namespace std::chrono_literals;

// Records every call with the tick count at which it came.
class CRecorder : public IScheduleClient {
public:
  void OnSchedule(int id) override {
    std::lock_guard<std::mutex> g(m_m);
    m_calls.emplace_back(id, GetTickCount());
    m_cv.notify_all();
  }
  // Waits (real time) until at least n calls have come.
  bool WaitCalls(size_t n, std::chrono::milliseconds limit = 10s) {
    std::unique_lock<std::mutex> g(m_m);
    return m_cv.wait_for(g, limit, [&] { return m_calls.size() >= n; });
  }
  std::vector<std::pair<int, DWORD>> Calls() {
    std::lock_guard<std::mutex> g(m_m);
    return m_calls;
  }
  size_t Count() { return Calls().size(); }

private:
  std::mutex m_m;
  std::condition_variable m_cv;
  std::vector<std::pair<int, DWORD>> m_calls;
};

// Waits (real time) until cond holds.
template <class F>
bool Eventually(F cond, std::chrono::milliseconds limit = 10s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Sleep(2);
  }
  return true;
}

// Most cases run on a stepped clock: due times are exact and nothing depends
// on how loaded the machine is.
class ScheduleStepped : public ::testing::Test {
protected:
  void SetUp() override {
    SetMonotonicClock(&m_clock);
    ASSERT_TRUE(m_sched.Start(THREAD_PRIORITY_NORMAL));
    PassAfter(0);  // the first pass is done: the thread sleeps, paused
    m_t0 = GetTickCount();
  }
  void TearDown() override {
    m_sched.Stop();
    SetMonotonicClock(nullptr);
  }
  void Advance(DWORD ms) { m_clock.AdvanceMs(ms); }
  // Steps the clock to a due time and waits until the thread has made the
  // calls and chosen its next wait.
  void AdvanceToDue(DWORD ms) {
    const DWORD p = m_sched.GetPassCount();
    Advance(ms);
    PassAfter(p);
  }
  // Gives the thread real time to act on a step that should change nothing.
  static void Settle() { Sleep(60); }
  // Waits until the thread has finished a pass that began after `before`
  // was read, so that a following step cannot race the pass's reading of
  // the clock.
  void PassAfter(DWORD before) {
    ASSERT_TRUE(Eventually([&] { return m_sched.GetPassCount() > before; }));
  }
  // Adds a timer once the thread sleeps, and waits for the pass it causes.
  int Add(IScheduleClient* c, DWORD period) {
    const DWORD p = m_sched.GetPassCount();
    int id = 0;
    EXPECT_TRUE(m_sched.AddTimer(c, period, &id));
    PassAfter(p);
    return id;
  }

  CSteppedClock m_clock;
  CScheduleThread m_sched;
  DWORD m_t0 = 0;
};

TEST_F(ScheduleStepped, FirstCallAtRegistrationPlusPeriodThenEveryPeriod) {
  CRecorder c;
  const int id = Add(&c, 100);
  EXPECT_EQ(id, 1);
  Advance(99);
  Settle();
  EXPECT_EQ(c.Count(), 0u);
  AdvanceToDue(1);
  ASSERT_EQ(c.Count(), 1u);
  for (size_t k = 2; k <= 3; ++k) {
    AdvanceToDue(100);
    ASSERT_EQ(c.Count(), k);
  }
  auto calls = c.Calls();
  ASSERT_EQ(calls.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(calls[k].first, id);
    EXPECT_EQ(calls[k].second, m_t0 + 100 * (k + 1));
  }
}

TEST_F(ScheduleStepped, ShortPeriodsAreCalledAtMostEveryTwentyMs) {
  CRecorder c;
  int id = 0;
  ASSERT_TRUE(m_sched.AddTimer(&c, 5, &id));
  for (int step = 0; step < 40; ++step) {
    Advance(5);
    Sleep(3);
  }
  ASSERT_TRUE(c.WaitCalls(1));
  Settle();
  auto calls = c.Calls();
  EXPECT_LE(calls.size(), 10u);  // 200 ms of ticks
  for (size_t k = 1; k < calls.size(); ++k) EXPECT_GE(calls[k].second - calls[k - 1].second, 20u) << k;
}

TEST_F(ScheduleStepped, RemovingTheLastTimerPausesUntilATimerIsAdded) {
  CRecorder c;
  const int a = Add(&c, 50), b = Add(&c, 70);
  EXPECT_FALSE(m_sched.IsPaused());
  ASSERT_TRUE(m_sched.RemoveTimer(a));
  EXPECT_FALSE(m_sched.IsPaused());
  DWORD passes = m_sched.GetPassCount();
  ASSERT_TRUE(m_sched.RemoveTimer(b));
  EXPECT_TRUE(m_sched.IsPaused());
  PassAfter(passes);  // the pass that took the pause
  passes = m_sched.GetPassCount();
  Advance(10000);  // time moves on, but a paused thread does not wake
  Sleep(150);
  EXPECT_EQ(m_sched.GetPassCount(), passes);
  EXPECT_EQ(c.Count(), 0u);

  int d = 0;
  ASSERT_TRUE(m_sched.AddTimer(&c, 10, &d));
  EXPECT_FALSE(m_sched.IsPaused());
  EXPECT_TRUE(Eventually([&] { return m_sched.GetPassCount() > passes; }));
  Advance(20);
  EXPECT_TRUE(c.WaitCalls(1));
}

TEST_F(ScheduleStepped, IdsStartAtOneAndAreNeverReused) {
  CRecorder c;
  std::vector<int> ids;
  for (int k = 0; k < 3; ++k) {
    int id = -1;
    ASSERT_TRUE(m_sched.AddTimer(&c, 100, &id));
    ids.push_back(id);
  }
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
  ASSERT_TRUE(m_sched.RemoveTimer(3));
  EXPECT_FALSE(m_sched.RemoveTimer(3));
  EXPECT_FALSE(m_sched.SetTimerPeriod(3, 10));
  int id = 0;
  ASSERT_TRUE(m_sched.AddTimer(&c, 100, &id));
  EXPECT_EQ(id, 4);
  // A stop deletes the timers; numbering goes on after a restart.
  ASSERT_TRUE(m_sched.Stop());
  EXPECT_EQ(m_sched.GetTimerCount(), 0);
  EXPECT_FALSE(m_sched.RemoveTimer(4));
  ASSERT_TRUE(m_sched.Start(THREAD_PRIORITY_NORMAL));
  EXPECT_FALSE(m_sched.Start(THREAD_PRIORITY_NORMAL));
  ASSERT_TRUE(m_sched.AddTimer(&c, 100, &id));
  EXPECT_EQ(id, 5);
  EXPECT_FALSE(m_sched.AddTimer(nullptr, 100, &id));
  EXPECT_EQ(id, 0);
}

TEST_F(ScheduleStepped, ANewPeriodCountsFromNow) {
  CRecorder c;
  const int id = Add(&c, 100);
  Advance(50);
  const DWORD p = m_sched.GetPassCount();
  ASSERT_TRUE(m_sched.SetTimerPeriod(id, 30));  // now due at t0 + 80
  PassAfter(p);
  Advance(29);
  Settle();
  EXPECT_EQ(c.Count(), 0u);
  AdvanceToDue(1);
  ASSERT_EQ(c.Count(), 1u);
  EXPECT_EQ(c.Calls()[0].second, m_t0 + 80);
  EXPECT_TRUE(m_sched.SetTimerPeriod(id, 30));  // unchanged: still due at t0 + 110
  AdvanceToDue(30);
  ASSERT_EQ(c.Count(), 2u);
  EXPECT_EQ(c.Calls()[1].second, m_t0 + 110);
}

TEST_F(ScheduleStepped, AShortTimerAddedWhileTheThreadSleepsTowardsALongOneIsOnTime) {
  CRecorder slow, fast;
  Add(&slow, 1000);  // the thread now sleeps towards t0 + 1000
  Add(&fast, 100);
  Advance(100);
  ASSERT_TRUE(fast.WaitCalls(1));
  EXPECT_EQ(fast.Calls()[0].second, m_t0 + 100);
  EXPECT_EQ(slow.Count(), 0u);
}

// A client that removes its own timer from inside its call.
class CSelfRemover : public IScheduleClient {
public:
  explicit CSelfRemover(CScheduleThread& s) : m_s(s) {}
  void OnSchedule(int id) override {
    m_s.RemoveTimer(id);
    ++m_calls;
  }
  CScheduleThread& m_s;
  std::atomic<int> m_calls{0};
};

TEST_F(ScheduleStepped, AClientMayRemoveItsOwnTimerDuringItsCall) {
  CSelfRemover self(m_sched);
  CRecorder other;
  Add(&self, 20);
  Add(&other, 20);
  AdvanceToDue(20);
  ASSERT_EQ(other.Count(), 1u);
  EXPECT_EQ(self.m_calls.load(), 1);
  EXPECT_EQ(m_sched.GetTimerCount(), 1);
  AdvanceToDue(20);
  ASSERT_EQ(other.Count(), 2u);
  EXPECT_EQ(self.m_calls.load(), 1);
}

// ---- real time ----------------------------------------------------------
// Bounds are one-sided where load could break them: the thread may be late,
// never early.

TEST(ScheduleRealTime, PeriodsAreKeptAndShortOnesLimitedToTwentyMs) {
  CScheduleThread s;
  ASSERT_TRUE(s.Start(THREAD_PRIORITY_NORMAL));
  CRecorder slow, fast;
  int a = 0, b = 0;
  const DWORD t0 = GetTickCount();
  ASSERT_TRUE(s.AddTimer(&slow, 100, &a));
  ASSERT_TRUE(s.AddTimer(&fast, 5, &b));
  ASSERT_TRUE(slow.WaitCalls(3));
  ASSERT_TRUE(fast.WaitCalls(3));
  s.Stop();
  auto sc = slow.Calls(), fc = fast.Calls();
  EXPECT_GE(sc[0].second - t0, 100u);
  for (size_t k = 1; k < sc.size(); ++k) EXPECT_GE(sc[k].second - sc[k - 1].second, 100u);
  for (size_t k = 1; k < fc.size(); ++k) EXPECT_GE(fc[k].second - fc[k - 1].second, 20u);
}

// A client stuck in its call for longer than the stop's report time. The
// stop must not return before the thread has ended: the object is deleted
// right after it, and a thread still running would touch freed memory (the
// sanitizer build reports it).
class CStuckClient : public IScheduleClient {
public:
  CStuckClient() : m_release(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}
  ~CStuckClient() { CloseHandle(m_release); }
  void OnSchedule(int) override {
    if (m_entered.exchange(true)) return;
    WaitForSingleObject(m_release, INFINITE);
    Sleep(50);
    m_returned = true;
  }
  HANDLE m_release;
  std::atomic<bool> m_entered{false}, m_returned{false};
};

DWORD ReleaseLater(LPVOID p) {
  Sleep(CScheduleThread::kStopReportMs + 300);
  SetEvent(static_cast<CStuckClient*>(p)->m_release);
  return 0;
}

TEST(ScheduleRealTime, StopWaitsForAClientThatOutlastsTheReportTime) {
  auto* s = new CScheduleThread;
  CStuckClient c;
  ASSERT_TRUE(s->Start(THREAD_PRIORITY_NORMAL));
  int id = 0;
  ASSERT_TRUE(s->AddTimer(&c, 1, &id));
  ASSERT_TRUE(Eventually([&] { return c.m_entered.load(); }));
  HANDLE releaser = CreateThread(nullptr, 0, ReleaseLater, &c, 0, nullptr);
  ASSERT_NE(releaser, nullptr);
  const DWORD t0 = GetTickCount();
  EXPECT_TRUE(s->Stop());
  EXPECT_TRUE(c.m_returned.load());
  EXPECT_GE(GetTickCount() - t0, CScheduleThread::kStopReportMs);
  EXPECT_FALSE(s->IsRunning());
  EXPECT_EQ(s->GetTimerCount(), 0);
  delete s;
  Sleep(100);  // a thread left running would wake into freed memory now
  WaitForSingleObject(releaser, INFINITE);
  CloseHandle(releaser);
}

// Records the priority the scheduling thread runs at.
class CPriorityProbe : public IScheduleClient {
public:
  void OnSchedule(int) override {
    m_priority = GetThreadPriority(GetCurrentThread());
    m_called = true;
  }
  std::atomic<int> m_priority{THREAD_PRIORITY_ERROR_RETURN};
  std::atomic<bool> m_called{false};
};

TEST(ScheduleRealTime, RunsAtTheGivenPriorityOrIdleInARealTimeProcess) {
  const DWORD oldClass = GetPriorityClass(GetCurrentProcess());
  struct Case {
    DWORD priorityClass;
    int asked, expect;
  } cases[] = {
      {NORMAL_PRIORITY_CLASS, THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_BELOW_NORMAL},
      {REALTIME_PRIORITY_CLASS, THREAD_PRIORITY_NORMAL, THREAD_PRIORITY_IDLE},
  };
  for (const Case& c : cases) {
    SetPriorityClass(GetCurrentProcess(), c.priorityClass);
    CScheduleThread s;
    CPriorityProbe probe;
    ASSERT_TRUE(s.Start(c.asked));
    int id = 0;
    ASSERT_TRUE(s.AddTimer(&probe, 1, &id));
    ASSERT_TRUE(Eventually([&] { return probe.m_called.load(); }));
    s.Stop();
    EXPECT_EQ(probe.m_priority.load(), c.expect) << c.priorityClass;
  }
  SetPriorityClass(GetCurrentProcess(), oldClass);
}

TEST(ScheduleRealTime, TheProcessHasOneSchedulingThread) {
  EXPECT_EQ(&GetScheduleThread(), &GetScheduleThread());
  EXPECT_FALSE(GetScheduleThread().IsRunning());
}

}  // namespace
