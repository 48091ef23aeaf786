// A command run while the engine records: recording is left for the
// command and taken up again, and the take goes on.
#include "RecordTestSupport.h"
#include "SeqEngine.h"
#include "UndoTestSupport.h"

using recordtest::RecordTest;

TEST_F(RecordTest, ACommandDuringRecordingLeavesItAndTheTakeGoesOn) {
  CTrack* other = Track(2, 1);
  CStream* c = Clip(other);
  playtest::Add(c, playtest::Note(0, 1, 50, 90, 100));
  undotest::CTestDoc doc(song);
  doc.GetSelection()->SelectStream(c);
  ASSERT_TRUE(StartRecording());
  RunToTick(100);
  Send(0x643C90);  // note 60 on
  RunToTick(150);
  Send(0x403C80);
  Run(5);
  Drain();
  ASSERT_TRUE(doc.DoCommand(new undotest::CTransposeCmd));
  EXPECT_TRUE(g_SeqEngine.bRecording);
  EXPECT_TRUE(SeqIsPlaying());
  EXPECT_EQ(c->GetEventRef(0)->GetKey(), 52);
  RunToTick(400);
  Send(0x644090);  // note 64 on
  RunToTick(450);
  Send(0x404080);
  Run(5);
  Drain();
  ASSERT_TRUE(SeqStopPlay(FALSE));
  std::vector<int> keys;
  for (CStream* clip : Clips())
    for (const CEvent& e : Events(clip))
      if (e.GetType() == CEvent::Note) keys.push_back(e.GetKey());
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<int>{60, 64}));
}
