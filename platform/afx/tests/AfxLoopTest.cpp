// The application's message loop and messages posted from other threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "Afx.h"
#include "AfxWndImpl.h"

namespace {
using Clock = std::chrono::steady_clock;

// Asks for idle work for ever (as a playing transport does), but gives up
// after a few seconds so that a loop that starves events fails instead of
// hanging.
class CBusyApp : public CWinApp {
public:
  CBusyApp() : CWinApp("Busy") {}
  std::vector<LONG> counts;
  std::function<void(LONG)> onIdle;
  Clock::time_point start = Clock::now();
  BOOL OnIdle(LONG n) override {
    counts.push_back(n);
    if (onIdle) onIdle(n);
    return Clock::now() - start < std::chrono::seconds(5);
  }
};

class CQuitWnd : public CWnd {
public:
  int timers = 0;
  void OnTimer(UINT_PTR id) override {
    ++timers;
    KillTimer(id);
    PostQuitMessage(7);
  }
};
}  // namespace

TEST(AfxLoop, TimerQuitsWhileIdleWorkIsAskedFor) {
  CBusyApp app;
  CQuitWnd w;
  ASSERT_TRUE(w.CreateEx(0, "QuitWnd", "q", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  w.SetTimer(1, 200);
  const auto t0 = Clock::now();
  EXPECT_EQ(app.Run(), 7);
  const auto took = Clock::now() - t0;
  EXPECT_EQ(w.timers, 1);
  EXPECT_GE(took, std::chrono::milliseconds(150));  // Qt's coarse timers may fire a little early
  EXPECT_LT(took, std::chrono::seconds(3)) << "the timer waited for idle work to stop";
  EXPECT_GT(app.counts.size(), 5u) << "idle work stopped being called";
  w.DestroyWindow();
}

// Idle work asked for on and on (a playing transport) is called at a pace,
// not in a loop that spins a core: over 300 ms about 30 calls, where a
// spinning loop makes tens of thousands.
TEST(AfxLoop, IdleWorkAskedForOnAndOnComesAtAPace) {
  CBusyApp app;
  CQuitWnd w;
  ASSERT_TRUE(w.CreateEx(0, "QuitWnd", "q", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  w.SetTimer(1, 300);
  EXPECT_EQ(app.Run(), 7);
  EXPECT_GT(app.counts.size(), 5u);
  EXPECT_LT(app.counts.size(), 80u);
  // The count keeps rising: no message restarted idle work.
  for (size_t i = 1; i < app.counts.size(); ++i) ASSERT_EQ(app.counts[i], app.counts[i - 1] + 1) << i;
  w.DestroyWindow();
}

TEST(AfxLoop, PostedMessageGoesBeforeTheNextIdleCall) {
  CBusyApp app;
  CWnd w;
  std::vector<std::string> log;
  ASSERT_TRUE(w.CreateEx(0, "SeenWnd", "s", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  w.OnMessage(WM_APP + 3, [&](WPARAM, LPARAM) {
    log.push_back("posted");
    return (LRESULT)0;
  });
  bool posted = false;
  app.onIdle = [&](LONG n) {
    log.push_back("idle " + std::to_string(n));
    if (!posted) {
      posted = true;
      EXPECT_TRUE(w.PostMessage(WM_APP + 3));
    } else if (log.size() >= 4) {
      PostQuitMessage(0);
    }
  };
  EXPECT_EQ(app.Run(), 0);
  ASSERT_GE(log.size(), 3u);
  // The message arrives before more idle work, and the count starts again.
  EXPECT_EQ(log[0], "idle 0");
  EXPECT_EQ(log[1], "posted");
  EXPECT_EQ(log[2], "idle 0");
  w.DestroyWindow();
}

TEST(AfxLoop, ThreadMessagesReachTheApplicationFromAnyThread) {
  CBusyApp app;
  std::thread::id ranOn;
  std::vector<LPARAM> got;
  app.OnThreadMessage(WM_APP + 9, [&](WPARAM w, LPARAM l) {
    ranOn = std::this_thread::get_id();
    got.push_back(l);
    if (w) PostQuitMessage(3);
  });
  AfxEnsureApplication();
  EXPECT_FALSE(PostThreadMessage(app.m_nThreadID + 1, WM_APP + 9, 1, 0)) << "a thread without a queue";
  std::thread t([&] {
    for (LPARAM i = 1; i <= 3; ++i) EXPECT_TRUE(PostThreadMessage(app.m_nThreadID, WM_APP + 9, i == 3, i));
  });
  t.join();
  EXPECT_EQ(app.Run(), 3);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_EQ(got, (std::vector<LPARAM>{1, 2, 3}));
}

// A thread posts at about 1 kHz, as the timing core's threads do, to a
// window that lives and to windows the user interface keeps creating and
// destroying. Built with ThreadSanitizer this shows that a post touches no
// user-interface data; in every build, that no post is lost or reaches a
// window that is gone.
TEST(AfxLoop, PostsFromAnotherThreadWhileWindowsComeAndGo) {
  AfxEnsureApplication();
  class CCount : public CWnd {
  public:
    int got = 0;
    CCount() {
      OnMessage(WM_APP + 4, [this](WPARAM, LPARAM) {
        ++got;
        return (LRESULT)0;
      });
    }
  };
  CCount keeper;
  ASSERT_TRUE(keeper.CreateEx(0, "Keeper", "k", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  const HWND keep = keeper.m_hWnd;
  std::atomic<HWND> passing{nullptr};
  std::atomic<bool> stop{false};
  std::atomic<int> accepted{0};
  std::thread poster([&] {
    while (!stop.load()) {
      if (PostMessage(keep, WM_APP + 4, 0, 0)) ++accepted;
      if (HWND h = passing.load()) PostMessage(h, WM_APP + 4, 0, 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  int passingGot = 0;
  const auto end = Clock::now() + std::chrono::milliseconds(1500);
  while (Clock::now() < end) {
    auto* w = new CCount;
    ASSERT_TRUE(w->CreateEx(0, "Passing", "p", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    passing.store(w->m_hWnd);
    AfxPumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    passing.store(nullptr);
    AfxPumpMessages();
    passingGot += w->got;
    w->DestroyWindow();
    delete w;
  }
  stop.store(true);
  poster.join();
  AfxPumpMessages();
  EXPECT_GT(accepted.load(), 300);
  EXPECT_EQ(keeper.got, accepted.load());
  EXPECT_GT(passingGot, 0);
  keeper.DestroyWindow();
}

// A handle outlives its window: posts made with it, from this thread or
// another, never reach the window created next in the same slot, which
// gets its own posts.
TEST(AfxLoop, APostForADestroyedWindowNeverReachesTheNextWindowInItsSlot) {
  AfxEnsureApplication();
  class CCount : public CWnd {
  public:
    std::vector<WPARAM> got;
    CCount() {
      OnMessage(WM_APP + 5, [this](WPARAM w, LPARAM) {
        got.push_back(w);
        return (LRESULT)0;
      });
    }
  };
  CCount first, second;
  ASSERT_TRUE(first.CreateEx(0, "First", "a", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  const HWND old = first.m_hWnd;
  // Posted while it lived, dispatched after it is gone.
  EXPECT_TRUE(PostMessage(old, WM_APP + 5, 1, 0));
  first.DestroyWindow();
  ASSERT_TRUE(second.CreateEx(0, "Second", "b", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  ASSERT_EQ(AfxHandleSlot(second.m_hWnd), AfxHandleSlot(old)) << "the new window sits in the old one's slot";
  EXPECT_NE(second.m_hWnd, old);
  EXPECT_FALSE(IsWindow(old));
  EXPECT_EQ(CWnd::FromHandle(old), nullptr);
  EXPECT_EQ(::SendMessage(old, WM_APP + 5, 2, 0), 0);
  PostMessage(old, WM_APP + 5, 3, 0);
  std::thread other([&] { PostMessage(old, WM_APP + 5, 4, 0); });
  other.join();
  EXPECT_TRUE(PostMessage(second.m_hWnd, WM_APP + 5, 5, 0));
  AfxPumpMessages();
  EXPECT_TRUE(first.got.empty());
  EXPECT_EQ(second.got, (std::vector<WPARAM>{5}));
  second.DestroyWindow();
  EXPECT_FALSE(IsWindow(GetDesktopWindow())) << "the desktop's handle names no window of ours";
}

// The base idle rule: a mouse move starts idle work only when the mouse
// moved; paints and system timers never do; anything else does.
TEST(AfxLoop, IdleRuleOfTheBaseApplication) {
  CWinApp app("Rule");
  struct Case {
    UINT message;
    LONG x, y;
    BOOL idle;
  };
  const Case cases[] = {
      {WM_MOUSEMOVE, 4, 4, TRUE},  {WM_MOUSEMOVE, 4, 4, FALSE}, {WM_MOUSEMOVE, 5, 4, TRUE},
      {0x00A0, 5, 4, TRUE},        {0x00A0, 5, 4, FALSE},       {WM_PAINT, 0, 0, FALSE},
      {0x0118, 0, 0, FALSE},       {WM_TIMER, 0, 0, TRUE},      {WM_KEYDOWN, 0, 0, TRUE},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(i++);
    MSG msg{nullptr, c.message, 0, 0, 0, {c.x, c.y}};
    EXPECT_EQ(app.IsIdleMessage(&msg), c.idle);
  }
}

// The loop a long task runs between its steps: one pass handles what is
// waiting, and a quit asked for meanwhile is answered once.
TEST(AfxLoop, PeekMessageRunsOnePassAndAnswersAQuitOnce) {
  CWnd w;
  ASSERT_TRUE(w.CreateEx(0, "PumpWnd", "p", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  std::vector<int> seen;
  w.OnMessage(WM_USER + 7, [&](WPARAM wp, LPARAM) -> LRESULT {
    seen.push_back((int)wp);
    if (wp == 2) PostQuitMessage(5);
    return 0;
  });
  MSG msg{};
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << "nothing waits";
  ASSERT_TRUE(w.PostMessage(WM_USER + 7, 1));
  ASSERT_TRUE(w.PostMessage(WM_USER + 7, 3));
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ADD_FAILURE() << "no quit was asked for";
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  EXPECT_EQ((std::vector<int>{1, 3}), seen) << "both posts, in order, in one pass";
  ASSERT_TRUE(w.PostMessage(WM_USER + 7, 2));
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(WM_QUIT, msg.message);
  EXPECT_EQ(5u, msg.wParam);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << "removed with the first answer";
  // Without removal the quit is seen and stays.
  PostQuitMessage(6);
  EXPECT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(6u, msg.wParam);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  w.DestroyWindow();
}
