/*
 * Checks how hooks stack on one window: a probe message travels from the newest hook through the
 * older ones to the window's own object. Each side appends its name to a shared log, so the order
 * of the calls can be compared. The reply shows the same path as a number, since the window
 * answers with a base value and each named hook adds one. The tests also cover hooks leaving, the
 * window's destruction and a message sent from inside another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Afx.h"
#include "CSubclassWnd.h"
#include "CSubclassWndMap.h"

namespace {
constexpr UINT WM_PROBE = WM_APP + 7;

// The window's own object answers the probe with 100.
class CProbeWnd : public CWnd {
public:
  CProbeWnd() { OnMessage(WM_PROBE, [this](WPARAM, LPARAM) { seen.push_back("window"); return (LRESULT)100; }); }
  std::vector<std::string> seen;
};

class CNamedHook : public CSubclassWnd {
public:
  CNamedHook(std::vector<std::string>* log, const char* name) : m_log(log), m_name(name) {}
  // Leaves the chain while this object is still whole, so no message can reach a hook whose log
  // and name are already gone.
  ~CNamedHook() override { HookWindow((HWND) nullptr); }
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == WM_PROBE) {
      m_log->push_back(m_name);
      // Logging before Default() puts the newest hook first in the log; adding 1 after it counts
      // the hooks passed: 100 from the window, 101 after "older", 102 after "newer".
      return Default() + 1;
    }
    return CSubclassWnd::WindowProc(msg, w, l);
  }
  std::vector<std::string>* m_log;
  std::string m_name;
};

struct Window {
  CProbeWnd wnd;
  Window() { EXPECT_TRUE(wnd.CreateEx(0, "ProbeWindow", "probe", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr)); }
  LONG_PTR Proc() const { return GetWindowLongPtr(wnd.m_hWnd, GWLP_WNDPROC); }
};
}  // namespace

TEST(SubclassWnd, TwoHooksChainNewestFirstAndEitherCanLeave) {
  Window w;
  // Taken before any hook is set, as the value the window must get back when the last one leaves.
  LONG_PTR own = w.Proc();
  CNamedHook older(&w.wnd.seen, "older"), newer(&w.wnd.seen, "newer");
  EXPECT_FALSE(older.IsHooked());
  older.HookWindow(&w.wnd);
  EXPECT_EQ(w.Proc(), (LONG_PTR)&SubclassWndProc);
  newer.HookWindow(&w.wnd);
  EXPECT_EQ(CSubclassWndMap::Get().FindHook(w.wnd.m_hWnd), &newer);
  EXPECT_EQ(w.wnd.SendMessage(WM_PROBE), 102);
  EXPECT_EQ(w.wnd.seen, (std::vector<std::string>{"newer", "older", "window"}));

  // The older hook leaves from the middle of the chain; the newer one still works.
  older.HookWindow((HWND) nullptr);
  EXPECT_FALSE(older.IsHooked());
  w.wnd.seen.clear();
  EXPECT_EQ(w.wnd.SendMessage(WM_PROBE), 101);
  EXPECT_EQ(w.wnd.seen, (std::vector<std::string>{"newer", "window"}));
  // The last hook gives the window its own procedure back.
  newer.HookWindow((HWND) nullptr);
  EXPECT_EQ(w.Proc(), own);
  EXPECT_EQ(CSubclassWndMap::Get().FindHook(w.wnd.m_hWnd), nullptr);
  w.wnd.seen.clear();
  EXPECT_EQ(w.wnd.SendMessage(WM_PROBE), 100);

  // The first hook leaving while another follows it.
  older.HookWindow(&w.wnd);
  newer.HookWindow(&w.wnd);
  newer.HookWindow((HWND) nullptr);
  w.wnd.seen.clear();
  EXPECT_EQ(w.wnd.SendMessage(WM_PROBE), 101);
  EXPECT_EQ(w.wnd.seen, (std::vector<std::string>{"older", "window"}));
  older.HookWindow((HWND) nullptr);
  EXPECT_EQ(w.Proc(), own);
}

TEST(SubclassWnd, DestroyingTheWindowRemovesEveryHook) {
  std::vector<std::string> log;
  // Declared outside the window's block, so both hooks outlive the window and can be asked about
  // it afterwards.
  CNamedHook a(&log, "a"), b(&log, "b");
  HWND h;
  {
    Window w;
    h = w.wnd.m_hWnd;
    a.HookWindow(&w.wnd);
    b.HookWindow(&w.wnd);
    w.wnd.DestroyWindow();
    EXPECT_EQ(CSubclassWndMap::Get().FindHook(h), nullptr);
  }
  // Both hooks were told by the chain's end: their next hooks are gone.
  EXPECT_FALSE(a.IsHooked());
  EXPECT_FALSE(b.IsHooked());
}

TEST(SubclassWnd, NestedMessagesKeepTheOuterCurrentMessage) {
  Window w;
  struct CNesting : CSubclassWnd {
    UINT inner = 0, outerAfter = 0;
    ~CNesting() override { HookWindow((HWND) nullptr); }
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
      // Only wParam 1 nests; the inner message carries 2 and takes the other branch, which ends
      // the recursion.
      if (msg == WM_PROBE && wp == 1) {
        ::SendMessage(m_hWnd, WM_PROBE, 2, 0);
        outerAfter = (UINT)AfxGetSubclassCurrentMessage().wParam;
        return Default();
      }
      if (msg == WM_PROBE) inner = (UINT)AfxGetSubclassCurrentMessage().wParam;
      return CSubclassWnd::WindowProc(msg, wp, lp);
    }
  } hook;
  hook.HookWindow(&w.wnd);
  // Stays 100: this hook returns Default() unchanged and drops the inner message's result.
  EXPECT_EQ(w.wnd.SendMessage(WM_PROBE, 1), 100);
  EXPECT_EQ(hook.inner, 2u);
  EXPECT_EQ(hook.outerAfter, 1u);
}
