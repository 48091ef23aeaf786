// Window moves applied together, many rectangles filled in one call, and
// the point a drop of files was made at.
#include <gtest/gtest.h>

#include <QImage>

#include "Afx.h"
#include "AfxGdiImpl.h"

// Window sizes, pixels and a drop's point are each set through one call and read back through
// another. The moves go through a handle that is opened, extended and then closed, with client
// sizes read before and after the close. The fills are checked on the pixels of a QImage behind a
// CImageDC, and the drop is queried before and after it is finished.
TEST(AfxDefer, MovesAreAppliedTogetherAtTheEnd) {
  AfxEnsureApplication();
  CWnd parent, a, b;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, 0));
  ASSERT_TRUE(a.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 1));
  ASSERT_TRUE(b.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 2));
  HDWP dwp = BeginDeferWindowPos(2);
  ASSERT_NE(dwp, nullptr);
  // The returned handle replaces the old one, as a deferral may hand back a different one; the
  // last one is what gets closed.
  dwp = DeferWindowPos(dwp, a.m_hWnd, nullptr, 5, 6, 50, 40, SWP_NOZORDER);
  dwp = DeferWindowPos(dwp, b.m_hWnd, nullptr, 100, 20, 30, 70, SWP_NOZORDER);
  CRect r;
  a.GetClientRect(&r);
  EXPECT_EQ(r.Width(), 10) << "nothing moves before the end";
  EXPECT_TRUE(EndDeferWindowPos(dwp));
  a.GetClientRect(&r);
  EXPECT_EQ(r.Width(), 50);
  EXPECT_EQ(r.Height(), 40);
  b.GetClientRect(&r);
  EXPECT_EQ(r.Width(), 30);
  EXPECT_EQ(r.Height(), 70);
  // A null handle is refused by both calls.
  EXPECT_EQ(DeferWindowPos(nullptr, a.m_hWnd, nullptr, 0, 0, 1, 1, 0), nullptr);
  EXPECT_FALSE(EndDeferWindowPos(nullptr));
  parent.DestroyWindow();
}

TEST(AfxDefer, ManyRectanglesFillAsEachWouldAlone) {
  QImage img(40, 30, QImage::Format_RGB32);
  img.fill(Qt::white);
  CImageDC dc(&img);
  dc.SetBkColor(RGB(1, 2, 3));
  // The second has left equal to right, 10 and 10, so no width; the third covers x 20 to 21 and y
  // 5 to 24.
  const RECT rects[] = {{2, 2, 5, 4}, {10, 10, 10, 20}, {20, 5, 22, 25}};
  dc.AfxFillRects(rects, 3, RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel(2, 2), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel(4, 3), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel(5, 3), RGB(255, 255, 255)) << "right edge left out";
  EXPECT_EQ(dc.GetPixel(10, 15), RGB(255, 255, 255)) << "an empty one is skipped";
  EXPECT_EQ(dc.GetPixel(21, 24), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetBkColor(), RGB(1, 2, 3)) << "the background colour stays";
  // Clipped as every other fill is.
  dc.IntersectClipRect(0, 0, 21, 30);
  // The clip ends before x 21, so this 40 wide strip is painted only up to x 20.
  const RECT wide = {0, 0, 40, 1};
  dc.AfxFillRects(&wide, 1, RGB(0, 0, 255));
  EXPECT_EQ(dc.GetPixel(20, 0), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetPixel(21, 0), RGB(255, 255, 255));
}

TEST(AfxDefer, ADropKeepsItsPoint) {
  HDROP drop = AfxMakeDrop({"/a/b.wav"}, POINT{12, 34});
  POINT p = {};
  ASSERT_TRUE(DragQueryPoint(drop, &p));
  EXPECT_EQ(p.x, 12);
  EXPECT_EQ(p.y, 34);
  DragFinish(drop);
  EXPECT_FALSE(DragQueryPoint(drop, &p)) << "a finished drop is gone";
}
