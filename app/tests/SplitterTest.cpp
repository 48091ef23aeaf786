// The splitter of the multi-pane windows: the frame's hook sizes the shared
// scroll bars' areas and hears of each layout; only the column bars can be
// dragged (the first row bar and the crossings cannot be hit); a double
// click reaches the frame with its hit code; the wheel does nothing; the
// panes of a row scroll together vertically and those of a column
// horizontally, each from where the shared bar stood.
#include <gtest/gtest.h>

#include <memory>

#include "AfxCtrl.h"
#include "AfxGdi.h"
#include "CSplitterWndEx.h"
#include "CView.h"
#include "CWinApp.h"

namespace {

// A pane that scrolls a line at a time by its shared bars.
class CLinePane : public CView {
 public:
  static CObject* CreateObject() { return new CLinePane; }
  BOOL OnScroll(UINT code, UINT, BOOL bDoScroll) override {
    BOOL moved = FALSE;
    if (HIBYTE(code) != 0xFF) moved |= Step(SB_VERT, HIBYTE(code), m_nTop);
    if (LOBYTE(code) != 0xFF) moved |= Step(SB_HORZ, LOBYTE(code), m_nLeft);
    return moved && bDoScroll;
  }
  int m_nTop = 0, m_nLeft = 0;

 private:
  BOOL Step(int nBar, UINT code, int& at) {
    CScrollBar* bar = GetScrollBarCtrl(nBar);
    if (!bar || (code != SB_LINEDOWN && code != SB_LINEUP)) return FALSE;
    at = bar->GetScrollPos() + (code == SB_LINEDOWN ? 1 : -1);
    bar->SetScrollPos(at);
    return TRUE;
  }
};
const CRuntimeClass kLinePane = {"CLinePane", (int)sizeof(CLinePane), &CLinePane::CreateObject, RUNTIME_CLASS(CView)};

struct CHooks : CSplitterWndEx::IRecalcLayoutHook, CSplitterWndEx::IDoubleClickHook {
  void OnRecalcLayout(CSplitterWndEx* s) override {
    ++m_nLayouts;
    CScrollBar* bar = s->GetSharedScrollBar(SB_VERT, 0);  // none while the splitter is made
    m_bBarsHiddenDuringLayout = bar && !bar->IsWindowVisible();
  }
  int GetHScrollHeight() override { return 25; }
  int GetVScrollWidth() override { return 30; }
  void OnDoubleClick(int nHit) override { m_hits.push_back(nHit); }
  int m_nLayouts = 0;
  bool m_bBarsHiddenDuringLayout = false;
  std::vector<int> m_hits;
};

class SplitterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnsureApplication();
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "Splitter", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
    m_parent.ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    m_splitter.reset();
    m_parent.DestroyWindow();
  }
  // A 2 x 2 splitter with shared bars over the parent's client area; the
  // first column 150 wide, the first row 100 high.
  template <class S, class... A>
  S* Make(A... args) {
    auto s = std::make_unique<S>(args...);
    S* p = s.get();
    m_splitter = std::move(s);
    EXPECT_TRUE(p->CreateStatic(&m_parent, 2, 2, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL));
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c) EXPECT_TRUE(p->CreateView(r, c, &kLinePane, CSize(150, 100), nullptr));
    CRect client;
    m_parent.GetClientRect(&client);
    p->MoveWindow(&client);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c) p->GetSharedScrollBar(c == 0 ? SB_HORZ : SB_VERT, r)->SetScrollRange(0, 100);
    return p;
  }
  static CLinePane* Pane(CSplitterWnd* s, int r, int c) { return dynamic_cast<CLinePane*>(s->GetPane(r, c)); }
  static CPoint Centre(const CRect& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
  // The middle of the bar right of column 0 and below row 0, in the
  // splitter's client coordinates.
  static CPoint ColBar(CSplitterWnd* s) {
    CRect pane;
    s->GetPane(1, 0)->GetWindowRect(&pane);
    s->ScreenToClient(&pane);
    return CPoint(pane.right + s->m_cxSplitter / 2, Centre(pane).y);
  }
  static CPoint RowBar(CSplitterWnd* s) {
    CRect pane;
    s->GetPane(0, 1)->GetWindowRect(&pane);
    s->ScreenToClient(&pane);
    return CPoint(Centre(pane).x, pane.bottom + s->m_cySplitter / 2);
  }
  static CPoint Crossing(CSplitterWnd* s) { return CPoint(ColBar(s).x, RowBar(s).y); }
  static void Drag(CWnd* w, CPoint from, CPoint to) {
    w->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    w->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    w->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
  }

  CWnd m_parent;
  std::unique_ptr<CSplitterWnd> m_splitter;
};

