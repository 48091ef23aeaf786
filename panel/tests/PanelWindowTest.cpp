// The panel window in use mode: its own scroll bars follow the panel's
// extent, the thumb scrolls at its release, typed keys step the focus
// widget within its active range, Ctrl-clicks link widgets (never a
// cluster), a right release during a drag beeps, disabled controls beep.
#include <gtest/gtest.h>

#include <QPainter>

#include "CKindFactories.h"
#include "CWSlider.h"
#include "PanelWindowTestSupport.h"

namespace {
int BarMax(HWND h, int bar) {
  int lo = 0, hi = 0;
  GetScrollRange(h, bar, &lo, &hi);
  return hi;
}

// A paint of the changes just made, held against a repaint of the whole
// window: how many pixels differ outside mark (painted magenta behind the
// panel's back before the changes), and whether mark is still magenta
// (nothing there was drawn again).
struct PaintedAgainstWhole {
  int differ = 0;
  bool markKept = false;
};
PaintedAgainstWhole PaintAgainstWhole(CPanelWindow* pw, HWND hwnd, const CRect& mark) {
  CWnd* wnd = pw->GetWnd();
  pw->FlushRepaints();
  wnd->UpdateWindow();
  const QImage partial = wnd->AfxBackingImage()->copy();
  PaintedAgainstWhole got;
  got.markKept = partial.pixel(mark.CenterPoint().x, mark.CenterPoint().y) == QColor(Qt::magenta).rgb();
  ::InvalidateRect(hwnd, nullptr, FALSE);
  wnd->UpdateWindow();
  const QImage whole = wnd->AfxBackingImage()->copy();
  for (int y = 0; y < whole.height(); ++y)
    for (int x = 0; x < whole.width(); ++x)
      if (!mark.PtInRect(CPoint(x, y)) && partial.pixel(x, y) != whole.pixel(x, y)) ++got.differ;
  return got;
}
}  // namespace

TEST_F(PanelWindowTest, TheWindowIsOfItsOwnClassAndKnowsItsObject) {
  char name[64] = {};
  GetClassName(hwnd, name, sizeof name);
  EXPECT_STREQ(name, CPanelWindow::kClassName);
  EXPECT_EQ(GetWindowLongPtr(hwnd, 0), (LONG_PTR)pw.get());
  EXPECT_EQ(panel->GetWindowLink(), pw.get());
  EXPECT_EQ(pw->GetWnd()->m_hWnd, hwnd);
  EXPECT_TRUE(pw->GetWnd()->GetDlgItem(2)) << "the size grip";
}

TEST_F(PanelWindowTest, BarsFollowTheExtentAndASmallPanelHasNone) {
  struct Case {
    int w, h;
    bool hBar, vBar;
  } cases[] = {{100, 80, false, false}, {800, 600, true, true}, {150, 600, false, true},
               {800, 60, true, false},  {195, 145, false, false}, {120, 90, false, false}};
  for (const Case& c : cases) {
    panel->GetRoot()->MoveTo(0, 0, c.w, c.h);
    pw->UpdateScrollBars();
    RECT client;
    ::GetClientRect(hwnd, &client);
    EXPECT_EQ(BarMax(hwnd, SB_HORZ) > 0, c.hBar) << c.w << "x" << c.h;
    EXPECT_EQ(BarMax(hwnd, SB_VERT) > 0, c.vBar) << c.w << "x" << c.h;
    if (c.hBar) {
      EXPECT_EQ(BarMax(hwnd, SB_HORZ), c.w - client.right);
    }
    if (c.vBar) {
      EXPECT_EQ(BarMax(hwnd, SB_VERT), c.h - client.bottom);
    }
    // Scrolled to the far end, a panel that shrinks brings the origin back.
    ::SendMessage(hwnd, WM_VSCROLL, SB_BOTTOM, 0);
    ::SendMessage(hwnd, WM_HSCROLL, SB_RIGHT, 0);
    int ox = -1, oy = -1;
    pw->GetOrigin(&ox, &oy);
    EXPECT_EQ(ox, c.hBar ? BarMax(hwnd, SB_HORZ) : 0);
    EXPECT_EQ(oy, c.vBar ? BarMax(hwnd, SB_VERT) : 0);
  }
  // The last panel is smaller than the window: both bars at 0, origin (0, 0).
  int ox = -1, oy = -1;
  pw->GetOrigin(&ox, &oy);
  EXPECT_EQ(ox, 0);
  EXPECT_EQ(oy, 0);
  EXPECT_EQ(GetScrollPos(hwnd, SB_HORZ), 0);
  EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), 0);
}

