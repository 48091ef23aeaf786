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
