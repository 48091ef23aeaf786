// A song on the audio clock, end to end: the engine opened with the timing
// core, the audio engine and the shipped driver's virtual wave card, a song
// with an audio track and a MIDI track, the clock stepped a millisecond at a
// time. The audio timer manager leads; MIDI reaches the capture device at
// the times its ticks have as samples while the audio plays.
#include <gtest/gtest.h>

#include "CAudEvent.h"
#include "CAudTransport.h"
#include "CAudioTimerManager.h"
#include "ISeqAudTransport.h"
#include "PlayTestSupport.h"

namespace {

using namespace playtest;

class AudioClockPlay : public PlayTest {
 protected:
  // A clip of silence on audio track 1 long enough to play through.
  void AddAudio(LONG lSamples) {
    CTrack* t = nullptr;
    song->FindOrCreateTrack(1, &t, TRUE);
    t->SetPort(-1);
    CStream* c = CStream::Create(t, 1, TRUE);
    CEvent w;
    w.Init(CEvent::Audio, 0);
    ASSERT_NE(w.GetAudEvent(), nullptr);
    ASSERT_TRUE(w.GetAudEvent()->InsertSilence(0, lSamples));
    ASSERT_TRUE(c->InsertEvent(0, w));
  }
};

TEST_F(AudioClockPlay, MidiFollowsTheWaveCardsPosition) {
  ASSERT_NE(SeqGetAudTransport(), nullptr);
  ASSERT_TRUE(SeqGetAudTransport()->IsHardwareInstalled()) << "the virtual wave card";
  ASSERT_TRUE(song->SetTimebase(120));
  AddAudio(44100 * 6);
  CStream* c = Clip(Track(2, 0));
  Add(c, Note(0, 0, 60, 90, 60));
  Add(c, Note(480, 0, 62, 90, 60));   // four quarters at 120 BPM: 2 s, sample 88200
  Add(c, Note(960, 0, 64, 90, 60));   // 4 s, sample 176400
  song->m_eClock = CSeq::ClockAudio;
  ASSERT_TRUE(Start());
  EXPECT_EQ(CAudTransport::GetPlayDocument(), song->m_pAudDoc);
  auto* tm = dynamic_cast<CAudioTimerManager*>(g_SeqEngine.pTimerManager);
  ASSERT_NE(tm, nullptr) << "the audio clock leads a song with audio";
  EXPECT_TRUE(tm->IsAudioActive());
  Run(1000);
  EXPECT_TRUE(CAudTransport::IsPlayingAudio()) << "the song's audio plays to the wave card";
  EXPECT_GT(CAudTransport::GetPosition(), 0);
  Run(3300);
  std::vector<Msg> got = Captured();
  std::vector<DWORD> at;
  for (const Msg& m : got)
    if (IsOn(m.msg)) at.push_back(m.ms);
  ASSERT_EQ(at.size(), 3u);
  // Within an advise period (512 frames, 11.6 ms) of the samples' times and
  // the device's start-up, measured from the first note.
  EXPECT_NEAR((double)(at[1] - at[0]), 2000.0, 25.0);
  EXPECT_NEAR((double)(at[2] - at[0]), 4000.0, 25.0);
  EXPECT_TRUE(CAudTransport::IsPlayingAudio());
}

}  // namespace