TEST_F(PanelWindowTest, TheThumbScrollsOnlyAtItsRelease) {
  panel->GetRoot()->MoveTo(0, 0, 200, 1000);
  pw->UpdateScrollBars();
  const int max = BarMax(hwnd, SB_VERT);
  ASSERT_GT(max, 0);
  ::SendMessage(hwnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, max / 2), 0);
  int oy = -1;
  pw->GetOrigin(nullptr, &oy);
  EXPECT_EQ(oy, 0);
  ::SendMessage(hwnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, max / 2), 0);
  pw->GetOrigin(nullptr, &oy);
  EXPECT_EQ(oy, max / 2);
  EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), max / 2);
  // Lines go two units at a time; a page is the client height, within 0..max.
  RECT client;
  ::GetClientRect(hwnd, &client);
  struct Step {
    UINT code;
    int want;
  } steps[] = {{SB_LINEDOWN, max / 2 + 2 * CPanelShared::s_nLineHeight},
               {SB_PAGEUP, max / 2 + 2 * CPanelShared::s_nLineHeight - client.bottom},
               {SB_TOP, 0},
               {SB_LINEUP, 0},
               {SB_BOTTOM, max},
               {SB_PAGEDOWN, max}};
  for (const Step& s : steps) {
    ::SendMessage(hwnd, WM_VSCROLL, s.code, 0);
    pw->GetOrigin(nullptr, &oy);
    EXPECT_EQ(oy, std::clamp(s.want, 0, max)) << s.code;
  }
  // Keys scroll too: Home is the top.
  Key(VK_HOME);
  pw->GetOrigin(nullptr, &oy);
  EXPECT_EQ(oy, 0);
}

TEST_F(PanelWindowTest, ClicksAndDrawingFollowTheScrollOrigin) {
  panel->GetRoot()->MoveTo(0, 0, 200, 1000);
  CWidget* b = Place(kKindButton, 20, 600, 30, 30);
  pw->UpdateScrollBars();
  ::SendMessage(hwnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 560), 0);
  int oy = 0;
  pw->GetOrigin(nullptr, &oy);
  ASSERT_EQ(oy, std::min(560, BarMax(hwnd, SB_VERT)));
  Mouse(WM_LBUTTONDOWN, 35, 615 - oy, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, 35, 615 - oy);
  EXPECT_EQ(pw->GetFocusWidget(), b);
  int x = 25, y = 605;
  pw->ClientToPanel(&x, &y);
  EXPECT_EQ(y, 605 + oy);
  RECT r = Frame(b);
  pw->PanelRectToClient(&r);
  EXPECT_EQ(r.top, 600 - oy);
}

TEST_F(PanelWindowTest, TypedKeysStepTheFocusWidgetTowardTheEndsOfItsActiveRange) {
  CWidget* w = Place(kKindKnob, 10, 10, 40, 40);
  struct Case {
    int lo, hi, start;
    char ch;
    int want;
  } cases[] = {
      {127, 0, 64, '+', 63}, {127, 0, 64, '-', 65}, {0, 127, 64, '+', 65},  {0, 127, 64, '=', 65},
      {0, 127, 64, '_', 63}, {0, 127, 64, ']', 74}, {0, 127, 64, '{', 54},  {0, 127, 125, '}', 127},
      {0, 127, 3, '[', 0},   {127, 0, 5, ']', 0},   {127, 0, 120, '(', 121}, {127, 0, 127, '(', 127}, {0, 127, 64, 'x', 64},
  };
  Mouse(WM_LBUTTONDOWN, 30, 30, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, 30, 30);
  ASSERT_EQ(pw->GetFocusWidget(), w);
  for (const Case& c : cases) {
    w->m_nGroupLo = c.lo;
    w->m_nGroupHi = c.hi;
    w->SetValue(c.start);
    Char(c.ch);
    EXPECT_EQ(w->GetValue(), c.want) << c.lo << ".." << c.hi << " from " << c.start << " '" << c.ch << "'";
  }
}