TEST_F(SplitterTest, TheFramesHookSizesTheScrollBarAreasAndHearsOfEachLayout) {
  CHooks hooks;
  CSplitterWndEx* s = Make<CSplitterWndEx>(&hooks, &hooks);
  CRect client, inside;
  s->GetClientRect(&client);
  s->GetInsideRect(inside);
  EXPECT_EQ(client.right - s->m_cxBorder - 31, inside.right);
  EXPECT_EQ(client.bottom - s->m_cyBorder - 26, inside.bottom);
  CRect bar;
  s->GetSharedScrollBar(SB_VERT, 0)->GetWindowRect(&bar);
  EXPECT_EQ(30, bar.Width());
  s->GetSharedScrollBar(SB_HORZ, 1)->GetWindowRect(&bar);
  EXPECT_EQ(25, bar.Height());
  int before = hooks.m_nLayouts;
  s->RecalcLayout();
  EXPECT_EQ(before + 1, hooks.m_nLayouts);
  EXPECT_TRUE(hooks.m_bBarsHiddenDuringLayout);
  EXPECT_TRUE(s->GetSharedScrollBar(SB_VERT, 0)->IsWindowVisible()) << "shown again after";
  // Without a hook the system's sizes stand.
  CSplitterWndEx* plain = Make<CSplitterWndEx>(nullptr, nullptr);
  plain->GetSharedScrollBar(SB_VERT, 1)->GetWindowRect(&bar);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), bar.Width());
}

TEST_F(SplitterTest, OnlyColumnBarsDragAndADoubleClickReachesTheFrame) {
  // The plain splitter hits every bar; ours not the first row bar nor the
  // crossing.
  CSplitterWnd* base = Make<CSplitterWnd>();
  EXPECT_EQ(CSplitterWnd::vSplitterBar1, base->HitTest(RowBar(base)));
  EXPECT_EQ(CSplitterWnd::splitterIntersection1, base->HitTest(Crossing(base)));
  CHooks hooks;
  CSplitterWndEx* s = Make<CSplitterWndEx>(&hooks, &hooks);
  EXPECT_EQ(CSplitterWnd::hSplitterBar1, s->HitTest(ColBar(s)));
  EXPECT_EQ(CSplitterWnd::noHit, s->HitTest(RowBar(s)));
  EXPECT_EQ(CSplitterWnd::noHit, s->HitTest(Crossing(s)));
  EXPECT_EQ(CSplitterWnd::noHit, s->HitTest(Centre(CRect(0, 0, 100, 80))));
  int width = 0, height = 0, least = 0;
  s->GetColumnInfo(0, width, least);
  s->GetRowInfo(0, height, least);
  Drag(s, ColBar(s), ColBar(s) + CPoint(40, 0));
  int now = 0;
  s->GetColumnInfo(0, now, least);
  EXPECT_EQ(width + 40, now);
  Drag(s, RowBar(s), RowBar(s) + CPoint(0, 30));
  s->GetRowInfo(0, now, least);
  EXPECT_EQ(height, now) << "the row bar does not move";
  CPoint bar = ColBar(s);
  s->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(bar.x, bar.y));
  CPoint row = RowBar(s);
  s->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(row.x, row.y));
  EXPECT_EQ(hooks.m_hits, (std::vector<int>{CSplitterWnd::hSplitterBar1, CSplitterWnd::noHit}));
}

TEST_F(SplitterTest, TheWheelDoesNothingAndPanesScrollWithTheirRowAndColumn) {
  // The plain splitter scrolls by the wheel; ours does not.
  CSplitterWnd* base = Make<CSplitterWnd>();
  base->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-120), MAKELPARAM(10, 10));
  EXPECT_EQ(1, Pane(base, 0, 0)->m_nTop);
  CHooks hooks;
  CSplitterWndEx* s = Make<CSplitterWndEx>(&hooks, &hooks);
  s->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-120), MAKELPARAM(10, 10));
  EXPECT_EQ(0, Pane(s, 0, 0)->m_nTop);
  EXPECT_EQ(0, s->GetSharedScrollBar(SB_VERT, 0)->GetScrollPos());
  // A line down on row 0's bar: both panes of row 0 one line down, each
  // from where the bar stood; row 1 stays.
  CScrollBar* vert = s->GetSharedScrollBar(SB_VERT, 0);
  s->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), (LPARAM)vert->m_hWnd);
  EXPECT_EQ(1, Pane(s, 0, 0)->m_nTop);
  EXPECT_EQ(1, Pane(s, 0, 1)->m_nTop);
  EXPECT_EQ(0, Pane(s, 1, 0)->m_nTop);
  EXPECT_EQ(0, Pane(s, 1, 1)->m_nTop);
  // Column 1's bar moves column 1's panes sideways.
  CScrollBar* horz = s->GetSharedScrollBar(SB_HORZ, 1);
  s->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), (LPARAM)horz->m_hWnd);
  EXPECT_EQ(1, Pane(s, 0, 1)->m_nLeft);
  EXPECT_EQ(1, Pane(s, 1, 1)->m_nLeft);
  EXPECT_EQ(0, Pane(s, 0, 0)->m_nLeft);
  // A scroll asked of a pane directly: its row follows, not the other row.
  EXPECT_TRUE(s->DoScroll(Pane(s, 1, 0), MAKEWORD(0xFF, SB_LINEDOWN)));
  EXPECT_EQ(1, Pane(s, 1, 1)->m_nTop);
  EXPECT_EQ(1, Pane(s, 0, 0)->m_nTop);
}

}  // namespace
