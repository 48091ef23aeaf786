#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "mme/MmDevices.h"
#include "mme/MmSystem.h"
#include "win32/Win32Time.h"

namespace {

struct CCalls {
  std::vector<DWORD> at;   // timeGetTime of every call
  UINT killFrom = 0;
};

void Record(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* c = (CCalls*)user;
  c->at.push_back(timeGetTime());
  if (c->killFrom && c->at.size() == c->killFrom) timeKillEvent(id);
}

class SteppedTimer : public ::testing::Test {
protected:
  void SetUp() override { SetMonotonicClock(&clock); }
  void TearDown() override { SetMonotonicClock(nullptr); }
  CSteppedClock clock;
};

TEST_F(SteppedTimer, PeriodicRunsAtEveryDeadlineWhenStepped) {
  CCalls c;
  DWORD t0 = timeGetTime();
  UINT id = timeSetEvent(2, 1, Record, (DWORD_PTR)&c, TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  for (int i = 0; i < 10; ++i) clock.AdvanceMs(1);
  // Advance returns after the due callbacks ran: no waiting needed.
  std::vector<DWORD> want = {t0 + 2, t0 + 4, t0 + 6, t0 + 8, t0 + 10};
  EXPECT_EQ(c.at, want);
  // Fallen behind by many periods: one call, and the phase is kept.
  clock.AdvanceMs(9);
  EXPECT_EQ(c.at.size(), 6u);
  clock.AdvanceMs(1);
  EXPECT_EQ(c.at.size(), 7u);
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  clock.AdvanceMs(10);
  EXPECT_EQ(c.at.size(), 7u);
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOCANDO);
}

struct CDeadlines {
  std::vector<uint64_t> nanos;   // the clock when each call ran
  std::vector<DWORD> due;        // the deadline each call was told
};

void RecordDeadline(UINT, UINT, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR) {
  auto* c = (CDeadlines*)user;
  c->nanos.push_back(MonotonicNanos());
  c->due.push_back((DWORD)dw1);
}

// Set at any phase inside a millisecond, a timer's deadlines are whole
// milliseconds, so timeGetTime in its callback reads the deadline it was due
// for; a late wake-up (the stepped latency) delays the call, never its
// deadline.
TEST_F(SteppedTimer, DeadlinesFallOnWholeMillisecondsWhateverThePhase) {
  struct {
    uint64_t phase, latency;
  } rows[] = {{0, 0}, {300000, 0}, {999000, 0}, {300000, 400000}, {999000, 950000}};
  for (auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "phase " << r.phase << " latency " << r.latency);
    FmTimerSetSteppedLatency(r.latency);
    clock.Advance(1000000 - clock.NowNanos() % 1000000 + r.phase);
    DWORD set = timeGetTime();
    CDeadlines c;
    UINT id = timeSetEvent(2, 1, RecordDeadline, (DWORD_PTR)&c, TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    // Up to just before the 6th deadline would be called.
    while (clock.NowNanos() + 50000 < (uint64_t)(set + 12) * 1000000ull + r.latency) clock.Advance(50000);
    timeKillEvent(id);
    FmTimerSetSteppedLatency(0);
    ASSERT_EQ(c.due.size(), 5u);
    for (size_t i = 0; i < c.due.size(); ++i) {
      EXPECT_EQ(c.due[i], set + 2 * (i + 1));
      uint64_t deadline = (uint64_t)c.due[i] * 1000000ull;
      EXPECT_GE(c.nanos[i], deadline + r.latency);
      EXPECT_LT(c.nanos[i], deadline + r.latency + 50000);
    }
  }
}

TEST_F(SteppedTimer, OneShotRunsOnceAndCanKillItselfFromItsCallback) {
  CCalls once, self;
  DWORD t0 = timeGetTime();
  ASSERT_NE(timeSetEvent(5, 1, Record, (DWORD_PTR)&once, TIME_ONESHOT), 0u);
  self.killFrom = 2;
  ASSERT_NE(timeSetEvent(1, 1, Record, (DWORD_PTR)&self, TIME_PERIODIC), 0u);
  clock.AdvanceMs(4);
  EXPECT_TRUE(once.at.empty());
  clock.AdvanceMs(1);
  ASSERT_EQ(once.at.size(), 1u);
  EXPECT_EQ(once.at[0], t0 + 5);
  clock.AdvanceMs(20);
  EXPECT_EQ(once.at.size(), 1u);
  EXPECT_EQ(self.at.size(), 2u);
  EXPECT_EQ(timeSetEvent(0, 1, Record, 0, TIME_ONESHOT), 0u);
  EXPECT_EQ(timeSetEvent(1, 1, nullptr, 0, TIME_ONESHOT), 0u);
}

TEST(Timer, CapsAndPeriods) {
  TIMECAPS tc;
  ASSERT_EQ(timeGetDevCaps(&tc, sizeof(tc)), TIMERR_NOERROR);
  EXPECT_EQ(tc.wPeriodMin, 1u);
  EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
}

void Count(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) { ((std::atomic<int>*)user)->fetch_add(1); }

TEST(Timer, RealClockPeriodicKeepsTime) {
  std::atomic<int> n{0};
  auto start = std::chrono::steady_clock::now();
  UINT id = timeSetEvent(2, 1, Count, (DWORD_PTR)&n, TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  timeKillEvent(id);
  int got = n.load();
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // A loaded machine may skip periods; it never runs ahead of the clock.
  EXPECT_LE(got, (int)(ms / 2) + 1);
  EXPECT_GE(got, 20);
  int after = n.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(n.load(), after);   // nothing runs after the kill returned
}

}  // namespace
