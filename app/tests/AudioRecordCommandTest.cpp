// The Record command with audio, end to end: the program's transport over
// the real engine and wave-device driver records a virtual card's input,
// fed known frames, into a take that becomes a clip of the armed track.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "CAudEvent.h"
#include "CEvent.h"
#include "../../Aud/tests/ClipTestSupport.h"
#include "TransportTestSupport.h"
#include "mme/MmWaveDevices.h"
#include "win32/Win32Profile.h"
#include "win32/Win32Settings.h"

namespace {

// Frame i of the fed input, left channel: never silent.
int16_t Fed(int i) { return (int16_t)(1 + (i * 13) % 30000); }

std::vector<BYTE> FedBytes(int frames) {
  std::vector<BYTE> b((size_t)frames * 4, 0);
  for (int i = 0; i < frames; i++) {
    const int16_t v = Fed(i);
    std::memcpy(&b[(size_t)i * 4], &v, 2);
  }
  return b;
}

class AudioRecordCommandTest : public transporttest::CardTransportTest {};

TEST_F(AudioRecordCommandTest, TheRecordCommandRecordsTheInputIntoAClipOfTheArmedTrack) {
  FmWaveFeedInput(0, FedBytes(4 * 44100));
  CTrack* t = song->GetTrack(1);
  t->SetRecordInput(0);   // the first card's left channel
  t->SetRecordArm(TRUE);
  Command(ID_TRANSPORT_RECORD);
  ASSERT_TRUE(app->m_bPlaying);
  RunPaced(1500);
  Command(ID_TRANSPORT_STOP);
  ASSERT_FALSE(app->m_bPlaying);
  std::vector<CStream*> clips = Clips(1);
  ASSERT_EQ(clips.size(), 1u) << "one take";
  ASSERT_EQ(clips[0]->GetAudioCount(), 1);
  const CEvent* w = clips[0]->GetEventRef(0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(clips[0]->GetStart() + (LONG)w->GetTime(), 0) << "recorded from the song's start";
  CAudEvent* e = w->GetAudEvent();
  ASSERT_NE(e, nullptr);
  const LONG n = e->GetDuration();
  EXPECT_GT(n, 20000) << "most of the time recorded";
  std::vector<int> got = cliptest::Samples16(e);
  ASSERT_EQ((LONG)got.size(), n);
  for (LONG i = 0; i < n; i++) ASSERT_EQ(got[(size_t)i], Fed((int)i)) << "frame " << i;
  // The engine plays the take where it was recorded, and the recording is
  // one step to undo.
  EXPECT_EQ(UndoNames(), (std::vector<std::string>{"Recording"}));
  ASSERT_TRUE(doc->GetUndoHistory().Undo());
  EXPECT_TRUE(Clips(1).empty());
}

TEST_F(AudioRecordCommandTest, AnAutoPunchRecordsOnlyThePunchRangeOfTheInput) {
  FmWaveFeedInput(0, FedBytes(5 * 44100));
  CTrack* t = song->GetTrack(1);
  t->SetRecordInput(0);
  t->SetRecordArm(TRUE);
  // Ticks 240 to 479 at 120 BPM and 120 ticks a quarter: samples 44,100 to 88,199.
  song->m_bRecAutoPunch = TRUE;
  song->m_nPunchIn = 240;
  song->m_nPunchOut = 479;
  Command(ID_TRANSPORT_RECORD);
  ASSERT_TRUE(app->m_bPlaying);
  RunPaced(2600);
  Command(ID_TRANSPORT_RECORD);   // with auto punch: stops
  ASSERT_FALSE(app->m_bPlaying);
  std::vector<CStream*> clips = Clips(1);
  ASSERT_EQ(clips.size(), 1u);
  const CEvent* w = clips[0]->GetEventRef(0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(clips[0]->GetStart() + (LONG)w->GetTime(), 240);
  CAudEvent* e = w->GetAudEvent();
  ASSERT_EQ(e->GetDuration(), 44100);
  std::vector<int> got = cliptest::Samples16(e);
  for (int i = 0; i < 44100; i++) ASSERT_EQ(got[(size_t)i], Fed(44100 + i)) << "frame " << i;
}

}  // namespace
