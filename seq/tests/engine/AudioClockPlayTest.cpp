// A song on the audio clock, end to end: the engine opened with the timing
// core, the audio engine and the shipped driver's virtual wave card, a song
// with an audio track and a MIDI track, the clock stepped a millisecond at a
// time. The wave card's completions tell the engine the audio position
// (the audio timer manager's OnNewTime); MIDI leaves at the samples its
// ticks have, measured in frames the card played.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudTransport.h"
#include "CAudioTimerManager.h"
#include "CRegion.h"
#include "ISeqAudTransport.h"
#include "PlayTestSupport.h"
#include "TestEnv.h"
#include "mme/MmWaveDevices.h"
#include "../../../Aud/tests/WaveTestSupport.h"

namespace {

using namespace playtest;

constexpr LONG kRate = 44100;

// A case: the cards' clocks run this many millionths fast against the clock
// the timing core counts by (MIDI must follow the audio, not its own clock),
// and the driver takes the position from the card's own position (pumped by
// the renderer) or from its buffers' completions.
struct CClockCase {
  int ppm;
  bool deviceTiming;
};

class AudioClockPlay : public PlayTest, public ::testing::WithParamInterface<CClockCase> {
 protected:
  void BeforeOpen() override {
    std::vector<FmWaveVirtualCard> cards = FmWaveDefaultVirtualCards();
    for (FmWaveVirtualCard& c : cards) c.clockPpm = GetParam().ppm;
    ASSERT_TRUE(FmWaveSetVirtualCards(cards));
    WritePrivateProfileString("Wave", "AltTiming", GetParam().deviceTiming ? "1" : "0", "Sonadrive.INI");
    // The two virtual cards alone (a JACK server's output is left out), at
    // 44.1 kHz stereo.
    for (UINT i = 0; i < waveOutGetNumDevs(); i++)
      WritePrivateProfileString("DriverMap", ("UseWaveOut" + std::to_string(i + 1)).c_str(),
                                (int)i == FmWaveVirtualOutId(0) || (int)i == FmWaveVirtualOutId(1) ? "1" : "0",
                                "Sonadrive.INI");
    WritePrivateProfileString("Wave", "Fs", "2", "Sonadrive.INI");
    // The cards profiled: a buffer is heard as it completes (no DMA buffer
    // behind it), where an unprofiled card is taken to lag a DMA buffer.
    for (size_t card : {0, 1}) {
      WAVEOUTCAPS caps{};
      ASSERT_EQ(waveOutGetDevCaps((UINT)FmWaveVirtualOutId(card), &caps, sizeof caps), (MMRESULT)MMSYSERR_NOERROR);
      char section[64];
      snprintf(section, sizeof section, "%u.%u.%04x", (unsigned)caps.wMid, (unsigned)caps.wPid,
               (unsigned)caps.vDriverVersion);
      WritePrivateProfileString(section, "2", "8192 2 0 1 8192 2 0 1 0 0", "Sonadrive.INI");
    }
  }
  void TearDown() override {
    PlayTest::TearDown();
    FmWaveSetVirtualCards(FmWaveDefaultVirtualCards());
  }

  // A clip on audio track 1: silence with a click at each of the samples.
  void AddAudio(LONG lSamples, const std::vector<LONG>& clicks) {
    std::vector<int> v((size_t)lSamples, 0);
    for (LONG c : clicks) v[(size_t)c] = 20000;
    std::string path = wavetest::MonoWave(fmtest::MakeTempDir("audioclock") + "/clicks.wav", v);
    CTrack* t = nullptr;
    song->FindOrCreateTrack(1, &t, TRUE);
    t->SetPort(-1);
    CStream* c = CStream::Create(t, 1, TRUE);
    CEvent w;
    w.Init(CEvent::Audio, 0);
    CAudEvent* a = w.GetAudEvent();
    ASSERT_NE(a, nullptr);
    CRegion r;
    ASSERT_TRUE(r.Init(song->m_pAudDoc, path.c_str()));
    ASSERT_TRUE(a->GetImp()->PasteRegion(r, 0));
    ASSERT_TRUE(c->InsertEvent(0, w));
  }

