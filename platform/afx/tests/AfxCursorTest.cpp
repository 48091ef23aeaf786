// The window layer's cursors and the input state beside them: standard
// cursors are shared and stay, WM_SETCURSOR asks the window under the
// pointer (then its parent, then its class), SetCursor shows on the window
// that has the mouse; the lock keys toggle with the presses the layer
// receives where no X server tells; and drawing inverted outside the paint
// handler twice leaves every pixel as it was (also on a scaled screen:
// AfxAtScale2 runs the AfxDraw tests again).
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <vector>

#include "Afx.h"
#include "AfxCursor.h"
#include "AfxX11Keys.h"

namespace {

// A window that may set the cursor itself, and counts the questions.
class CCursorWnd : public CWnd {
 public:
  BOOL OnSetCursor(CWnd* wnd, UINT hit, UINT message) override {
    ++m_asked;
    m_lastHit = hit;
    m_lastMessage = message;
    if (!m_cursor) return CWnd::OnSetCursor(wnd, hit, message);
    SetCursor(m_cursor);
    return TRUE;
  }
  HCURSOR m_cursor = nullptr;
  int m_asked = 0;
  UINT m_lastHit = 0, m_lastMessage = 0;
};

void MoveOver(CWnd* w, int x, int y) {
  QWidget* q = w->AfxGetWidget();
  QMouseEvent e(QEvent::MouseMove, QPointF(x, y), q->mapToGlobal(QPointF(x, y)), Qt::NoButton, Qt::NoButton,
                Qt::NoModifier);
  QApplication::sendEvent(q, &e);
}

}  // namespace

TEST(AfxCursor, StandardCursorsAreSharedAndStay) {
  AfxEnsureApplication();
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), arrow);
  EXPECT_NE(LoadCursor(nullptr, IDC_SIZEWE), arrow);
  EXPECT_EQ(AfxStandardCursorId(LoadCursor(nullptr, IDC_SIZENS)), 32645u);
  EXPECT_FALSE(DestroyCursor(arrow)) << "a shared cursor is not freed";
  EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), arrow);
  EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(12345)), nullptr) << "no such cursor";
  EXPECT_EQ(LoadCursor(nullptr, "TEXT"), nullptr);
  EXPECT_FALSE(DestroyCursor(nullptr));
  HCURSOR old = SetCursor(arrow);
  EXPECT_EQ(GetCursor(), arrow);
  SetCursor(nullptr);
  EXPECT_EQ(GetCursor(), nullptr) << "none shows";
  SetCursor(old);
}

TEST(AfxCursor, TheWindowUnderThePointerIsAskedThenItsParentThenItsClass) {
  AfxEnsureApplication();
  CCursorWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0));
  parent.ShowWindow(SW_SHOW);
  CCursorWnd child;
  ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 60), &parent, 5));
  // The child sets its own: the parent is not asked.
  child.m_cursor = LoadCursor(nullptr, IDC_CROSS);
  MoveOver(&child, 5, 5);
  EXPECT_EQ(child.m_asked, 1);
  EXPECT_EQ(child.m_lastHit, (UINT)HTCLIENT);
  EXPECT_EQ(child.m_lastMessage, (UINT)WM_MOUSEMOVE);
  EXPECT_EQ(parent.m_asked, 0);
  EXPECT_EQ(GetCursor(), child.m_cursor);
  EXPECT_EQ(child.AfxGetWidget()->cursor().shape(), Qt::CrossCursor);
  // Left to the default, the parent decides.
  child.m_cursor = nullptr;
  parent.m_cursor = LoadCursor(nullptr, IDC_SIZEALL);
  MoveOver(&child, 6, 6);
  EXPECT_EQ(parent.m_asked, 1);
  EXPECT_EQ(GetCursor(), parent.m_cursor);
  // While a window holds the capture nobody is asked.
  child.SetCapture();
  MoveOver(&child, 7, 7);
  EXPECT_EQ(child.m_asked, 2);
  ReleaseCapture();
  // A window of a class with a cursor shows the class's.
  WNDCLASS wc{};
  wc.lpfnWndProc = AfxWndProc;
  wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
  wc.lpszClassName = "AfxCursorTest:IBeam";
  ASSERT_TRUE(AfxRegisterClass(&wc));
  CWnd classed;
  ASSERT_TRUE(classed.Create("AfxCursorTest:IBeam", "", WS_CHILD | WS_VISIBLE, CRect(100, 10, 150, 60), &parent, 6));
  parent.m_cursor = nullptr;
  MoveOver(&classed, 5, 5);
  EXPECT_EQ(GetCursor(), wc.hCursor);
  classed.DestroyWindow();
  child.DestroyWindow();
  parent.DestroyWindow();
}