TEST_F(PanelWindowTest, CtrlClickLinksIntoTheFocusWidgetsRingButNeverACluster) {
  CWCluster* cluster = MakeCluster(150, 10, 190, 100);
  CWidget* a = Place(kKindKnob, 10, 10, 40, 40);
  CWidget* b = Place(kKindKnob, 60, 10, 40, 40);
  // With no focus widget the first Ctrl-click only chooses it.
  Mouse(WM_LBUTTONDOWN, 30, 30, MK_LBUTTON | MK_CONTROL);
  Mouse(WM_LBUTTONUP, 30, 30, MK_CONTROL);
  EXPECT_EQ(pw->GetFocusWidget(), a);
  EXPECT_FALSE(a->IsInGroup());
  Mouse(WM_LBUTTONDOWN, 80, 30, MK_LBUTTON | MK_CONTROL);
  Mouse(WM_LBUTTONUP, 80, 30, MK_CONTROL);
  EXPECT_TRUE(a->IsInGroup());
  EXPECT_EQ(a->GetGroupNext(), b);
  EXPECT_EQ(pw->GetFocusWidget(), a);
  // A cluster is never linked; a Ctrl-click on it only focuses it.
  ASSERT_EQ(panel->WidgetAt(170, 90), cluster);
  cluster->GetCtl()->m_bEnabled = TRUE;   // an empty cluster is not live by itself
  Mouse(WM_LBUTTONDOWN, 170, 90, MK_LBUTTON | MK_CONTROL);
  Mouse(WM_LBUTTONUP, 170, 90, MK_CONTROL);
  EXPECT_FALSE(cluster->IsInGroup());
  EXPECT_EQ(a->GetGroupCount(), 2);
  EXPECT_EQ(pw->GetFocusWidget(), cluster);
  // Back on a, Ctrl-clicking b again unlinks it.
  Mouse(WM_LBUTTONDOWN, 30, 30, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, 30, 30);
  Mouse(WM_LBUTTONDOWN, 80, 30, MK_LBUTTON | MK_CONTROL);
  Mouse(WM_LBUTTONUP, 80, 30, MK_CONTROL);
  EXPECT_FALSE(a->IsInGroup());
  EXPECT_FALSE(b->IsInGroup());
}

TEST_F(PanelWindowTest, ARightReleaseDuringALeftDragBeepsAndTheDragGoesOn) {
  CWidget* s = Place(kKindSlider, 10, 10, 20, 110);
  auto* slider = static_cast<CWSlider*>(s->GetCtl());
  const CRect slot = slider->m_rcSlot;
  const int x = slot.CenterPoint().x;
  Mouse(WM_LBUTTONDOWN, x, slot.CenterPoint().y, MK_LBUTTON);
  ASSERT_EQ(pw->GetCaptureWidget(), s);
  AfxSetAsyncKeyState(VK_LBUTTON, true);
  const int before = beeper.beeps;
  Mouse(WM_RBUTTONDOWN, x, slot.CenterPoint().y, MK_LBUTTON | MK_RBUTTON);
  Mouse(WM_RBUTTONUP, x, slot.CenterPoint().y, MK_LBUTTON);
  EXPECT_EQ(beeper.beeps, before + 1);
  EXPECT_EQ(pw->GetCaptureWidget(), s);
  Mouse(WM_MOUSEMOVE, x, slot.top, MK_LBUTTON);
  EXPECT_EQ(s->GetValue(), slider->ValueAt(slot.top));
  AfxSetAsyncKeyState(VK_LBUTTON, false);
  Mouse(WM_LBUTTONUP, x, slot.top);
  EXPECT_EQ(pw->GetCaptureWidget(), nullptr);
  EXPECT_EQ(beeper.beeps, before + 1);
}

TEST_F(PanelWindowTest, APressOnADisabledControlBeepsAndChangesNothing) {
  CWidget* k = Place(kKindKnob, 10, 10, 40, 40);
  k->SetValue(10);
  k->GetCtl()->m_bEnabled = FALSE;
  const int before = beeper.beeps;
  Mouse(WM_LBUTTONDOWN, 30, 12, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, 30, 12);
  EXPECT_EQ(beeper.beeps, before + 1);
  EXPECT_EQ(k->GetValue(), 10);
  EXPECT_EQ(pw->GetFocusWidget(), nullptr);
  EXPECT_EQ(pw->GetCaptureWidget(), nullptr);
}

TEST_F(PanelWindowTest, AShiftDragOnALinkedWidgetSetsItsActiveRangeAndCancelGivesItBack) {
  CWidget* a = Place(kKindSlider, 10, 10, 20, 110);
  CWidget* b = Place(kKindSlider, 40, 10, 20, 110);
  a->AddToGroup(b, TRUE);
  b->SetValue(64);
  const int lo = a->m_nGroupLo, hi = a->m_nGroupHi;
  const CRect slot = static_cast<CWSlider*>(a->GetCtl())->m_rcSlot;
  Mouse(WM_LBUTTONDOWN, slot.CenterPoint().x, slot.CenterPoint().y, MK_LBUTTON | MK_SHIFT);
  EXPECT_TRUE(CPanelWindow::s_bRingAdjust);
  ::SendMessage(hwnd, WM_CANCELMODE, 0, 0);
  EXPECT_FALSE(CPanelWindow::s_bRingAdjust);
  EXPECT_EQ(a->m_nGroupLo, lo);
  EXPECT_EQ(a->m_nGroupHi, hi);
  // A full adjustment ends in a new range and marks the panel changed.
  panel->ClearModified();
  Mouse(WM_LBUTTONDOWN, slot.CenterPoint().x, slot.CenterPoint().y, MK_LBUTTON | MK_SHIFT);
  Mouse(WM_MOUSEMOVE, slot.CenterPoint().x, slot.top + 20, MK_LBUTTON | MK_SHIFT);
  Mouse(WM_LBUTTONUP, slot.CenterPoint().x, slot.top + 20, MK_SHIFT);
  EXPECT_FALSE(CPanelWindow::s_bRingAdjust);
  EXPECT_TRUE(panel->IsModified());
  EXPECT_TRUE(a->m_nGroupLo != lo || a->m_nGroupHi != hi);
}

