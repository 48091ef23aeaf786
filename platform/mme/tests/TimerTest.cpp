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
