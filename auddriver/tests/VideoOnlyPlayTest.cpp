// The play document's video runs on the engine's clock, with the driver
// open on virtual cards and the time stepped: a song whose only track is
// video follows the time master (the MIDI engine's clock), a song with audio
// the device's position; a loop jump puts the video back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <chrono>
#include <vector>

#include "AudError.h"
#include "AudLibrary.h"
#include "AudTestPtrs.h"
#include "CAudDocument.h"
#include "CAudTimeMaster.h"
#include "CAudTrack.h"
#include "CAudTransport.h"
#include "CVideoGraph.h"
#include "CVideoPlayer.h"
#include "CVideoTrack.h"
#include "ClipTestSupport.h"
#include "IWaveDev.h"
#include "TestEnv.h"
#include "../../platform/video/tests/VideoFixtures.h"
#include "video/CVideoWindow.h"
#include "mme/MmWaveDevices.h"
#include "win32/Win32Time.h"

namespace {

// The MIDI engine's master while no audio leads: the milliseconds of the
// system's clock.
class CSystemTimeMaster : public CAudTimeMaster {
 public:
  DWORD GetClockCount() override { return 0; }
  DWORD GetClockPeriod() override { return 1; }
  DWORD GetClocksPerSec() override { return 1000; }
  DWORD GetSampleTime() override { return 0; }
  DWORD GetAbsoluteMsecTime() override { return timeGetTime(); }
};

uint32_t Dist(uint32_t a, uint32_t b) {
  int d = 0;
  for (int s = 0; s < 24; s += 8) d = std::max(d, std::abs((int)((a >> s) & 255) - (int)((b >> s) & 255)));
  return (uint32_t)d;
}

class VideoOnlyPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    SetMonotonicClock(&m_clock);
    ASSERT_EQ(AudOpen("Sonadrive", FALSE, 16), 0);
    m_doc.reset(CAudDocument::Create());
    ASSERT_TRUE(m_doc);
    ASSERT_TRUE(m_doc->SetDataPath(fmtest::MakeTempDir("videoonly").c_str()));
  }
  void TearDown() override {
    CAudTransport::Stop();
    CAudTransport::DisableLoopPlay();
    CAudTransport::SetTimeMaster(nullptr, 0);
    CAudTransport::SetPlayDocument(nullptr);
    m_clip.reset();
    m_doc.reset();
    while (AudGetFileSys()) AudClose();
    SetMonotonicClock(nullptr);
  }
  // Steps the clock, the transport's pump after every 10 ms; a little real
  // time each step (more with audio) lets the driver's reader keep the cards
  // fed on a busy machine.
  void Run(int ms, int realMsPerStep = 1) {
    for (int i = 0; i < ms; i += 10) {
      m_clock.AdvanceMs(10);
      CAudTransport::PumpData();
      std::this_thread::sleep_for(std::chrono::milliseconds(realMsPerStep));
    }
  }
  LONGLONG VideoPosition() {
    LONGLONG p = -1;
    EXPECT_EQ(m_doc->GetVideoGraph()->GetPosition(&p, TIME_FORMAT_MEDIA_TIME), S_OK);
    return p;
  }
  // The picture's left half (red before 1 s, blue from 1 s), once the
  // graph's thread has shown the picture of the moment (it looks every 20 ms
  // of real time).
  uint32_t LeftColour(uint32_t want) {
    uint32_t got = 0xDEAD;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
      const QImage img = m_doc->GetVideoGraph()->GetVideoWindow()->GetFrame();
      if (!img.isNull()) got = img.pixel(20, 60);
      if (Dist(got, want) <= 40) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < until);
    return got;
  }
  void Play() {
    ASSERT_TRUE(CAudTransport::SetPlayDocument(m_doc.get()));
    ASSERT_TRUE(m_doc->GetVideoGraph()->IsBuilt());
    ASSERT_TRUE(CAudTransport::SetPosition(0));
    ASSERT_TRUE(CAudTransport::PreRoll()) << std::hex << theAudHR.load();
    ASSERT_TRUE(CAudTransport::Start());
    ASSERT_TRUE(CAudTransport::IsPlayingVideo());
  }

  CSteppedClock m_clock;
  std::unique_ptr<CAudDocument> m_doc;
  ClipPtr m_clip;
  CSystemTimeMaster m_master;
};

