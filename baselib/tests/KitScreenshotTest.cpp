// The kit's looks against reference pictures: a painted dialog with its
// caption, close button and a heading, and the flat bar with a normal, a hot, a checked and a disabled
// button. Run again with QT_SCALE_FACTOR=2 (the test KitScreenshotsAtScale2),
// each against its "@2x" reference.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QWidget>

#include <string>

#include "AfxImageCompare.h"
#include "CFlatBar.h"
#include "CGenDialog.h"
#include "KitTestIds.h"

namespace {
std::string Reference(const char* name) {
  const bool doubled = qApp && qApp->devicePixelRatio() > 1.5;
  return std::string(FM_TEST_DATA_DIR "/") + name + (doubled ? "@2x.png" : ".png");
}
}  // namespace

TEST(KitScreenshot, APaintedDialogWithAHeading) {
  CGenDialog d(IDD_HEADINGS);
  ASSERT_TRUE(d.Create(IDD_HEADINGS));
  d.ShowWindow(SW_SHOW);
  // The caption of the active window.
  d.AfxGetWidget()->activateWindow();
  AfxPumpMessages();
  ASSERT_EQ(::GetForegroundWindow(), d.m_hWnd);
  d.Invalidate(TRUE);
  d.UpdateWindow();
  EXPECT_EQ(AfxCompareWithReference(d.AfxGrabWindow(), Reference("headings_dialog"), 16, 40), "");
  d.DestroyWindow();
}

TEST(KitScreenshot, TheFlatBarNormalHotCheckedAndDisabled) {
  CFlatBar::SetComCtlVersionProbeForTest(nullptr);
  CFrameWnd frame;
  ASSERT_TRUE(frame.Create(nullptr, "Bar", WS_OVERLAPPEDWINDOW, RECT{0, 0, 400, 200}));
  CFlatBar bar;
  ASSERT_TRUE(bar.CreateEx(&frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER));
  ASSERT_TRUE(bar.LoadBitmap(IDB_KITBAR));
  UINT ids[] = {100, ID_SEPARATOR, 101, 102, 103};
  bar.SetButtons(ids, 5);
  bar.SetSizes(CSize(23, 22), CSize(16, 15));
  bar.MoveWindow(0, 0, 200, 30);
  frame.ShowWindow(SW_SHOW);
  bar.StoreButtonStyle(3, TBBS_CHECKED | TBBS_CHECKBOX);
  bar.StoreButtonStyle(4, TBBS_DISABLED);
  // Button 101 hot.
  CRect hot;
  bar.GetItemRect(2, &hot);
  CPoint p = hot.CenterPoint(), s = p;
  bar.ClientToScreen(&s);
  SetCursorPos(s.x, s.y);
  bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
  bar.Invalidate(TRUE);
  bar.UpdateWindow();
  EXPECT_EQ(AfxCompareWithReference(bar.AfxGrab(), Reference("flat_bar"), 16, 20), "");
  SetCursorPos(-100, -100);
}