TEST(AfxCursor, LockKeysToggleWithThePressesTheLayerReceives) {
  AfxEnsureApplication();
  if (AfxX11LockOn(VK_SCROLL) >= 0) GTEST_SKIP() << "an X server's indicators tell the state";
  CWnd w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "Keys", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0));
  w.ShowWindow(SW_SHOW);
  const SHORT before = GetKeyState(VK_SCROLL) & 1;
  QTest::keyPress(w.AfxGetWidget(), Qt::Key_ScrollLock);
  EXPECT_EQ(GetKeyState(VK_SCROLL) & 1, before ^ 1);
  EXPECT_LT(GetKeyState(VK_SCROLL), 0) << "down while held";
  QTest::keyRelease(w.AfxGetWidget(), Qt::Key_ScrollLock);
  EXPECT_EQ(GetKeyState(VK_SCROLL) & 1, before ^ 1) << "a release does not turn it";
  EXPECT_GE(GetKeyState(VK_SCROLL), 0);
  QTest::keyClick(w.AfxGetWidget(), Qt::Key_ScrollLock);
  EXPECT_EQ(GetKeyState(VK_SCROLL) & 1, before);
  // Caps Lock keeps a toggle of its own; other keys have none.
  const SHORT caps = GetKeyState(VK_CAPITAL) & 1;
  QTest::keyClick(w.AfxGetWidget(), Qt::Key_CapsLock);
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, caps ^ 1);
  EXPECT_EQ(GetKeyState(VK_SCROLL) & 1, before);
  QTest::keyClick(w.AfxGetWidget(), Qt::Key_CapsLock);
  QTest::keyClick(w.AfxGetWidget(), Qt::Key_A);
  EXPECT_EQ(GetKeyState('A') & 1, 0);
  w.DestroyWindow();
}

TEST(AfxDraw, InvertingOutsideThePaintHandlerTwiceRestoresEveryPixel) {
  AfxEnsureApplication();
  CWnd w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "Invert", WS_OVERLAPPEDWINDOW, CRect(0, 0, 120, 80), nullptr, 0));
  w.ShowWindow(SW_SHOW);
  {
    CClientDC dc(&w);
    CRect all(0, 0, 120, 80);
    dc.FillSolidRect(&all, RGB(200, 120, 40));
    dc.FillSolidRect(10, 10, 30, 20, RGB(10, 60, 250));
    dc.TextOut(50, 30, "Ab", 2);
  }
  const QImage before = w.AfxGrab();
  auto draw = [&w] {
    CClientDC dc(&w);
    // A 1-pixel line, a band, a pattern blit and a pen in R2_NOT.
    CRect line(33, 0, 34, 80);
    dc.InvertRect(&line);
    CRect band(5, 20, 70, 40);
    dc.InvertRect(&band);
    dc.PatBlt(60, 5, 25, 50, DSTINVERT);
    dc.SetROP2(R2_NOT);
    dc.MoveTo(0, 70);
    dc.LineTo(119, 2);
    dc.SetROP2(R2_COPYPEN);
  };
  draw();
  const QImage once = w.AfxGrab();
  EXPECT_NE(once, before);
  EXPECT_EQ(once.pixelColor(once.width() * 33 / 120, once.height() / 2 + 10).red(), 255 - 200) << "inverted";
  draw();
  const QImage twice = w.AfxGrab();
  ASSERT_EQ(twice.size(), before.size());
  int differ = 0;
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x) differ += before.pixel(x, y) != twice.pixel(x, y);
  EXPECT_EQ(differ, 0) << "at device pixel ratio " << w.AfxGetWidget()->devicePixelRatioF();
  w.DestroyWindow();
}