  // Steps as Run does, keeping what the cards played (the song's audio goes
  // to one of them) and how many frames after each millisecond.
  void RunPlayed(DWORD ms) {
    for (DWORD i = 1; i <= ms; i++) {
      m_clock.AdvanceMs(1);
      if (!SeqPumpTimerManager()) SeqGetPlayThreadRecord()->bEndOfPlay = TRUE;
      if (i % 10 == 0) SeqPollTransport();
      for (size_t card : {0, 1}) {
        std::vector<BYTE> b = FmWaveTakeOutput(card);
        m_played.insert(m_played.end(), b.begin(), b.end());
      }
      m_framesAt.push_back(m_played.size() / 4);
    }
  }
  // The frames played when the message left (ms after the start).
  LONG FramesAt(DWORD ms) const {
    return ms == 0 || m_framesAt.empty() ? 0 : (LONG)m_framesAt[std::min<size_t>(ms, m_framesAt.size()) - 1];
  }
  // The played frames whose left sample stands out of the silence.
  std::vector<LONG> Clicks() const {
    std::vector<LONG> at;
    for (size_t f = 0; f + 1 < m_played.size() / 4; f++) {
      int16_t s = (int16_t)(m_played[4 * f] | m_played[4 * f + 1] << 8);
      if (std::abs(s) > 1000) at.push_back((LONG)f);
    }
    return at;
  }