// Value changes of widgets apart repaint each widget's own rectangle, not
// the box around them: a widget between them is not drawn again, and what
// the changed ones show is what a paint of the whole window shows, also
// after several changes of one widget before the paint; also when the
// panel is scrolled.
TEST_F(PanelWindowTest, ValueChangesApartRepaintOnlyTheirOwnRectangles) {
  panel->GetRoot()->MoveTo(0, 0, 200, 1000);
  pw->UpdateScrollBars();
  for (int scroll : {0, 300}) {
    SCOPED_TRACE(scroll);
    CWidget* left = Place(kKindSlider, 10, scroll + 10, 30, 120);
    CWidget* middle = Place(kKindSlider, 85, scroll + 10, 30, 120);
    CWidget* right = Place(kKindSlider, 160, scroll + 10, 30, 120);
    for (CWidget* w : {left, middle, right}) w->SetValue(20);
    ::SendMessage(hwnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, scroll), 0);
    int oy = 0;
    pw->GetOrigin(nullptr, &oy);
    ASSERT_EQ(oy, scroll);
    CWnd* wnd = pw->GetWnd();
    ::InvalidateRect(hwnd, nullptr, FALSE);
    wnd->UpdateWindow();
    QImage* backing = wnd->AfxBackingImage();
    ASSERT_TRUE(backing);
    // Marked behind the panel's back: a repaint of the middle widget would
    // take the mark away.
    CRect mark = Frame(middle);
    pw->PanelRectToClient(&mark);
    QPainter(backing).fillRect(QRect(mark.left, mark.top, mark.Width(), mark.Height()), Qt::magenta);
    // The left one changes again and again before the paint: its thumb a
    // little further on each time, then far back (drawn once, as one box).
    for (int v : {100, 104, 108, 112, 30}) left->SetValue(v, TRUE, nullptr, 0);
    right->SetValue(90, TRUE, nullptr, 0);
    const PaintedAgainstWhole got = PaintAgainstWhole(pw.get(), hwnd, mark);
    EXPECT_TRUE(got.markKept);
    EXPECT_EQ(got.differ, 0);
    for (CWidget* w : {left, middle, right}) panel->RemoveWidget(w);
  }
}

TEST_F(PanelWindowTest, ManySlidersChangingAtOncePaintWhatAWholeRepaintPaintsAndNoMore) {
  panel->GetRoot()->MoveTo(0, 0, 200, 150);
  pw->UpdateScrollBars();
  // Twelve sliders with their numbers: two rectangles each, more than are
  // painted one walk each.
  std::vector<CWidget*> sliders;
  for (int i = 0; i < 12; ++i) {
    CWidget* w = Make(kKindSlider);
    w->GetCtl()->m_bShowValue = TRUE;
    w->MoveTo(2 + (i % 6) * 33, 2 + (i / 6) * 74, 30, 70);
    w->SetValue(10);
    sliders.push_back(w);
  }
  CWnd* wnd = pw->GetWnd();
  ::InvalidateRect(hwnd, nullptr, FALSE);
  wnd->UpdateWindow();
  QImage* backing = wnd->AfxBackingImage();
  ASSERT_TRUE(backing);
  // Between the first one's number and its thumb low down: nothing there
  // changes, so nothing there is drawn again.
  const CWidgetCtl* first = sliders[0]->GetCtl();
  CRect between(first->m_rcValue.left, first->m_rcValue.bottom, first->m_rcValue.right, first->m_rcValue.bottom + 8);
  pw->PanelRectToClient(&between);
  QPainter(backing).fillRect(QRect(between.left, between.top, between.Width(), between.Height()), Qt::magenta);
  for (CWidget* w : sliders)
    for (int v : {12, 14, 16}) w->SetValue(v, TRUE, nullptr, 0);
  const PaintedAgainstWhole got = PaintAgainstWhole(pw.get(), hwnd, between);
  EXPECT_TRUE(got.markKept);
  EXPECT_EQ(got.differ, 0);
  for (CWidget* w : sliders) panel->RemoveWidget(w);
}