namespace {
// Records the points of its mouse moves and whether it was told to cancel.
class CTrackWnd : public CWnd {
 public:
  void OnMouseMove(UINT, CPoint p) override { m_moves.push_back(p); }
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override {
    if (msg == WM_CANCELMODE) {
      m_bCancelled = CWnd::GetCapture() == this;  // still the holder when told
      ReleaseCapture();
      *result = 0;
      return TRUE;
    }
    return CWnd::OnWndMsg(msg, w, l, result);
  }
  std::vector<CPoint> m_moves;
  bool m_bCancelled = false;
};
}  // namespace

TEST(AfxCursor, AConfinedPointerIsReportedInsideItsRectangle) {
  AfxEnsureApplication();
  CTrackWnd w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "Track", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 200), nullptr, 0));
  w.ShowWindow(SW_SHOW);
  CPoint origin(0, 0);
  w.ClientToScreen(&origin);
  const RECT column{origin.x + 50, origin.y + 10, origin.x + 51, origin.y + 100};
  ASSERT_TRUE(ClipCursor(&column));
  const struct {
    QPoint at;
    CPoint reported;
  } cases[] = {
      {QPoint(50, 50), CPoint(50, 50)},  // inside
      {QPoint(80, 50), CPoint(50, 50)},  // right of the column
      {QPoint(20, 5), CPoint(50, 10)},   // above and left
      {QPoint(50, 150), CPoint(50, 99)}, // below: the last row inside
  };
  for (const auto& c : cases) {
    w.m_moves.clear();
    MoveOver(&w, c.at.x(), c.at.y());
    ASSERT_EQ(w.m_moves.size(), 1u);
    EXPECT_EQ(w.m_moves[0], c.reported) << c.at.x() << "," << c.at.y();
    POINT at;
    GetCursorPos(&at);
    EXPECT_EQ(at.x, origin.x + c.reported.x);
    EXPECT_EQ(at.y, origin.y + c.reported.y);
  }
  // Putting the pointer somewhere keeps it inside too; only the X server
  // lets it really move.
  EXPECT_EQ(SetCursorPos(origin.x + 90, origin.y + 20) != FALSE,
            QGuiApplication::platformName() == QLatin1String("xcb"));
  POINT at;
  GetCursorPos(&at);
  EXPECT_EQ(at.x, origin.x + 50);
  EXPECT_EQ(at.y, origin.y + 20);
  ClipCursor(nullptr);
  w.m_moves.clear();
  MoveOver(&w, 80, 150);
  ASSERT_EQ(w.m_moves.size(), 1u);
  EXPECT_EQ(w.m_moves[0], CPoint(80, 150)) << "free again";
  w.DestroyWindow();
}

TEST(AfxCursor, TheWindowThatLosesTheCaptureIsToldToCancel) {
  AfxEnsureApplication();
  CTrackWnd a, b;
  ASSERT_TRUE(a.CreateEx(0, nullptr, "A", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0));
  ASSERT_TRUE(b.CreateEx(0, nullptr, "B", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0));
  a.SetCapture();
  a.SetCapture();
  EXPECT_FALSE(a.m_bCancelled) << "taking it again is no loss";
  b.SetCapture();
  EXPECT_TRUE(a.m_bCancelled);
  EXPECT_EQ(CWnd::GetCapture(), &b);
  ReleaseCapture();
  EXPECT_FALSE(b.m_bCancelled) << "a release is no loss";
  a.DestroyWindow();
  b.DestroyWindow();
}
