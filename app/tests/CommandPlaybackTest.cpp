// A command committed while the engine plays the song to the capture
// device: the swap stops and restarts playback, the change sounds from the
// restart, and no note is left sounding.
#include <map>

#include "PlayTestSupport.h"
#include "UndoTestSupport.h"

using playtest::IsOff;
using playtest::IsOn;
using playtest::PlayTest;

TEST_F(PlayTest, ACommitWhilePlayingSoundsFromTheRestartAndLeavesNoNoteHanging) {
  CStream* c = Clip(Track(1, 0));
  for (LONG t = 0; t < 1920; t += 120) playtest::Add(c, playtest::Note(t, 0, 60, 90, 100));
  undotest::CTestDoc doc(song);
  doc.GetSelection()->SelectStream(c);
  ASSERT_TRUE(Start());
  Run(1050);  // three notes have sounded
  ASSERT_TRUE(doc.DoCommand(new undotest::CTransposeCmd));
  EXPECT_TRUE(SeqIsPlaying());
  ASSERT_TRUE(Run(9000));
  std::vector<Msg> got = Captured();
  std::map<DWORD, int> sounding;
  int before = 0, after = 0;
  bool sawTransposed = false;
  for (const Msg& m : got) {
    DWORD key = (m.msg >> 8) & 0x7F;
    if (IsOn(m.msg)) {
      sounding[key]++;
      if (key == 62) {
        after++;
        sawTransposed = true;
      } else {
        // Once the change sounds, the old pitch never comes back.
        EXPECT_FALSE(sawTransposed) << "an old note after the restart";
        before++;
      }
    } else if (IsOff(m.msg) && sounding[key] > 0) {
      sounding[key]--;
    }
  }
  for (auto& [k, n] : sounding) EXPECT_EQ(n, 0) << "note " << k << " still sounds";
  // 120 ticks a beat at 120 BPM: ticks 0, 120 and 240 sounded before the
  // commit, the other thirteen after the restart, transposed.
  EXPECT_EQ(before, 3);
  EXPECT_EQ(after, 13);
  // Undo while stopped gives the old pitch back.
  ASSERT_TRUE(doc.m_history.Undo());
  EXPECT_EQ(c->GetEventRef(0)->GetKey(), 60);
}
