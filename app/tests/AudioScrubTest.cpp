// The audio view's Scrub tool through the real engine on the driver's
// virtual card: which lanes sound from the ruler and from the lanes, the
// switch at the pane's top edge, and the shown tracks' mute and archive
// states given back after every scrub.
#include "AudioScrubTestSupport.h"
#include "TestEnv.h"

using audscrubtest::AudioScrubTest;

TEST_F(AudioScrubTest, TheRulerSoundsEveryLaneTheLanesOnlyTheOneUnderThePointer) {
  FM_NEED(fmtest::HaveProgram("sox"), "sox (package sox)");
  ScrubTheTwoLanes();
}

TEST_F(AudioScrubTest, AViewClosedWhileItScrubsGivesTheTracksBack) {
  FM_NEED(fmtest::HaveProgram("sox"), "sox (package sox)");
  CAudioView* v = OpenScrub();
  ASSERT_NE(v, nullptr);
  CTrack* t1 = song->GetTrack(1);
  Press(CAudioView::PaneLanes, 300, LaneY(1));
  ASSERT_TRUE(static_cast<CAudioToolScrub*>(v->m_pTool.get())->IsScrubbing());
  EXPECT_TRUE(t1->m_bMute) << "muted while the scrub plays the other lane";
  v->GetParentFrame()->DestroyWindow();
  AfxPumpMessages();
  m_audio = nullptr;
  EXPECT_FALSE(t1->m_bMute);
  EXPECT_EQ(CAudTransport::GetPlayDocument(), song->m_pAudDoc);
  EXPECT_EQ(t1->GetAudTrack()->GetDocument(), song->m_pAudDoc);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
}