TEST_F(VideoOnlyPlay, TheVideoFollowsTheTimeMasterAndALoopJumpPutsItBack) {
  VIDEO_FIXTURES_OR_SKIP();
  ASSERT_EQ(m_doc->GetVideoTrack()->AddClip(fx.avi.c_str(), nullptr, TRUE), S_OK);
  ASSERT_NO_FATAL_FAILURE(Play());
  EXPECT_EQ(CAudTransport::GetAudioDuration(), 0) << "a song of video alone";
  Run(200);
  EXPECT_EQ(VideoPosition(), 0) << "no master, no audio: the engine's clock stands";
  ASSERT_TRUE(CAudTransport::Stop());

  // As the MIDI engine does when it starts a song without audio: its clock leads.
  ASSERT_TRUE(CAudTransport::SetTimeMaster(&m_master, 0));
  ASSERT_NO_FATAL_FAILURE(Play());
  for (int step = 1; step <= 9; ++step) {
    Run(100);
    EXPECT_EQ(VideoPosition(), step * 1000000LL) << "100 ms a step";
  }
  EXPECT_LE(Dist(LeftColour(0xFF0000), 0xFF0000), 40u) << ": at 0.9 s the first picture";
  Run(200);
  EXPECT_EQ(VideoPosition(), 11000000);
  EXPECT_LE(Dist(LeftColour(0x0000FF), 0x0000FF), 40u) << ": from 1 s the second";

  // A loop of 0.5 s to 1.5 s: at its end the engine reports the jump back,
  // and the next pump puts the video at the loop's start.
  const LONG rate = m_doc->GetSampleRate();
  ASSERT_TRUE(CAudTransport::EnableLoopPlay(rate / 2, rate * 3 / 2));
  Run(400);
  EXPECT_EQ(VideoPosition(), 15000000);
  CAudTransport::LoopBack(0);
  Run(10);
  EXPECT_FALSE(CAudTransport::IsLoopBackPending());
  const LONGLONG back = VideoPosition();
  EXPECT_GE(back, 5000000);
  EXPECT_LE(back, 5000000 + 2000000) << "the loop's start, and the real time the jump took";
  Run(200);
  EXPECT_EQ(VideoPosition(), back + 2000000) << "and plays on with the clock from there";
  EXPECT_LE(Dist(LeftColour(0xFF0000), 0xFF0000), 40u) << ": the first picture again";
}

// The cards' clock runs 5 % fast: the video keeps to the device, not to the
// system's clock; played again from the start after a stop, it moves at once.
TEST_F(VideoOnlyPlay, WithAudioTheVideoFollowsTheDeviceAlsoAfterARewind) {
  VIDEO_FIXTURES_OR_SKIP();
  TearDown();
  std::vector<FmWaveVirtualCard> cards = FmWaveDefaultVirtualCards();
  for (FmWaveVirtualCard& c : cards) c.clockPpm = 50000;
  ASSERT_TRUE(FmWaveSetVirtualCards(cards));
  SetUp();
  ASSERT_EQ(m_doc->GetVideoTrack()->AddClip(fx.avi.c_str(), nullptr, TRUE), S_OK);
  const LONG rate = m_doc->GetSampleRate();
  m_clip.reset(cliptest::NewMonoClip(m_doc.get(), m_doc->GetDataPath() + std::string("/a.wav"),
                                     std::vector<int>((size_t)rate * 3, 1000)));
  CAudTrack* track = m_doc->GetTrack(1, TRUE);
  ASSERT_TRUE(track->SetOutputChannel(0));
  ASSERT_TRUE(track->Add(0, m_clip.get()));
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass ? "again from the start" : "first play");
    ASSERT_NO_FATAL_FAILURE(Play());
    ASSERT_TRUE(CAudTransport::IsPlayingAudio());
    Run(1600, 3);
    LONG pos = 0;
    ASSERT_EQ(AudGetWaveDev()->GetPosition(&pos), S_OK);
    const LONGLONG device = (LONGLONG)pos * 10000000 / rate, video = VideoPosition();
    EXPECT_GE(device, 16500000) << "the device runs ahead of the system's clock";
    EXPECT_LE(std::llabs(video - device), 300000) << "the video within 30 ms of the device";
    ASSERT_TRUE(CAudTransport::Stop());
  }
  TearDown();
  ASSERT_TRUE(FmWaveSetVirtualCards(FmWaveDefaultVirtualCards()));
  SetUp();
}

}  // namespace
