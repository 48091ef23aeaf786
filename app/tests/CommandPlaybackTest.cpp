// A command committed while the engine plays the song to the capture
// device: the swap stops and restarts playback, the change sounds from the
// restart, and no note is left sounding.
#include <map>

#include "AuditionHooks.h"
#include "PlayTestSupport.h"
#include "SteppedAuditionTransport.h"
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

TEST_F(PlayTest, AnAuditionLoopsTheChangedRangeOnTheSelectedTrackOnly) {
  CStream* c = Clip(Track(1, 0));
  CStream* other = Clip(Track(2, 1));
  for (LONG t = 0; t < 3840; t += 120) {
    playtest::Add(c, playtest::Note(t, 0, 60, 90, 100));
    playtest::Add(other, playtest::Note(t, 1, 50, 90, 100));
  }
  undotest::CTestDoc doc(song);
  CTrkEvtSelection* sel = doc.GetSelection();
  sel->SelectTrack(1, TRUE);
  sel->SetTimeRange(0, 3839);  // longer than the three seconds
  CSteppedTransport transport(&m_clock, 7000);
  CCommand::SetAuditionTransport(&transport);
  FmCaptureTake();
  m_t0 = timeGetTime();
  undotest::CTransposeCmd cmd;
  ASSERT_TRUE(cmd.Audition(nullptr, nullptr, &doc));
  CCommand::SetAuditionTransport(nullptr);
  std::vector<Msg> got = Captured();
  // Three seconds at 120 BPM and 120 ticks a beat: ticks 0..720, played
  // over and over for seven seconds, transposed, and only the selected
  // track's channel.
  EXPECT_EQ(transport.m_loop.nStart, 0);
  EXPECT_EQ(transport.m_loop.nEnd, 720);
  int ons = 0;
  std::map<DWORD, int> sounding;
  for (const Msg& m : got) {
    if (IsOn(m.msg)) {
      ons++;
      EXPECT_EQ(m.msg & 0x0F, 0u) << "the unselected track sounds";
      EXPECT_EQ((m.msg >> 8) & 0x7F, 62u);
      sounding[m.msg & 0xFF0F]++;
    } else if (IsOff(m.msg) && sounding[m.msg & 0xFF0F] > 0) {
      sounding[m.msg & 0xFF0F]--;
    }
  }
  for (auto& [k, n] : sounding) EXPECT_EQ(n, 0) << "note " << k << " still sounds";
  EXPECT_GT(ons, 13);  // more than one pass of six or seven notes
  EXPECT_EQ(c->GetEventRef(0)->GetKey(), 60);
  EXPECT_FALSE(song->GetTrack(2)->m_bMute);
  EXPECT_EQ(doc.m_history.GetSize(), 0);
}