  std::vector<BYTE> m_played;
  std::vector<size_t> m_framesAt;
};

TEST_P(AudioClockPlay, MidiLeavesAtTheSamplesOfItsTicks) {
  ASSERT_NE(SeqGetAudTransport(), nullptr);
  ASSERT_TRUE(SeqGetAudTransport()->IsHardwareInstalled()) << "the virtual wave card";
  ASSERT_TRUE(song->SetTimebase(120));
  const std::vector<LONG> ticks = {480, 960};   // 120 BPM, 120 per quarter: 2 s and 4 s
  std::vector<LONG> samples;
  for (LONG t : ticks) samples.push_back(song->GetTempoMap()->TicksToSamples(t, kRate));
  ASSERT_EQ(samples[0], 88200);
  AddAudio(kRate * 6, samples);
  CStream* c = Clip(Track(2, 0));
  for (LONG t : ticks) Add(c, Note(t, 0, 60, 90, 60));
  song->m_eClock = CSeq::ClockAudio;
  const unsigned underruns = FmWaveUnderrunCount();
  ASSERT_TRUE(Start());
  EXPECT_EQ(CAudTransport::GetPlayDocument(), song->m_pAudDoc);
  auto* tm = dynamic_cast<CAudioTimerManager*>(g_SeqEngine.pTimerManager);
  ASSERT_NE(tm, nullptr) << "the audio clock leads a song with audio";
  RunPlayed(4700);
  EXPECT_TRUE(CAudTransport::IsPlayingAudio());
  EXPECT_GT(tm->GetLastSampleTime(), 4 * kRate) << "the card told the engine its position";
  EXPECT_EQ(FmWaveUnderrunCount(), underruns) << "the card never ran dry: its frames are the song's samples";

  // The audio: each click is played at its own sample.
  EXPECT_EQ(Clicks(), samples);
  // The MIDI: each note-on leaves at the sample of its tick, to the timing
  // core's period (2 ms) and the step (1 ms).
  std::vector<LONG> at;
  for (const Msg& m : Captured())
    if (IsOn(m.msg)) at.push_back(FramesAt(m.ms));
  ASSERT_EQ(at.size(), ticks.size());
  for (size_t i = 0; i < at.size(); i++) EXPECT_NEAR(at[i], samples[i], 3 * kRate / 1000) << "tick " << ticks[i];
}

// The song loops over [1 s, 2 s): the card's loop jumps bring the audio back
// to the loop's start and the MIDI with it, the controller before the loop
// chased at every pass, each pass's note at the frame its click is played.
TEST_P(AudioClockPlay, ALoopJumpOfTheCardBringsMidiBackWithChase) {
  ASSERT_TRUE(song->SetTimebase(120));
  const LONG from = 240, thru = 480, tick = 360;   // 1 s, 2 s, 1.5 s
  const LONG sample = song->GetTempoMap()->TicksToSamples(tick, kRate);
  AddAudio(kRate * 6, {sample});
  CStream* c = Clip(Track(2, 0));
  Add(c, Ctrl(100, 0, 7, 77));   // before the loop: chased at each pass
  Add(c, Note(tick, 0, 60, 90, 20));
  Add(c, Note(600, 0, 72, 90, 20));   // after the loop: never played
  song->m_MidiOut.bChase = TRUE;
  song->m_Shuttle.bStopAtEnd = TRUE;
  song->m_Shuttle.bLoop = TRUE;
  song->m_Shuttle.nStart = from;
  song->m_Shuttle.nEnd = thru;
  song->m_eClock = CSeq::ClockAudio;
  const unsigned underruns = FmWaveUnderrunCount();
  ASSERT_TRUE(Start());
  ASSERT_NE(dynamic_cast<CAudioTimerManager*>(g_SeqEngine.pTimerManager), nullptr);
  RunPlayed(4700);   // the first pass and three loop passes
  EXPECT_EQ(FmWaveUnderrunCount(), underruns);

  // The audio: the click once a pass, a loop's length apart.
  const LONG loop = song->GetTempoMap()->TicksToSamples(thru, kRate) - song->GetTempoMap()->TicksToSamples(from, kRate);
  const std::vector<LONG> clicks = Clicks();
  ASSERT_EQ(clicks.size(), 4u);
  for (size_t i = 0; i < clicks.size(); i++) EXPECT_EQ(clicks[i], sample + (LONG)i * loop) << "pass " << i;
  // The MIDI: each pass's note where its click is; the controller sent again
  // before each pass after the first (the chase at the loop's start).
  std::vector<LONG> notes;
  int chased = 0;
  for (const Msg& m : Captured()) {
    if (IsOn(m.msg)) {
      EXPECT_EQ((m.msg >> 8) & 0x7F, 60u) << "nothing after the loop's end plays";
      notes.push_back(FramesAt(m.ms));
    }
    if ((m.msg & 0xFFFF) == 0x07B0 && ((m.msg >> 16) & 0x7F) == 77) {
      EXPECT_EQ(chased, (int)notes.size()) << "one controller before each pass's note";
      chased++;
    }
  }
  ASSERT_EQ(notes.size(), clicks.size());
  EXPECT_EQ(chased, 4);
  for (size_t i = 0; i < notes.size(); i++) EXPECT_NEAR(notes[i], clicks[i], 3 * kRate / 1000) << "pass " << i;
}

// On time, 2 % fast (a note on the core's own clock would be 39 ms late
// at 2 s), 2 % slow; each with both ways of timing.
INSTANTIATE_TEST_SUITE_P(CardClocks, AudioClockPlay,
                         ::testing::Values(CClockCase{0, true}, CClockCase{20000, true}, CClockCase{-20000, true},
                                           CClockCase{0, false}, CClockCase{20000, false},
                                           CClockCase{-20000, false}),
                         [](const ::testing::TestParamInfo<CClockCase>& i) {
                           std::string s = i.param.ppm > 0 ? "Fast" : i.param.ppm < 0 ? "Slow" : "OnTime";
                           return s + (i.param.deviceTiming ? "DevicePosition" : "Completions");
                         });

}  // namespace
