// Mixdown Audio's choices: the proposed destination leaves two free tracks
// for every output mixed (no mix lands in a track the song has), and a new
// track's pan puts a pair hard left and right and a lone channel in the
// middle.
#include <gtest/gtest.h>

#include <set>

#include "CCmdAudMixdown.h"
#include "CMixdownDlg.h"
#include "CTrack.h"
#include "UndoTestSupport.h"

TEST(AudioMixdownRules, TheProposalLeavesTwoFreeTracksPerOutput) {
  struct Case {
    std::set<int> tracks;
    int outputs;
    int proposed;
  } cases[] = {
      {{}, 1, 0},
      {{0, 1}, 1, 2},          // shown as "3"
      {{0, 2}, 1, 3},
      {{0, 1, 3}, 2, 4},       // 2 alone is no room for four channels
      {{0, 3}, 2, 4},
      {{1}, 2, 2},
      {{0, 1, 2, 3}, 1, 4},
  };
  for (const Case& c : cases) {
    undotest::CTestDoc doc;
    for (int t : c.tracks) ASSERT_TRUE(CTrack::Create(doc.m_pSeq, t));
    EXPECT_EQ(CMixdownDlg::ProposeDestination(doc.m_pSeq, c.outputs), c.proposed)
        << c.tracks.size() << " tracks, " << c.outputs << " outputs";
  }
  // Nothing fits at the end of the list.
  undotest::CTestDoc full;
  for (int t = 0; t < 256; t += 2) ASSERT_TRUE(CTrack::Create(full.m_pSeq, t));
  EXPECT_EQ(CMixdownDlg::ProposeDestination(full.m_pSeq, 1), -1);
}

TEST(AudioMixdownRules, ALoneChannelIsPannedToTheMiddle) {
  struct Case {
    int channel, withAudio, pan;
  } cases[] = {{0, 2, 0}, {1, 2, 127}, {0, 1, 64}, {1, 1, 64}};
  for (const Case& c : cases)
    EXPECT_EQ(CCmdAudMixdown::PanFor(c.channel, c.withAudio), c.pan) << c.channel << " of " << c.withAudio;
}
