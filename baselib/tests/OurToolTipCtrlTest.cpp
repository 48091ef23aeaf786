/*
 * Checks that tool tips obey one switch shared by the COurToolTipCtrl objects: ActivateAll turns
 * existing controls on or off and decides how later ones start. GetShownText is the probe; it
 * gives an empty string while the tips are off and the stored text again once they are back on.
 * The switch outlives the controls, so each test sets it to TRUE before creating them and leaves
 * it TRUE.
 */
#include <gtest/gtest.h>

#include "COurToolTipCtrl.h"
#include "KitTestIds.h"

TEST(OurToolTipCtrl, TheSwitchTurnsEveryTipOffAndNewOnesStartOff) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, "TipHost", "host", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
  CButton open, play, stop;
  ASSERT_TRUE(open.Create("Open", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &host, 1));
  ASSERT_TRUE(play.Create("Play", WS_CHILD | WS_VISIBLE, CRect(60, 0, 110, 20), &host, 2));
  ASSERT_TRUE(stop.Create("Stop", WS_CHILD | WS_VISIBLE, CRect(120, 0, 170, 20), &host, 3));
  COurToolTipCtrl::ActivateAll(TRUE);
  COurToolTipCtrl tips;
  ASSERT_TRUE(tips.Create(&host));
  tips.AddTool(&open, IDS_TIP_PROMPT);
  tips.AddTool(&play, IDS_TIP_PLAIN);
  EXPECT_EQ(tips.GetShownText(&open), "Open");            // the part after the line feed
  EXPECT_EQ(tips.GetShownText(&play), "Plays the song");  // no line feed: the whole string
  COurToolTipCtrl::ActivateAll(FALSE);
  EXPECT_FALSE(COurToolTipCtrl::IsActiveAll());
  EXPECT_EQ(tips.GetShownText(&open), "");
  // Created while the switch is off, this control starts inactive but still keeps the text it is
  // given, which shows after ActivateAll(TRUE).
  COurToolTipCtrl later;
  ASSERT_TRUE(later.Create(&host));
  later.AddToolText(&stop, "Stops");
  EXPECT_FALSE(later.IsActive());
  EXPECT_EQ(later.GetShownText(&stop), "");
  COurToolTipCtrl::ActivateAll(TRUE);
  EXPECT_EQ(tips.GetShownText(&open), "Open");
  EXPECT_EQ(later.GetShownText(&stop), "Stops");
  host.DestroyWindow();
}

// A tip given again (as a strip does at each value it shows) replaces that
// control's text alone, and follows the switch like any new one.
TEST(OurToolTipCtrl, ATipGivenAgainReplacesItsOwnTextAndFollowsTheSwitch) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, "TipHost", "host", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
  CButton volume, pan;
  ASSERT_TRUE(volume.Create("Vol", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &host, 1));
  ASSERT_TRUE(pan.Create("Pan", WS_CHILD | WS_VISIBLE, CRect(60, 0, 110, 20), &host, 2));
  COurToolTipCtrl::ActivateAll(TRUE);
  COurToolTipCtrl tips;
  ASSERT_TRUE(tips.Create(&host));
  tips.AddToolText(&volume, "Volume = 100");
  tips.AddToolText(&pan, "Pan = 64");
  tips.DelTool(&volume);
  tips.AddToolText(&volume, "Volume = 90");
  EXPECT_EQ(tips.GetShownText(&volume), "Volume = 90");
  EXPECT_EQ(tips.GetShownText(&pan), "Pan = 64");
  COurToolTipCtrl::ActivateAll(FALSE);
  // Here the text is replaced without a DelTool before it, and while the tips are off; the new
  // text has to be the one that appears when they come back on.
  tips.AddToolText(&pan, "Pan = 30");
  EXPECT_EQ(tips.GetShownText(&pan), "");
  EXPECT_EQ(tips.GetShownText(&volume), "");
  COurToolTipCtrl::ActivateAll(TRUE);
  EXPECT_EQ(tips.GetShownText(&pan), "Pan = 30");
  EXPECT_EQ(tips.GetShownText(&volume), "Volume = 90");
  host.DestroyWindow();
}
