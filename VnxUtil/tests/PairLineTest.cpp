/*
 * Tests the line that connects the selected items of two list boxes across the gap between them.
 * CPairWnd owns both lists and the connector and draws the connector from its own OnPaint; the
 * tests change selection or scroll position, then read the computed height or grab the window and
 * look at pixels.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "CListBoxPairLine.h"

namespace {
// A dialog-like window with two lists and the connector between them.
class CPairWnd : public CWnd {
public:
  CListBox left, right;
  // Declared after the lists, so it is destroyed before them.
  CListBoxPairLine line{PS_SOLID, 1, RGB(255, 0, 0), RGB(255, 255, 255)};
  void OnPaint() override {
    CPaintDC dc(this);
    CRect all;
    GetClientRect(&all);
    dc.FillSolidRect(&all, GetSysColor(COLOR_BTNFACE));
    line.Draw(&dc, &left, &right);
  }
  bool Make(DWORD leftStyle) {
    if (!CreateEx(0, "PairWnd", "pair", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0)) return false;
    left.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | leftStyle, CRect(10, 20, 110, 120), this, 10);
    right.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(190, 10, 290, 150), this, 11);
    for (int i = 0; i < 30; ++i) {
      CString s;
      s.Format("Item %d", i);
      left.AddString(s);
      right.AddString(s);
    }
    // Comes last, because both lists must exist as windows before the connector is attached to
    // them.
    line.Attach(this, &left, &right);
    return true;
  }
  COLORREF At(int x, int y) {
    // The grab gives a QRgb, whose red and blue are in the opposite order to a COLORREF, so the
    // pixel is rebuilt.
    QImage img = AfxGrab();
    QRgb p = img.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
  }
};
const COLORREF kRed = RGB(255, 0, 0);
}  // namespace

TEST(PairLine, GapTakesTheHigherTopAndLowerBottom) {
  CPairWnd w;
  ASSERT_TRUE(w.Make(0));
  // Left and right are the facing edges of the lists, 110 and 190. The top is the smaller of 20
  // and 10, the bottom the larger of 120 and 150.
  EXPECT_EQ(CRect(w.line.m_rcGap), CRect(110, 10, 190, 150));
}

TEST(PairLine, ConnectorJoinsTheSelectedItems) {
  CPairWnd w;
  ASSERT_TRUE(w.Make(0));
  w.left.SetCurSel(2);
  w.right.SetCurSel(4);
  int y1, y2;
  BOOL v1, v2;
  ASSERT_TRUE(w.line.GetSelectionY(&w.left, &y1, &v1));
  ASSERT_TRUE(w.line.GetSelectionY(&w.right, &y2, &v2));
  EXPECT_TRUE(v1 && v2);
  w.Invalidate();
  EXPECT_EQ(w.At(115, y1), kRed);   // left horizontal part
  // x = 150 is the middle of the gap, where the vertical part joins the two heights.
  EXPECT_EQ(w.At(150, (y1 + y2) / 2), kRed);
  EXPECT_EQ(w.At(185, y2), kRed);   // right horizontal part
}

TEST(PairLine, ScrolledAwaySelectionStartsAtTheGapEdge) {
  CPairWnd w;
  ASSERT_TRUE(w.Make(0));
  w.left.SetCurSel(1);
  w.right.SetCurSel(1);
  w.Invalidate();
  int y1;
  BOOL v1;
  w.line.GetSelectionY(&w.left, &y1, &v1);
  EXPECT_EQ(w.At(115, y1), kRed);
  // Scrolling the left list through its scroll bar (as the user does) redraws the gap.
  w.left.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 10), 0);
  EXPECT_EQ(w.left.GetTopIndex(), 10);
  // Still succeeds, since an item is selected; only the visible flag turns false.
  ASSERT_TRUE(w.line.GetSelectionY(&w.left, &y1, &v1));
  EXPECT_FALSE(v1);
  EXPECT_EQ(y1, 20);                      // held to the list's top
  QImage img = w.AfxGrab();
  // The mask drops the alpha byte, leaving red as 0xFF0000.
  EXPECT_NE(img.pixel(115, 21) & 0xFFFFFF, 0xFF0000u);   // no left horizontal part
  EXPECT_EQ(img.pixel(150, 21) & 0xFFFFFF, 0xFF0000u);   // the middle column from the top
}

TEST(PairLine, MultipleSelectionStartsAtTheFirstVisibleItem) {
  CPairWnd w;
  ASSERT_TRUE(w.Make(LBS_EXTENDEDSEL));
  w.left.SetSel(3);
  w.left.SetSel(10);
  w.right.SetCurSel(0);
  // Scrolls item 3 out above the top, so item 10 is the first selected one in view.
  w.left.SetTopIndex(5);
  int y;
  BOOL v;
  ASSERT_TRUE(w.line.GetSelectionY(&w.left, &y, &v));
  CRect item;
  w.left.GetItemRect(10, &item);
  // The expected height is the item's middle, taken from list to screen to parent coordinates.
  CPoint p(0, (item.top + item.bottom) / 2);
  w.left.ClientToScreen(&p);
  w.ScreenToClient(&p);
  EXPECT_EQ(y, p.y);
  EXPECT_TRUE(v);
  w.left.SetSel(3, FALSE);
  w.left.SetSel(10, FALSE);
  // Without a selection there is no height to report.
  EXPECT_FALSE(w.line.GetSelectionY(&w.left, &y, &v));
}

TEST(PairLine, DestroyingAListRemovesTheProperty) {
  CPairWnd w;
  ASSERT_TRUE(w.Make(0));
  ATOM a = GlobalFindAtom("CListBoxPairLine_this_ptr");
  ASSERT_NE(a, 0);
  // The parent carries a pointer to the connector, which has to go as soon as either end of the
  // pair, here the left list, is destroyed.
  EXPECT_EQ(GetProp(w.m_hWnd, MAKEINTATOM(a)), (HANDLE)&w.line);
  w.left.DestroyWindow();
  EXPECT_EQ(GetProp(w.m_hWnd, MAKEINTATOM(a)), nullptr);
}
