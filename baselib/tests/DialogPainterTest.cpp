/*
 * Checks the custom look that a painter gives to dialogs: section headings, shaded background, and
 * a self-drawn caption with frame and close button. Each test creates a dialog from a resource
 * template, reads its geometry and hit-test answers, and samples colours from a grabbed image.
 * Mouse input is sent as Qt events straight to the dialog's widget, with points given in screen
 * coordinates. Dialogs made from the tool window template serve as the counter-case, since they
 * keep the window system's frame.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include "AfxImageCompare.h"
#include "CDialogPainter.h"
#include "CGenDialog.h"
#include "CSubclassWndMap.h"
#include "KitTestIds.h"

namespace {
// A grab's size in logical units (the screen may have more pixels per unit).
int W(const QImage& img) { return AfxUnitSize(img).width(); }
int H(const QImage& img) { return AfxUnitSize(img).height(); }
// GetWindowRect answers in screen coordinates. Converting to the dialog's client area lets the
// rectangles of different children be compared directly.
CRect ChildRect(CWnd* dlg, CWnd* c) {
  CRect r;
  c->GetWindowRect(&r);
  dlg->ScreenToClient(&r);
  return r;
}
QColor Sys(int i) {
  COLORREF c = GetSysColor(i);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A painted dialog that counts the closes that reach it.
class CClosingDialog : public CGenDialog {
public:
  CClosingDialog() : CGenDialog(IDD_HEADINGS) {}
  // Counts first and then lets the base class do the real cancelling, which hides the dialog.
  void OnCancel() override {
    ++closes;
    CGenDialog::OnCancel();
  }
  int closes = 0;
};

// The mouse on the dialog's window as the window system delivers it: to the
// window pressed on, at a point of the screen.
void Mouse(CWnd* dlg, QEvent::Type type, CPoint screen, Qt::MouseButtons held) {
  // The event goes to the dialog's widget even when the point lies outside it or off the button,
  // which is what a window holding the mouse capture would receive.
  QWidget* w = dlg->AfxGetWidget();
  QPoint local = w->mapFromGlobal(QPoint(screen.x, screen.y));
  QMouseEvent e(type, local, w->mapToGlobal(local), Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
void Press(CWnd* d, CPoint p) { Mouse(d, QEvent::MouseButtonPress, p, Qt::LeftButton); }
void Move(CWnd* d, CPoint p) { Mouse(d, QEvent::MouseMove, p, Qt::LeftButton); }
// The held buttons describe the state after the event, so a release reports none.
void Release(CWnd* d, CPoint p) { Mouse(d, QEvent::MouseButtonRelease, p, Qt::NoButton); }
}  // namespace

TEST(DialogPainter, ALabelAndAnEtchedLineBecomeOneHeadingOtherPairsStay) {
  CGenDialog d(IDD_HEADINGS);
  ASSERT_TRUE(d.Create(IDD_HEADINGS));
  ASSERT_NE(d.m_pPainter, nullptr);
  // The painter works by being hooked into the window's messages, so the map must name it for this
  // handle.
  EXPECT_EQ(CSubclassWndMap::Get().FindHook(d.m_hWnd), d.m_pPainter);
  std::vector<CWnd*> kids;
  for (CWnd* c = d.GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) kids.push_back(c);
  ASSERT_GE(kids.size(), 6u);
  // The indexes follow the order of controls in the template. The first label and line are a pair
  // to be merged; the next two must be left alone.
  CWnd *label = kids[0], *line = kids[1], *other = kids[2], *otherLine = kids[3];
  // The merged controls are hidden, not destroyed, so their rectangles can still be read below.
  EXPECT_FALSE(label->GetStyle() & WS_VISIBLE);
  EXPECT_FALSE(line->GetStyle() & WS_VISIBLE);
  EXPECT_TRUE(other->GetStyle() & WS_VISIBLE);
  EXPECT_TRUE(otherLine->GetStyle() & WS_VISIBLE);
  CWnd* heading = nullptr;
  for (CWnd* c : kids) {
    // The heading is a window the painter added, so it is looked up by its class name and not by
    // position.
    char cls[64] = {};
    c->GetClassName(cls, sizeof cls);
    if (CString(cls) == "KN:SectionHeading") heading = c;
  }
  ASSERT_NE(heading, nullptr);
  // The heading takes left, top and bottom from the label and its right edge from the line, and so
  // spans both.
  CRect h = ChildRect(&d, heading), l = ChildRect(&d, label), e = ChildRect(&d, line);
  EXPECT_EQ(h.left, l.left);
  EXPECT_EQ(h.top, l.top);
  EXPECT_EQ(h.bottom, l.bottom);
  EXPECT_EQ(h.right, e.right);
  // Shaded from the button-text colour at the left into the face colour.
  d.ShowWindow(SW_SHOW);
  heading->Invalidate(TRUE);
  heading->UpdateWindow();
  QImage img = heading->AfxGrab();
  QColor end = AfxUnitColor(img, W(img) - 1, H(img) - 1);
  // A shade need not hit its end colour exactly in the last pixel, hence the tolerance of 2.
  EXPECT_LE(std::abs(end.red() - Sys(COLOR_BTNFACE).red()), 2);
  EXPECT_NE(AfxUnitColor(img, W(img) / 2, H(img) - 1), Sys(COLOR_BTNFACE));
  // The painter draws the close button itself: the system menu goes.
  EXPECT_FALSE(d.GetStyle() & WS_SYSMENU);
  // Kept in a local because the map has to be asked about this handle after the window is gone.
  HWND hd = d.m_hWnd;
  d.DestroyWindow();
  EXPECT_EQ(CSubclassWndMap::Get().FindHook(hd), nullptr);
}

TEST(DialogPainter, ABackgroundWithAShadedStripAlsoForAToolWindowThatKeepsItsSystemMenu) {
  CGenDialog d(IDD_TOOLWINDOW);
  ASSERT_TRUE(d.Create(IDD_TOOLWINDOW));
  EXPECT_TRUE(d.GetStyle() & WS_SYSMENU);
  d.ShowWindow(SW_SHOW);
  d.Invalidate(TRUE);
  d.UpdateWindow();
  QImage img = d.AfxGrab();
  CRect rc;
  d.GetClientRect(&rc);
  EXPECT_EQ(AfxUnitColor(img, 2, 2), Sys(COLOR_BTNFACE));
  QColor bottom = AfxUnitColor(img, 2, rc.bottom - 1), face = Sys(COLOR_BTNFACE);
  // The top left pixel has the plain face colour, while the last row is darker: the strip is
  // shaded downwards.
  EXPECT_LT(bottom.red(), face.red());   // towards the shadow colour
  d.DestroyWindow();
}

TEST(DialogPainter, ADialogDrawsItsOwnCaptionAndFrameAroundTheSameClientArea) {
  // A plain dialog from the same template gives the client size to compare with. The painter's
  // frame must be added around that area, not cut out of it.
  CDialog bare(IDD_HEADINGS);
  ASSERT_TRUE(bare.Create(IDD_HEADINGS));
  CRect bareClient;
  bare.GetClientRect(&bareClient);
  bare.DestroyWindow();

  CGenDialog d(IDD_HEADINGS);
  ASSERT_TRUE(d.Create(IDD_HEADINGS));
  d.ShowWindow(SW_SHOW);
  CRect client, window;
  d.GetClientRect(&client);
  d.GetWindowRect(&window);
  EXPECT_EQ(client, bareClient);
  const int fx = GetSystemMetrics(SM_CXDLGFRAME), fy = GetSystemMetrics(SM_CYDLGFRAME), cap = GetSystemMetrics(SM_CYCAPTION);
  // The frame counts on both sides, the caption once and only in the height.
  EXPECT_EQ(window.Width(), client.Width() + 2 * fx);
  EXPECT_EQ(window.Height(), client.Height() + 2 * fy + cap);
  CPoint origin(0, 0);
  d.ClientToScreen(&origin);
  EXPECT_EQ(origin, CPoint(window.left + fx, window.top + fy + cap));
  EXPECT_TRUE(d.AfxGetWidget()->windowFlags() & Qt::FramelessWindowHint);

  // Where things are: the caption band, the close button, the client area.
  auto hit = [&](CPoint p) { return (int)d.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)); };
  // The button's rectangle is in screen coordinates, like the window's, and so are the points
  // passed to the hit test.
  const CRect close = d.m_pPainter->CloseButtonRect();
  EXPECT_EQ(close.right, window.right - fx - 2);
  EXPECT_EQ(close.Width(), GetSystemMetrics(SM_CXSIZE) - 2);
  EXPECT_EQ(close.top, window.top + fy + 2);
  EXPECT_EQ(close.Height(), GetSystemMetrics(SM_CYSIZE) - 4);
  // The close button answers HTSYSMENU, not HTCLOSE; code that looks for the button by hit code
  // has to expect that.
  EXPECT_EQ(hit(close.CenterPoint()), HTSYSMENU);
  EXPECT_EQ(hit(CPoint(window.left + 40, window.top + fy + cap / 2)), HTCAPTION);
  EXPECT_EQ(hit(CPoint(window.left + 40, window.top + fy + cap + 5)), HTCLIENT);
  EXPECT_EQ(hit(CPoint(window.left + 1, window.top + 60)), HTBORDER);
  // Five pixels right of the window is outside it, so the answer must not be the caption, although
  // the height would fit.
  EXPECT_EQ(hit(CPoint(window.right + 5, window.top + 5)), HTNOWHERE);

  // The caption shaded towards the caption colour, the button's cross, a
  // raised edge; the client area as it was.
  QImage img = d.AfxGrabWindow();
  // This grab includes caption and frame. Pixel positions below therefore count from the window's
  // corner, not from the client area's.
  ASSERT_EQ(W(img), window.Width());
  // Whether the dialog became the foreground window depends on the platform, so the expected
  // colour is chosen by asking.
  const QColor captionColor = Sys(::GetForegroundWindow() == d.m_hWnd ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  QColor low = AfxUnitColor(img, window.Width() / 3, fy + cap - 1);
  EXPECT_LE(std::abs(low.blue() - captionColor.blue()), 24);
  EXPECT_NE(AfxUnitColor(img, window.Width() / 3, fy + 1), low);
  CRect b = close;
  // Moves the rectangle from screen coordinates to those of the image before searching it for the
  // cross.
  b.OffsetRect(-window.left, -window.top);
  bool cross = false;
  for (int y = b.top; y < b.bottom; ++y)
    for (int x = b.left; x < b.right; ++x) cross = cross || AfxUnitColor(img, x, y) == Sys(COLOR_BTNTEXT);
  EXPECT_TRUE(cross);
  EXPECT_EQ(AfxUnitColor(img, 0, window.Height() / 2), Sys(COLOR_3DLIGHT));
  EXPECT_EQ(AfxUnitColor(img, window.Width() - 1, window.Height() / 2), Sys(COLOR_3DDKSHADOW));
  EXPECT_EQ(AfxUnitColor(img, fx + 2, fy + cap + 2), Sys(COLOR_BTNFACE));
  d.DestroyWindow();

  // A tool window keeps the window system's frame.
  CGenDialog tool(IDD_TOOLWINDOW);
  ASSERT_TRUE(tool.Create(IDD_TOOLWINDOW));
  tool.GetClientRect(&client);
  tool.GetWindowRect(&window);
  // Here the frame belongs to the window system and is not part of the window's rectangle, so both
  // sizes agree.
  EXPECT_EQ(window.Size(), client.Size());
  EXPECT_FALSE(tool.AfxGetWidget()->windowFlags() & Qt::FramelessWindowHint);
  tool.DestroyWindow();
}

TEST(DialogPainter, TheCloseButtonClosesOnlyWhenReleasedOverIt) {
  CClosingDialog d;
  ASSERT_TRUE(d.Create(IDD_HEADINGS));
  d.ShowWindow(SW_SHOW);
  const CRect close = d.m_pPainter->CloseButtonRect();
  // The second point is left of and below the button, well outside it.
  const CPoint on = close.CenterPoint(), off(close.left - 40, close.bottom + 30);
  Press(&d, on);
  EXPECT_TRUE(d.m_pPainter->m_bTracking);
  EXPECT_TRUE(d.m_pPainter->m_bPressed);
  // The capture keeps mouse moves coming to the dialog after the pointer has left the button.
  EXPECT_EQ(CWnd::GetCapture(), &d);
  Move(&d, off);
  // Leaving the button lifts it, but tracking goes on until the release. That is why moving back
  // presses it again.
  EXPECT_FALSE(d.m_pPainter->m_bPressed);
  Release(&d, off);
  EXPECT_FALSE(d.m_pPainter->m_bTracking);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  EXPECT_EQ(d.closes, 0);
  EXPECT_TRUE(d.IsWindowVisible());
  // Off and back on: pressed again, and the release there closes.
  Press(&d, on);
  Move(&d, off);
  Move(&d, on);
  EXPECT_TRUE(d.m_pPainter->m_bPressed);
  Release(&d, on);
  EXPECT_EQ(d.closes, 1);
  EXPECT_FALSE(d.IsWindowVisible());
  d.DestroyWindow();
}

TEST(DialogPainter, TheCaptionMovesTheDialog) {
  if (QGuiApplication::platformName() != "offscreen") GTEST_SKIP() << "the window system moves it itself";
  CGenDialog d(IDD_HEADINGS);
  ASSERT_TRUE(d.Create(IDD_HEADINGS));
  CRect before;
  d.GetWindowRect(&before);
  d.MoveWindow(100, 100, before.Width(), before.Height());
  d.ShowWindow(SW_SHOW);
  d.GetWindowRect(&before);
  // 40 pixels in and 5 below the frame lies in the caption band, away from the close button at the
  // right.
  const CPoint grip(before.left + 40, before.top + GetSystemMetrics(SM_CYDLGFRAME) + 5);
  Press(&d, grip);
  Move(&d, grip + CPoint(30, 20));
  // Offsets count from the point of the press. After (30, 20) and (50, 10) the dialog stands at
  // (50, 10) from its start, not at the sum (80, 30).
  Move(&d, grip + CPoint(50, 10));
  Release(&d, grip + CPoint(50, 10));
  CRect after;
  d.GetWindowRect(&after);
  EXPECT_EQ(after.TopLeft(), before.TopLeft() + CPoint(50, 10));
  EXPECT_EQ(after.Size(), before.Size());
  // Released: the pointer no longer drags it.
  Move(&d, grip + CPoint(90, 90));
  // `before` is reused here for the position after the stray move; it must equal the dropped
  // position.
  d.GetWindowRect(&before);
  EXPECT_EQ(before, after);
  d.DestroyWindow();
}

TEST(DialogPainter, TheCaptionShowsWhetherTheDialogIsActive) {
  CGenDialog first(IDD_HEADINGS), second(IDD_HEADINGS);
  ASSERT_TRUE(first.Create(IDD_HEADINGS));
  ASSERT_TRUE(second.Create(IDD_HEADINGS));
  first.ShowWindow(SW_SHOW);
  second.ShowWindow(SW_SHOW);
  const int fy = GetSystemMetrics(SM_CYDLGFRAME), cap = GetSystemMetrics(SM_CYCAPTION);
  // The colour at the foot of the caption band, under no title.
  auto foot = [&](CGenDialog& d) {
    QImage img = d.AfxGrabWindow();
    return AfxUnitColor(img, W(img) - 40, fy + cap - 1);
  };
  auto near = [](QColor a, QColor b) {
    // The sampled row lies in a shaded band and only comes near the caption colour, so each
    // channel may differ by 24.
    return std::abs(a.red() - b.red()) <= 24 && std::abs(a.green() - b.green()) <= 24 && std::abs(a.blue() - b.blue()) <= 24;
  };
  // The first dialog is activated a second time, so both dialogs are seen gaining and losing the
  // active colour.
  for (CGenDialog* active : {&first, &second, &first}) {
    active->AfxGetWidget()->activateWindow();
    AfxPumpMessages();
    ASSERT_EQ(::GetForegroundWindow(), active->m_hWnd);
    CGenDialog* other = active == &first ? &second : &first;
    EXPECT_TRUE(near(foot(*active), Sys(COLOR_ACTIVECAPTION)));
    EXPECT_TRUE(near(foot(*other), Sys(COLOR_INACTIVECAPTION)));
  }
  second.DestroyWindow();
  first.DestroyWindow();
}
