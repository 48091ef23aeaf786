#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "win32/Win32.h"

namespace {

DWORD SetAfter(LPVOID p) {
  Sleep(30);
  SetEvent(static_cast<HANDLE>(p));
  return 7;
}

TEST(Sync, AutoResetEventWakesOneWaitAndResets) {
  HANDLE e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
  SetEvent(e);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(e, 10), WAIT_TIMEOUT);
  EXPECT_TRUE(CloseHandle(e));
  EXPECT_FALSE(CloseHandle(e));
}

TEST(Sync, ManualResetEventStaysSet) {
  HANDLE e = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
  ResetEvent(e);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
  CloseHandle(e);
}

TEST(Sync, WaitForMultipleReportsWhichAndThreadEndIsSignalled) {
  HANDLE a = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  HANDLE b = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  DWORD tid = 0;
  HANDLE t = CreateThread(nullptr, 0, SetAfter, b, 0, &tid);
  ASSERT_NE(t, nullptr);
  EXPECT_NE(tid, 0u);
  HANDLE hs[2] = {a, b};
  EXPECT_EQ(WaitForMultipleObjects(2, hs, FALSE, 5000), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForSingleObject(t, 5000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 7u);
  for (HANDLE h : {a, b, t}) CloseHandle(h);
}

struct PulseWait {
  HANDLE event;
  std::atomic<DWORD> result{WAIT_FAILED};
};

DWORD WaitForPulse(LPVOID p) {
  auto* w = static_cast<PulseWait*>(p);
  w->result = WaitForSingleObject(w->event, 5000);
  return 0;
}

// Pulses until the waiting threads have ended (a pulse before a wait begins
// is lost, so one pulse alone cannot be timed against the waiter).
bool PulseUntilEnded(HANDLE event, const std::vector<HANDLE>& threads) {
  for (int i = 0; i < 400; ++i) {
    PulseEvent(event);
    if (WaitForMultipleObjects((DWORD)threads.size(), threads.data(), TRUE, 10) == WAIT_OBJECT_0) return true;
  }
  return false;
}

TEST(Sync, PulseReleasesWaitsUnderWayAndLeavesTheEventReset) {
  for (BOOL manual : {FALSE, TRUE}) {
    SCOPED_TRACE(manual ? "manual reset" : "auto reset");
    HANDLE e = CreateEvent(nullptr, manual, FALSE, nullptr);
    PulseWait a{e}, b{e};
    std::vector<HANDLE> threads = {CreateThread(nullptr, 0, WaitForPulse, &a, 0, nullptr),
                                   CreateThread(nullptr, 0, WaitForPulse, &b, 0, nullptr)};
    ASSERT_TRUE(PulseUntilEnded(e, threads));
    EXPECT_EQ(a.result.load(), WAIT_OBJECT_0);
    EXPECT_EQ(b.result.load(), WAIT_OBJECT_0);
    // Nobody waits: the pulse is lost and the event stays reset.
    EXPECT_TRUE(PulseEvent(e));
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    for (HANDLE t : threads) CloseHandle(t);
    CloseHandle(e);
  }
  EXPECT_FALSE(PulseEvent(nullptr));
}

TEST(Sync, AutoResetPulseReleasesOneOfTwoWaits) {
  HANDLE e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  PulseWait a{e}, b{e};
  HANDLE ta = CreateThread(nullptr, 0, WaitForPulse, &a, 0, nullptr);
  HANDLE tb = CreateThread(nullptr, 0, WaitForPulse, &b, 0, nullptr);
  HANDLE both[2] = {ta, tb};
  Sleep(50);
  DWORD first = WAIT_TIMEOUT;
  for (int i = 0; i < 25 && first == WAIT_TIMEOUT; ++i) {  // again if no wait had begun yet
    PulseEvent(e);
    first = WaitForMultipleObjects(2, both, FALSE, 200);
  }
  ASSERT_TRUE(first == WAIT_OBJECT_0 || first == WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForSingleObject(both[1 - (first - WAIT_OBJECT_0)], 100), WAIT_TIMEOUT);
  SetEvent(e);  // releases the other
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(a.result.load(), WAIT_OBJECT_0);
  EXPECT_EQ(b.result.load(), WAIT_OBJECT_0);
  for (HANDLE h : {e, ta, tb}) CloseHandle(h);
}

// The thread serving an event has taken it and waits again: its work for
// the set is done. Nobody ever waited on it: at once; a server that does not
// come back: a timeout.
TEST(Sync, WaitEventTakenReturnsWhenTheServerWaitsAgain) {
  HANDLE e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  EXPECT_EQ(FmWaitEventTaken(e, 5000), (DWORD)WAIT_OBJECT_0) << "never waited on";
  std::atomic<int> passes{0};
  std::atomic<bool> quit{false};
  std::thread server([&] {
    while (!quit.load()) {
      if (WaitForSingleObject(e, 50) == WAIT_OBJECT_0) {
        Sleep(30);   // the pass the set asked for
        passes.fetch_add(1);
      }
    }
  });
  SetEvent(e);   // the first pass: from now on the event has been waited on
  while (passes.load() == 0) Sleep(1);
  for (int i = 2; i <= 4; ++i) {
    SetEvent(e);
    EXPECT_EQ(FmWaitEventTaken(e, 5000), (DWORD)WAIT_OBJECT_0);
    EXPECT_EQ(passes.load(), i) << "the pass is over when the wait returns";
  }
  quit.store(true);
  server.join();
  SetEvent(e);   // nobody takes it
  EXPECT_EQ(FmWaitEventTaken(e, 50), (DWORD)WAIT_TIMEOUT);
  CloseHandle(e);
  EXPECT_EQ(FmWaitEventTaken(e, 0), (DWORD)WAIT_FAILED);
}

TEST(Sync, FailedWaitOnABadHandleKeepsNoHold) {
  // The good handles before the bad one are let go again: closing the event
  // frees it, so its handle is no longer valid.
  HANDLE e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  int notAHandle = 0;
  HANDLE hs[2] = {e, &notAHandle};
  EXPECT_EQ(WaitForMultipleObjects(2, hs, FALSE, 0), WAIT_FAILED);
  EXPECT_TRUE(CloseHandle(e));
  EXPECT_FALSE(SetEvent(e));
}

TEST(Sync, MutexIsRecursiveForItsOwnerAndPassesOnWhenReleased) {
  HANDLE m = CreateMutex(nullptr, TRUE, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // the owner again
  static std::atomic<DWORD> other{WAIT_FAILED};
  auto tryTake = [](LPVOID p) -> DWORD {
    other = WaitForSingleObject(static_cast<HANDLE>(p), 0);
    return 0;
  };
  HANDLE t = CreateThread(nullptr, 0, tryTake, m, 0, nullptr);
  WaitForSingleObject(t, 5000);
  CloseHandle(t);
  EXPECT_EQ(other.load(), WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_FALSE(ReleaseMutex(m));  // no longer held
  t = CreateThread(nullptr, 0, tryTake, m, 0, nullptr);
  WaitForSingleObject(t, 5000);
  CloseHandle(t);
  EXPECT_EQ(other.load(), WAIT_OBJECT_0);  // free now: another thread takes it
  CloseHandle(m);
}

TEST(Sync, AMutexWhoseOwnerEndsIsHandedOnAsAbandoned) {
  HANDLE m = CreateMutex(nullptr, FALSE, nullptr);
  HANDLE e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  HANDLE t = CreateThread(
      nullptr, 0, [](LPVOID p) -> DWORD { return WaitForSingleObject(static_cast<HANDLE>(p), 0); }, m, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(t, 5000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeThread(t, &code);
  EXPECT_EQ(code, WAIT_OBJECT_0);  // the thread took it and ended without releasing it
  HANDLE hs[2] = {e, m};
  EXPECT_EQ(WaitForMultipleObjects(2, hs, FALSE, 1000), WAIT_ABANDONED + 1);
  EXPECT_TRUE(ReleaseMutex(m));  // now ours, as a normal owner
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // and abandoned only once
  EXPECT_TRUE(ReleaseMutex(m));
  for (HANDLE h : {m, e, t}) CloseHandle(h);
}

TEST(Sync, SuspendedThreadRunsOnlyAfterResume) {
  static std::atomic<int> ran{0};
  HANDLE t = CreateThread(
      nullptr, 0, [](LPVOID) -> DWORD { ran = 1; return 0; }, nullptr, CREATE_SUSPENDED, nullptr);
  Sleep(20);
  EXPECT_EQ(ran.load(), 0);
  EXPECT_EQ(ResumeThread(t), 1u);
  EXPECT_EQ(WaitForSingleObject(t, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(ran.load(), 1);
  CloseHandle(t);
}

// A thread whose end takes a while after its function returns: a thread-local
// object's destructor runs then.
struct SlowThreadEnd {
  ~SlowThreadEnd() { Sleep(1000); }
};
DWORD ReturnWithASlowEnd(LPVOID) {
  thread_local SlowThreadEnd slow;
  (void)&slow;
  return 0;
}

bool TaskExists(DWORD tid) {
  struct stat st;
  return stat(("/proc/self/task/" + std::to_string(tid)).c_str(), &st) == 0;
}

TEST(Sync, AThreadWaitedForAndClosedIsGone) {
  // What shuts a thread down waits for it and closes its handle; what comes
  // next (the process's exit) must not meet the thread still ending.
  DWORD tid = 0;
  HANDLE t = CreateThread(nullptr, 0, ReturnWithASlowEnd, nullptr, 0, &tid);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(WaitForSingleObject(t, 5000), WAIT_OBJECT_0);
  EXPECT_TRUE(CloseHandle(t));
  // The join returns once the thread's own code is done; the kernel may take
  // a moment more to take the task away, far less than the slow end's second.
  for (int i = 0; i < 30 && TaskExists(tid); i++) Sleep(10);
  EXPECT_FALSE(TaskExists(tid));
  // A handle closed while the thread runs: the thread ends on its own.
  t = CreateThread(nullptr, 0, ReturnWithASlowEnd, nullptr, 0, &tid);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(CloseHandle(t));
  for (int i = 0; i < 500 && TaskExists(tid); i++) Sleep(10);
  EXPECT_FALSE(TaskExists(tid));
}

// Each thread's id is its own and the kernel's, asked again or not; a
// child made by fork answers with its own id, not the parent's.
TEST(Sync, EachThreadHasItsOwnIdAndAForkedChildItsOwn) {
  const DWORD me = GetCurrentThreadId();
  EXPECT_EQ((DWORD)syscall(SYS_gettid), me);
  EXPECT_EQ(me, GetCurrentThreadId());
  DWORD other = 0, kernel = 0;
  std::thread([&] {
    other = GetCurrentThreadId();
    kernel = (DWORD)syscall(SYS_gettid);
  }).join();
  EXPECT_EQ(kernel, other);
  EXPECT_NE(me, other);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(GetCurrentThreadId() == (DWORD)getpid() ? 0 : 1);
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(Sync, CriticalSectionIsRecursive) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EXPECT_TRUE(TryEnterCriticalSection(&cs));
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  DeleteCriticalSection(&cs);
}

TEST(Sync, RealTimePriorityRefusedIsNotAnError) {
  EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL));
  EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL));
}

DWORD WaitThenReportPriority(LPVOID p) {
  HANDLE go = static_cast<HANDLE>(p);
  WaitForSingleObject(go, INFINITE);
  return (DWORD)(GetThreadPriority(GetCurrentThread()) + 100);
}

// A thread that starts while another thread changes its priority ends with
// the last priority set (and, under ThreadSanitizer, without a race on it).
TEST(Sync, PriorityChangedWhileThreadStartsKeepsTheLastOne) {
  for (int round = 0; round < 20; ++round) {
    HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE th = CreateThread(nullptr, 0, WaitThenReportPriority, go, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(th, nullptr);
    EXPECT_TRUE(SetThreadPriority(th, THREAD_PRIORITY_BELOW_NORMAL));
    ResumeThread(th);
    if (round % 2) Sleep(1);
    EXPECT_TRUE(SetThreadPriority(th, THREAD_PRIORITY_LOWEST));
    SetEvent(go);
    ASSERT_EQ(WaitForSingleObject(th, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(th, &code));
    EXPECT_EQ((int)code - 100, THREAD_PRIORITY_LOWEST);
    CloseHandle(th);
    CloseHandle(go);
  }
}

TEST(Base, MulDivRoundsAndGuidRoundTrips) {
  EXPECT_EQ(MulDiv(7, 3, 2), 11);
  EXPECT_EQ(MulDiv(-7, 3, 2), -11);
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
  EXPECT_EQ(MulDiv(0x7fffffff, 2, 1), -1);
  GUID g = {0x12345678, 0x9abc, 0xdef0, {1, 2, 3, 4, 5, 6, 7, 8}};
  EXPECT_EQ(GuidToString(g), "{12345678-9ABC-DEF0-0102-030405060708}");
  GUID back;
  EXPECT_TRUE(GuidFromString("{12345678-9abc-DEF0-0102-030405060708}", &back));
  EXPECT_EQ(back, g);
  EXPECT_FALSE(GuidFromString("12345678-9abc-DEF0-0102-030405060708", &back));
  BYTE bytes[16];
  GuidToBytes(g, bytes);
  EXPECT_EQ(bytes[0], 0x78);
  EXPECT_EQ(GuidFromBytes(bytes), g);
}

TEST(Base, SteppedClockDrivesTickCount) {
  CSteppedClock clock(5000000000ull);
  SetMonotonicClock(&clock);
  EXPECT_EQ(GetTickCount(), 5000u);
  clock.AdvanceMs(20);
  EXPECT_EQ(timeGetTime(), 5020u);
  SetMonotonicClock(nullptr);
}

// A clock whose read stays under way until the test lets it end.
class CHeldClock : public IMonotonicClock {
public:
  uint64_t NowNanos() override {
    m_inside = true;
    while (!m_letGo) Sleep(1);
    return 7000000000ull;
  }
  std::atomic<bool> m_inside{false}, m_letGo{false};
};

TEST(Base, AClockIsNotReadOnceReplacedAndASteppedClockGoesCleanly) {
  // The owner of a clock destroys it once it has put another in its place: a
  // thread that was reading it must have finished by then.
  CHeldClock held;
  SetMonotonicClock(&held);
  DWORD read = 0;
  std::thread reader([&] { read = GetTickCount(); });
  while (!held.m_inside) Sleep(1);
  std::atomic<bool> replaced{false};
  std::thread changer([&] {
    SetMonotonicClock(nullptr);
    replaced = true;
  });
  Sleep(50);
  EXPECT_FALSE(replaced) << "the change returned while a read of the old clock was under way";
  held.m_letGo = true;
  reader.join();
  changer.join();
  EXPECT_TRUE(replaced);
  EXPECT_EQ(read, 7000u);
  EXPECT_NE(GetMonotonicClock(), static_cast<IMonotonicClock*>(&held));
  // A stepped clock that goes while installed puts the real clock back.
  IMonotonicClock* real = GetMonotonicClock();
  {
    CSteppedClock clock(1000000000ull);
    SetMonotonicClock(&clock);
    EXPECT_EQ(GetTickCount(), 1000u);
  }
  EXPECT_EQ(GetMonotonicClock(), real);
}

}  // namespace
