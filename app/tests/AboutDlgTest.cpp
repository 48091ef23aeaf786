/*
 * Tests the About box: its version text, the clicks that bring up the credits, how the credits
 * end, and what is painted. Most tests use a subclass that counts ShowCredits calls instead of
 * running them, so clicks can be checked without waiting; the credits test runs the real method.
 * The click count is shared by all boxes, so the click tests reset it first, or earlier clicks
 * would shift the result.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>

#include <string>

#include "AfxImageCompare.h"

#include "CAboutDlg.h"
#include "CBaseApp.h"
#include "CTarvelinApp.h"
#include "win32/Win32Time.h"

namespace {
class CCountingAbout : public CAboutDlg {
public:
  int shown = 0;
  void ShowCredits() override { ++shown; }
};

// Gives the centre of control 1000 in the dialog's client coordinates, which is what the position
// in a WM_LBUTTONDOWN message is measured in. The dialog must already be created.
CPoint IconCentre(CDialog& d) {
  CRect r;
  d.GetDlgItem(1000)->GetWindowRect(&r);
  d.ScreenToClient(&r);
  return r.CenterPoint();
}
}  // namespace

TEST(AboutDlg, TheVersionUpToItsSecondDot) {
  EXPECT_EQ(CAboutDlg::ShortVersion("2.0.360"), "2.0");
  EXPECT_EQ(CAboutDlg::ShortVersion("2.0"), "2.0");
  EXPECT_EQ(CAboutDlg::ShortVersion("7"), "7");
  CCountingAbout d;
  ASSERT_TRUE(d.Create(CAboutDlg::IDD));
  CString title;
  d.GetDlgItemText(1001, title);
  // The leading space matters: a title ending in 12.0 would fail.
  EXPECT_EQ(title.Right(4), " 2.0");
  EXPECT_FALSE(d.GetDlgItem(1005)->IsWindowVisible());
  d.DestroyWindow();
}

TEST(AboutDlg, CreditsOnEverySecondClickOnTheIconAcrossBoxes) {
  CAboutDlg::ResetCreditsSwitchForTest();
  CCountingAbout a, b;
  ASSERT_TRUE(a.Create(CAboutDlg::IDD));
  ASSERT_TRUE(b.Create(CAboutDlg::IDD));
  CPoint icon = IconCentre(a);
  a.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(icon.x, icon.y));
  EXPECT_EQ(a.shown, 1);
  a.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(icon.x, icon.y));
  EXPECT_EQ(a.shown, 1);
  // The first click showed the credits and the second did not, so the third is due to show them;
  // sending it to the other box proves that the count is not kept per box.
  b.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(icon.x, icon.y));   // the third click, another box
  EXPECT_EQ(b.shown, 1);
  // A click elsewhere counts for the switch but shows nothing.
  a.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
  // This is the fifth click, which would show the credits if it hit the icon, so the unchanged
  // count proves that the position matters too.
  a.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
  EXPECT_EQ(a.shown, 1);
  a.DestroyWindow();
  b.DestroyWindow();
}

TEST(AboutDlg, NoCreditsWhilePlaying) {
  CAboutDlg::ResetCreditsSwitchForTest();
  CTarvelinApp app;
  app.m_bPlaying = TRUE;
  CCountingAbout d;
  ASSERT_TRUE(d.Create(CAboutDlg::IDD));
  CPoint icon = IconCentre(d);
  // Without playing, the first and third of these clicks would show the credits.
  for (int i = 0; i < 3; ++i) d.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(icon.x, icon.y));
  EXPECT_EQ(d.shown, 0);
  // The switch went on counting: the fourth click, playing stopped, shows nothing, the fifth shows them.
  app.m_bPlaying = FALSE;
  d.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(icon.x, icon.y));
  EXPECT_EQ(d.shown, 0);
  d.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(icon.x, icon.y));
  EXPECT_EQ(d.shown, 1);
  d.DestroyWindow();
}

// The credits end at a click or once 5000 ms have passed on the layer's
// clock, asleep in between.
TEST(AboutDlg, TheCreditsEndAtAClickOrAfterFiveSeconds) {
  // Static, so that the timer lambdas below can reach the clock without capturing it.
  static CSteppedClock* s_clock;
  CAboutDlg d;
  ASSERT_TRUE(d.Create(CAboutDlg::IDD));
  QElapsedTimer real;
  // ShowCredits does not return until the credits end, so the click has to be scheduled from this
  // hook and arrives while the call is still running. The lambda keeps the window handle rather
  // than the CWnd pointer.
  CAboutDlg::SetCreditsShownHookForTest([](CWnd* credits) {
    HWND h = credits->m_hWnd;
    QTimer::singleShot(20, [h] { ::SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)); });
  });
  real.start();
  d.ShowCredits();
  // Less than 5000 ms of real time, so the click ended the credits and not the time limit.
  EXPECT_LT(real.elapsed(), 4000);
  CSteppedClock clock;
  SetMonotonicClock(&clock);
  s_clock = &clock;
  CAboutDlg::SetCreditsShownHookForTest([](CWnd*) {
    // The stepped clock stands at 4999 ms from about 20 ms of real time and reaches 5000 at about
    // 200. A return before 150 would mean the credits closed a millisecond early.
    QTimer::singleShot(20, [] { s_clock->AdvanceMs(4999); });
    QTimer::singleShot(200, [] { s_clock->AdvanceMs(1); });
  });
  real.restart();
  d.ShowCredits();
  EXPECT_GE(real.elapsed(), 150) << "not before the last millisecond";
  EXPECT_LT(real.elapsed(), 4000) << "on the layer's clock";
  CAboutDlg::SetCreditsShownHookForTest(nullptr);
  // The system clock must be back before the local one goes out of scope, or later code would use
  // a dead object.
  SetMonotonicClock(nullptr);
  d.DestroyWindow();
}

// Against its reference; run again at QT_SCALE_FACTOR=2 (the test
// AboutAtScale2) against the "@2x" one.
TEST(AboutDlg, ScreenshotMatchesTheReference) {
  CCountingAbout d;
  ASSERT_TRUE(d.Create(CAboutDlg::IDD));
  d.ShowWindow(SW_SHOW);
  d.Invalidate(TRUE);
  d.UpdateWindow();
  const bool doubled = qApp && qApp->devicePixelRatio() > 1.5;
  const QImage img = d.AfxGrab();
  EXPECT_EQ(AfxCompareWithReference(img, std::string(FM_TEST_DATA_DIR) + (doubled ? "/about@2x.png" : "/about.png"), 16, 60),
            "");
  // The banner and the icon pixel for pixel: at twice the scale their own
  // drawings at that size.
  EXPECT_TRUE(AfxImageShows(img, AfxLoadPictureForScreen(FM_TEST_DATA_DIR "/../../res/banner")));
  const QImage icon = AfxLoadPictureForScreen(FM_TEST_DATA_DIR "/../../res/fretmora-32");
  // An eighth is cut from each side, so an icon 32 pixels wide is compared by its inner 24 by 24.
  const int edge = icon.width() / 8;   // under the picture frame's edge
  EXPECT_TRUE(AfxImageShows(img, icon.copy(edge, edge, icon.width() - 2 * edge, icon.height() - 2 * edge)));
  d.DestroyWindow();
}

TEST(AboutDlg, TheBackgroundIsWhiteAboveTheBannerAndShadedBelow) {
  CCountingAbout d;
  ASSERT_TRUE(d.Create(CAboutDlg::IDD));
  d.ShowWindow(SW_SHOW);
  d.Invalidate(TRUE);
  d.UpdateWindow();
  QImage img = d.AfxGrab();
  CRect rc;
  d.GetClientRect(&rc);
  EXPECT_EQ(AfxUnitColor(img, 2, 2), QColor(255, 255, 255));
  QColor bottom = AfxUnitColor(img, 2, rc.bottom - 2);
  // The shade is only bounded, not matched exactly: little red and much blue.
  EXPECT_LT(bottom.red(), 160);
  EXPECT_GT(bottom.blue(), 180);
  d.DestroyWindow();
}
