/*
 * Checks how scroll information given to a window or a bar control turns into what is shown,
 * enabled, positioned and painted. CScrollWnd is the probe: its handlers record sizes and scroll
 * requests and paint a known ramp, so a test can compare the record or the pixels with what a call
 * caused. Info builds the requests, and answers are read back both through the window's own calls
 * and from the Qt scroll bar beneath it. Other tests cover the outer size computed around a client
 * area and a pretended screen size, which outlives the call that sets it and so has to be reset.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QProxyStyle>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <vector>

#include "Afx.h"
#include "CView.h"

namespace {

// Records its sizes and scroll messages; paints a left-to-right ramp so
// that a window scroll shows where pixels went.
class CScrollWnd : public CWnd {
public:
  std::vector<CSize> sizes;
  std::vector<std::pair<UINT, UINT>> hscrolls;
  void OnSize(UINT, int cx, int cy) override { sizes.emplace_back(cx, cy); }
  // Records the request and leaves the position alone; the test that expects a user action not to
  // move the bar depends on this.
  void OnHScroll(UINT code, UINT pos, CScrollBar*) override { hscrolls.emplace_back(code, pos); }
  void OnPaint() override {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    // Red equals the column number, so a pixel's red tells which column it was painted for, even
    // after a scroll has moved it.
    for (int x = 0; x < r.Width(); ++x) dc.FillSolidRect(x, 0, 1, r.Height(), RGB(x, 0, 0));
  }
};

// Only the fields named in the mask count when this is passed to a set call, so callers put zeros
// in the rest. The track position starts at 0.
SCROLLINFO Info(UINT mask, int mn, int mx, UINT page, int pos) { return SCROLLINFO{sizeof(SCROLLINFO), mask, mn, mx, page, pos, 0}; }

TEST(AfxScrollBars, ShowDisableOrHideByRangeAndTheClientAreaShrinks) {
  CScrollWnd w;
  ASSERT_TRUE(w.CreateEx(0, "TestWnd", "t", WS_POPUP | WS_HSCROLL, CRect(0, 0, 200, 100), nullptr, 0));
  CRect rc;
  w.GetClientRect(&rc);
  EXPECT_EQ(rc.Size(), CSize(200, 100 - GetSystemMetrics(SM_CYHSCROLL)));
  EXPECT_TRUE(w.AfxIsScrollBarShown(SB_HORZ));

  // The cases run in order on one window, each starting from the bar the last one left. The fourth
  // hides it because 0..9 is ten positions and a page of 10 covers them: the highest position is 9
  // - (10 - 1) = 0.
  struct Case {
    UINT mask;
    int mn, mx;
    UINT page;
    bool shown, enabled;
  } cases[] = {
      {SIF_RANGE | SIF_PAGE, 0, 0, 0, false, false},
      {SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 0, 0, true, false},
      {SIF_RANGE | SIF_PAGE, 0, 100, 10, true, true},
      {SIF_RANGE | SIF_PAGE, 0, 9, 10, false, false},   // the page shows the whole range
      {SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 9, 10, true, false},
  };
  for (const Case& c : cases) {
    SCROLLINFO si = Info(c.mask, c.mn, c.mx, c.page, 0);
    w.SetScrollInfo(SB_HORZ, &si);
    SCOPED_TRACE(testing::Message() << "range " << c.mn << ".." << c.mx << " page " << c.page << " mask " << c.mask);
    EXPECT_EQ(w.AfxIsScrollBarShown(SB_HORZ), c.shown);
    EXPECT_EQ(w.AfxIsScrollBarEnabled(SB_HORZ), c.enabled);
    EXPECT_EQ((w.GetStyle() & WS_HSCROLL) != 0, c.shown);
    w.GetClientRect(&rc);
    EXPECT_EQ(rc.Height(), c.shown ? 100 - GetSystemMetrics(SM_CYHSCROLL) : 100);
    // The record is not cleared between cases: where the bar stays as it was, the last size
    // recorded earlier must still be the right one.
    ASSERT_FALSE(w.sizes.empty());
    EXPECT_EQ(w.sizes.back(), rc.Size());   // a change of what shows is a new client size
  }
  w.DestroyWindow();
}

TEST(AfxScrollBars, PositionIsClampedToMaxLessPageAndUserActionsOnlyAsk) {
  CScrollWnd w;
  ASSERT_TRUE(w.CreateEx(0, "TestWnd", "t", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
  EXPECT_FALSE(w.AfxIsScrollBarShown(SB_HORZ));
  SCROLLINFO si = Info(SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 11, 500);
  EXPECT_EQ(w.SetScrollInfo(SB_HORZ, &si), 90);   // 100 - (11 - 1)
  // The mask here is 0, yet range, page and position are all expected back.
  SCROLLINFO got = Info(0, 0, 0, 0, 0);
  ASSERT_TRUE(w.GetScrollInfo(SB_HORZ, &got));
  EXPECT_EQ(got.nMax, 100);
  EXPECT_EQ(got.nPage, 11u);
  EXPECT_EQ(got.nPos, 90);
  // With the position alone in the mask, the range and page set above stay in force, and -5 is
  // raised to the minimum, 0.
  si = Info(SIF_POS, 0, 0, 0, -5);
  EXPECT_EQ(w.SetScrollInfo(SB_HORZ, &si), 0);
  EXPECT_FALSE(w.GetScrollInfo(SB_VERT, &got));   // never made

  w.ShowWindow(SW_SHOW);
  QScrollBar* bar = nullptr;
  for (QScrollBar* b : w.AfxGetWidget()->findChildren<QScrollBar*>())
    if (b->orientation() == Qt::Horizontal) bar = b;
  ASSERT_NE(bar, nullptr);
  // Triggering an action on the Qt bar plays the user's part. The position is 0 with room up to
  // 90, so each of the three would move a bar that was free to follow.
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  ASSERT_EQ(w.hscrolls.size(), 3u);
  // Win32 gives the horizontal and vertical codes the same values, so the line, page and end
  // requests can be compared under their vertical names.
  EXPECT_EQ(w.hscrolls[0].first, (UINT)SB_LINEDOWN);
  EXPECT_EQ(w.hscrolls[1].first, (UINT)SB_PAGEDOWN);
  EXPECT_EQ(w.hscrolls[2].first, (UINT)SB_BOTTOM);
  EXPECT_EQ(w.GetScrollPos(SB_HORZ), 0);   // the program did not move it
  EXPECT_EQ(bar->value(), 0);
  w.DestroyWindow();
}

TEST(AfxScrollBars, ScrollWindowMovesChildrenAndPixels) {
  CScrollWnd w;
  ASSERT_TRUE(w.CreateEx(0, "TestWnd", "t", WS_POPUP, CRect(0, 0, 200, 50), nullptr, 0));
  CWnd child;
  ASSERT_TRUE(child.Create("STATIC", "c", WS_CHILD | WS_VISIBLE, CRect(100, 10, 120, 20), &w, 1));
  w.ShowWindow(SW_SHOW);
  // Paints everything before the scroll, so that there are pixels to move and no earlier invalid
  // area to widen the update rectangle read below.
  w.UpdateWindow();
  // A negative amount moves the content left: the child goes from 100 to 40, and the last 60 of
  // 200 columns, 140 to 199, are uncovered.
  w.ScrollWindow(-60, 0);
  CRect rc;
  child.GetWindowRect(&rc);
  w.ScreenToClient(&rc);
  EXPECT_EQ(rc.TopLeft(), CPoint(40, 10));
  // Pixels moved; the uncovered band at the right is invalid until painted.
  CRect upd;
  ASSERT_TRUE(w.GetUpdateRect(&upd));
  EXPECT_EQ(upd, CRect(140, 0, 200, 50));
  QImage img = *w.AfxBackingImage();
  // Column 10 now holds what was painted at 10 + 60 = 70. Row 40 lies below the child, which
  // covers rows 10 to 19.
  EXPECT_EQ(qRed(img.pixel(10, 40)), 70);
  // Paints what is already invalid without invalidating more.
  w.RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_FALSE(w.GetUpdateRect(&upd));
  EXPECT_EQ(qRed(w.AfxBackingImage()->pixel(150, 40)), 150);   // repainted
  child.DestroyWindow();
  w.DestroyWindow();
}

TEST(AfxScrollBars, CalcWindowRectAddsBordersAndAViewsBars) {
  CView& v = *new CView;   // a view deletes itself with its window
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, "TestWnd", "p", WS_POPUP, CRect(0, 0, 300, 300), nullptr, 0));
  ASSERT_TRUE(v.CreateEx(WS_EX_CLIENTEDGE, "TestView", "v", WS_CHILD | WS_HSCROLL, CRect(0, 0, 100, 100), &parent, 1));
  CRect r(0, 0, 60, 40);
  v.CalcWindowRect(&r, CWnd::adjustOutside);
  // The 2-pixel client edge goes on all four sides, and the horizontal bar's height is added at
  // the bottom only, as the view has no vertical bar.
  EXPECT_EQ(r, CRect(-2, -2, 62, 42 + GetSystemMetrics(SM_CYHSCROLL)));
  r = CRect(0, 0, 60, 40);
  // The border alone is added this time, so the bottom stays at 40 + 2 = 42.
  v.CalcWindowRect(&r, CWnd::adjustBorder);
  EXPECT_EQ(r, CRect(-2, -2, 62, 42));
  // The view is gone after this call, so v must not be used again.
  v.DestroyWindow();
  parent.DestroyWindow();
}

TEST(AfxScrollBars, ScreenSizeCanBePretended) {
  AfxSetScreenSize(1024, 600);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  // Zeros end the pretence; without this, later tests in the same process would still see 1024 by
  // 600. The 1024 expected next is the usual height, not the width pretended above.
  AfxSetScreenSize(0, 0);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
}

}  // namespace

// A scroll-bar control (a splitter's shared bar) takes the same scroll
// information: a page, a disabled look while nothing can scroll, and a
// thumb's track position across the whole 32-bit range.
TEST(AfxScrollBars, AControlBarTakesPageDisabledLookAndTrackPosition) {
  CScrollWnd w;
  ASSERT_TRUE(w.CreateEx(0, "TestWnd", "t", WS_POPUP, CRect(0, 0, 200, 50), nullptr, 0));
  CScrollBar bar;
  ASSERT_TRUE(bar.Create("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 30, 200, 48), &w, 7));
  // A range of 127..127 holds one position, so nothing can scroll; the next request widens it to
  // 37..127 and the bar must come back to life.
  SCROLLINFO si = Info(SIF_RANGE | SIF_POS | SIF_DISABLENOSCROLL, 127, 127, 0, 127);
  bar.SetScrollInfo(&si);
  EXPECT_FALSE(bar.IsWindowEnabled()) << "all of the range fits";
  si = Info(SIF_RANGE | SIF_POS | SIF_DISABLENOSCROLL, 37, 127, 0, 92);
  bar.SetScrollInfo(&si);
  EXPECT_TRUE(bar.IsWindowEnabled());
  EXPECT_EQ(92, bar.GetScrollPos());
  si = Info(SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 95);
  bar.SetScrollInfo(&si);
  EXPECT_EQ(90, bar.GetScrollPos()) << "at most max - page + 1";
  // The position needs more than the 16 bits a scroll message can carry, so a value cut short on
  // the way would show up in the checks below.
  si = Info(SIF_RANGE | SIF_POS, 0, 0x7FFFFFF0, 0, 0x60000000);
  bar.SetScrollInfo(&si);
  SCROLLINFO got = Info(SIF_ALL, 0, 0, 0, 0);
  ASSERT_TRUE(bar.GetScrollInfo(&got));
  EXPECT_EQ(0x60000000, got.nPos);
  EXPECT_EQ(0x60000000, got.nTrackPos);
  EXPECT_EQ(0x7FFFFFF0, got.nMax);
  bar.DestroyWindow();
  w.DestroyWindow();
}

namespace {

// Counts the scroll bars it draws.
class CCountingStyle : public QProxyStyle {
public:
  // Counts, then lets the base style draw, so pictures made under this style still look like the
  // real bar.
  void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                          const QWidget* w) const override {
    if (cc == CC_ScrollBar) ++draws;
    QProxyStyle::drawComplexControl(cc, opt, p, w);
  }
  // Mutable because the drawing function that raises it is const.
  mutable int draws = 0;
};

}  // namespace

// A window's scroll bar is drawn by the style once for what it shows: a
// repaint of the window with the bar as it was shows the picture kept, and a
// move, a new range, a disabled bar or a new size draws it again.
TEST(AfxScrollBars, ABarIsDrawnAgainOnlyWhenWhatItShowsChanges) {
  CScrollWnd w;
  ASSERT_TRUE(w.CreateEx(0, "TestWnd", "t", WS_POPUP | WS_VISIBLE | WS_HSCROLL, CRect(0, 0, 300, 80), nullptr, 0));
  SCROLLINFO si = Info(SIF_RANGE | SIF_PAGE | SIF_POS, 0, 1000, 100, 0);
  w.SetScrollInfo(SB_HORZ, &si);
  auto* bar = w.AfxGetWidget()->findChild<QScrollBar*>();
  ASSERT_NE(nullptr, bar);
  CCountingStyle style;
  bar->setStyle(&style);
  // Grabs the whole window, which is what may make the bar draw, and cuts the bar out. The grab is
  // in device pixels, so the bar's geometry is scaled by the pixel ratio first.
  auto barPicture = [&] {
    QImage img = w.AfxGrab();
    const QRect r(bar->geometry().topLeft() * img.devicePixelRatio(), bar->size() * img.devicePixelRatio());
    return img.copy(r);
  };
  const QImage atStart = barPicture();
  EXPECT_EQ(1, style.draws);
  // The picture kept is the one the style draws for a bar of its own.
  QScrollBar plain(Qt::Horizontal);
  // Drawing this second bar raises the same counter, which is why each step below sets it to 0
  // first.
  plain.setStyle(&style);
  plain.resize(bar->size());
  plain.setRange(bar->minimum(), bar->maximum());
  plain.setPageStep(bar->pageStep());
  plain.setValue(bar->value());
  const auto pixels = [](QWidget* b) { return b->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); };
  EXPECT_EQ(pixels(&plain), pixels(bar));
  SCROLLINFO at500 = Info(SIF_POS, 0, 0, 0, 500);
  // The steps build on one another: each gives the change, the draws it may cost and whether the
  // bar then looks as it did at the start. "The same again" differs from the start because the bar
  // still stands at 500.
  struct Step {
    const char* what;
    std::function<void()> change;
    int draws;
    bool likeStart;
  } steps[] = {
      {"a repaint", [&] { w.Invalidate(); }, 0, true},
      {"a move", [&] { w.SetScrollInfo(SB_HORZ, &at500); }, 1, false},
      {"the same again", [&] { w.Invalidate(); }, 0, false},
      {"back to the start", [&] { w.SetScrollInfo(SB_HORZ, &si); }, 1, true},
      {"a new range", [&] {
         // The position stays 0, so the picture changes through the proportion alone: a page of
         // 100 is now a third of the range, not a tenth.
         SCROLLINFO r = Info(SIF_RANGE | SIF_PAGE, 0, 300, 100, 0);
         w.SetScrollInfo(SB_HORZ, &r);
       }, 1, false},
      {"disabled", [&] {
         SCROLLINFO r = Info(SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 9, 10, 0);
         w.SetScrollInfo(SB_HORZ, &r);
       }, 1, false},
      {"enabled as at the start", [&] { w.SetScrollInfo(SB_HORZ, &si); }, 1, true},
      {"a new size", [&] { w.MoveWindow(0, 0, 240, 80); }, 1, false},
  };
  for (const Step& s : steps) {
    style.draws = 0;
    s.change();
    const QImage now = barPicture();
    EXPECT_EQ(s.draws, style.draws) << s.what;
    EXPECT_EQ(s.likeStart, now == atStart) << s.what;
  }
  // The widget does not own its style, and style is destroyed before w, which was declared
  // earlier; the bar must let go of it here or be left pointing at a dead object.
  bar->setStyle(nullptr);
}
