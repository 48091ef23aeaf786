// Finishing a recording takes the audio engine's takes too: the clips the
// driver recorded join the recorded clips of the MIDI takes.
#include <gtest/gtest.h>

#include "AudLibrary.h"
#include "CAudEvent.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "SeqRecord.h"
#include "StandInSongEngine.h"
#include "TestEnv.h"
#include "lib/FxTestLog.h"

namespace {

TEST(AudioTakes, FinishingARecordingTakesTheDriversTakes) {
  fmtest::ClearSettingsDir();
  ASSERT_EQ(AudOpen("FmFxTestDriver", FALSE, 0x7FFFFFFF), 0);
  CFxTestLog* log = FxTestDriverLog();
  ASSERT_NE(log, nullptr);
  CStandInSongEngine engine;
  CSeq* song = CSeq::Create();
  ASSERT_NE(song->m_pAudBridge, nullptr);
  CTrack* t = nullptr;
  song->FindOrCreateTrack(4, &t, TRUE);
  t->SetRecordInput(0);
  t->SetRecordArm(TRUE);
  // The discarding pass runs first, while the track is still empty, so its clip count of 0 shows
  // that the discarded take left nothing behind.
  for (BOOL discard : {TRUE, FALSE}) {
    SCOPED_TRACE(discard ? "discarded" : "kept");
    // Empties the list of recorded clips, so the sizes checked below count this pass alone.
    SeqForgetRecordedClips();
    CAudEvent* e = CAudEvent::Create();
    e->InsertSilence(0, 100);
    log->nInputs = 1;
    // One take on input 0, the input track 4 is armed to record from; that match is what brings
    // the clip to this track.
    log->recorded.assign(1, {{0, e}});
    SeqFinishRecording(song, 0, discard);
    EXPECT_TRUE(log->recorded[0].empty()) << "the driver's take was collected";
    const std::vector<CStream*>& recorded = *SeqGetRecordedClips();
    if (discard) {
      EXPECT_TRUE(recorded.empty());
      EXPECT_EQ(t->GetClipCount(), 0);
    } else {
      ASSERT_EQ(recorded.size(), 1u);
      EXPECT_EQ(recorded[0]->GetTrack(), t);
      EXPECT_EQ(recorded[0]->GetAudioCount(), 1);
    }
  }
  // The list holds plain pointers to clips on the song's track, so it is emptied before the song
  // goes.
  SeqForgetRecordedClips();
  log->nInputs = 0;
  CSeq::Destroy(song);
  while (AudGetFileSys()) AudClose();
}

}  // namespace
