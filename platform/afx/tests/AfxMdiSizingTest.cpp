// A child frame resized by a drag on its border hears each step as
// WM_SIZING with the dragged edge, and keeps the rectangle it leaves.
#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <QTest>

#include <vector>

#include "Afx.h"
#include "CMDIChildWnd.h"
#include "CMDIFrameWnd.h"

namespace {

// A child that is never narrower than 300 nor lower than 200 pixels: the
// dragged edge gives way.
class CSizedChild : public CMDIChildWnd {
 public:
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override {
    if (msg == WM_SIZING && l) {
      edges.push_back((UINT)w);
      RECT* r = reinterpret_cast<RECT*>(l);
      if (r->right - r->left < 300) {
        if (w == WMSZ_LEFT || w == WMSZ_TOPLEFT || w == WMSZ_BOTTOMLEFT) r->left = r->right - 300;
        else r->right = r->left + 300;
      }
      if (r->bottom - r->top < 200) {
        if (w == WMSZ_TOP || w == WMSZ_TOPLEFT || w == WMSZ_TOPRIGHT) r->top = r->bottom - 200;
        else r->bottom = r->top + 200;
      }
      if (result) *result = TRUE;
      return TRUE;
    }
    return CMDIChildWnd::OnWndMsg(msg, w, l, result);
  }
  std::vector<UINT> edges;
};

}  // namespace

TEST(AfxMdiSizing, ADragOnTheBorderSendsWmSizingAndTakesTheRectangleTheChildLeaves) {
  AfxEnsureApplication();
  auto* main = new CMDIFrameWnd;
  ASSERT_TRUE(main->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 800)));
  main->ShowWindow(SW_SHOW);
  auto* child = new CSizedChild;
  ASSERT_TRUE(child->Create(nullptr, "Child", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 400), main));
  QMdiSubWindow* sub = child->AfxGetSubWindow();
  ASSERT_NE(sub, nullptr);
  sub->move(100, 100);
  QCoreApplication::processEvents();

  // Each drag: where it starts (a point on the border) and where it ends.
  struct Case {
    const char* what;
    QPoint from, to;
    UINT edge;
    QRect want;  // in the client area of the frame
  } cases[] = {
      {"the right edge inwards, past the least width", {499, 200}, {99, 200}, WMSZ_RIGHT, {100, 100, 300, 400}},
      {"the bottom edge outwards", {150, 399}, {150, 449}, WMSZ_BOTTOM, {100, 100, 300, 450}},
      {"the left edge inwards: the right edge stays", {0, 200}, {150, 200}, WMSZ_LEFT, {100, 100, 300, 450}},
      {"the top edge down: the bottom edge stays", {150, 0}, {150, 400}, WMSZ_TOP, {100, 350, 300, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    child->edges.clear();
    QTest::mouseMove(sub, c.from);
    QTest::mousePress(sub, Qt::LeftButton, Qt::NoModifier, c.from);
    const QPoint mid = (c.from + c.to) / 2;
    QTest::mouseMove(sub, mid);
    QTest::mouseMove(sub, c.to);
    QTest::mouseRelease(sub, Qt::LeftButton, Qt::NoModifier, c.to);
    QCoreApplication::processEvents();
    ASSERT_FALSE(child->edges.empty()) << "no WM_SIZING";
    for (UINT e : child->edges) EXPECT_EQ(e, c.edge);
    EXPECT_EQ(sub->geometry(), c.want);
  }
  // A drag on the caption moves the window: no WM_SIZING.
  child->edges.clear();
  const QPoint caption(150, 10);
  QTest::mouseMove(sub, caption);
  QTest::mousePress(sub, Qt::LeftButton, Qt::NoModifier, caption);
  QTest::mouseMove(sub, caption + QPoint(20, 20));
  QTest::mouseRelease(sub, Qt::LeftButton, Qt::NoModifier, caption + QPoint(20, 20));
  EXPECT_TRUE(child->edges.empty());
  EXPECT_EQ(sub->size(), QSize(300, 200));
  main->DestroyWindow();
}
