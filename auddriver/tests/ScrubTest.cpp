// Scrubbing through the engine's transport: the play graph plays one short
// block again and again until the scrub position moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AudLibrary.h"
#include "AudTestPtrs.h"
#include "CAudConfig.h"
#include "CAudDocument.h"
#include "CAudTrack.h"
#include "CAudTransport.h"
#include "ClipTestSupport.h"
#include "TestEnv.h"
#include "mme/MmWaveDevices.h"
#include "win32/Win32Profile.h"
#include "win32/Win32Settings.h"

namespace {

class Scrub : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    std::string ini = FmSettingsFile("Sonadrive.INI");
    WritePrivateProfileString("Wave", "Profiled", "1", ini.c_str());
    WritePrivateProfileString("Wave", "ScrubMS", "10", ini.c_str());
    ASSERT_EQ(AudOpen("Sonadrive", FALSE, 16), 0);
    m_dither = theAudCfg.m_nDither;
    theAudCfg.m_nDither = 0;   // equal blocks give equal samples
    m_doc.reset(CAudDocument::Create());
    // A ramp: every frame tells where it came from.
    std::vector<int> ramp(40000);
    for (size_t i = 0; i < ramp.size(); i++) ramp[i] = (int)(i % 2000) - 1000;
    m_clip.reset(cliptest::NewMonoClip(m_doc.get(), fmtest::MakeTempDir("scrub") + "/ramp.wav", ramp));
    m_clip->SetVolume(32767);
    CAudTrack* t = m_doc->GetTrack(1, TRUE);
    t->SetOutputChannel(0);
    ASSERT_TRUE(t->Add(0, m_clip.get()));
    CAudTransport::m_pPlayDoc = m_doc.get();
  }
  void TearDown() override {
    CAudTransport::EnableScrubbing(FALSE);
    CAudTransport::m_pPlayDoc = nullptr;
    m_clip.reset();
    m_doc.reset();
    while (AudGetFileSys()) AudClose();
    theAudCfg.m_nDither = m_dither;
  }
  // The left samples played next: at least eight scrub blocks (a busy
  // machine may take a while), at most three seconds' worth of waiting.
  static std::vector<int16_t> Played() {
    std::vector<BYTE> all;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (all.size() < 8 * 441 * 4 && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::vector<BYTE> b = FmWaveTakeOutput(0);
      all.insert(all.end(), b.begin(), b.end());
    }
    std::vector<int16_t> left(all.size() / 4);
    for (size_t f = 0; f < left.size(); f++) std::memcpy(&left[f], &all[f * 4], 2);
    return left;
  }
  DocPtr m_doc;
  ClipPtr m_clip;
  int m_dither = 0;
};

// The first frames that normal play from a position gives (left channel).
std::vector<int16_t> PlayedFrom(LONG pos, size_t frames) {
  EXPECT_TRUE(CAudTransport::SetPosition(pos));
  EXPECT_TRUE(CAudTransport::PreRoll());
  FmWaveTakeOutput(0);
  EXPECT_TRUE(CAudTransport::Start());
  std::vector<BYTE> all;
  for (int i = 0; i < 500 && all.size() < frames * 4; i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    CAudTransport::PumpData();
    std::vector<BYTE> b = FmWaveTakeOutput(0);
    all.insert(all.end(), b.begin(), b.end());
  }
  EXPECT_TRUE(CAudTransport::Stop());
  std::vector<int16_t> left(std::min(frames, all.size() / 4));
  for (size_t f = 0; f < left.size(); f++) std::memcpy(&left[f], &all[f * 4], 2);
  return left;
}

TEST_F(Scrub, OneBlockRepeatsUntilThePositionMoves) {
  const int F = 441;   // 10 ms
  const LONG positions[2] = {5000, 12000};
  std::vector<int16_t> want[2] = {PlayedFrom(positions[0], F), PlayedFrom(positions[1], F)};
  ASSERT_EQ(want[0].size(), (size_t)F);
  ASSERT_EQ(want[1].size(), (size_t)F);
  ASSERT_NE(want[0], want[1]);

  EXPECT_FALSE(CAudTransport::ScrubTo(1000)) << "not in scrub mode";
  ASSERT_TRUE(CAudTransport::EnableScrubbing(TRUE));
  FmWaveTakeOutput(0);
  for (int k = 0; k < 2; k++) {
    SCOPED_TRACE("at " + std::to_string(positions[k]));
    ASSERT_TRUE(CAudTransport::ScrubTo(positions[k]));
    EXPECT_TRUE(CAudTransport::IsPlaying()) << "scrubbing starts the transport";
    Played();   // what was queued before the move
    std::vector<int16_t> got = Played();
    ASSERT_GT(got.size(), (size_t)(4 * F));
    // The played blocks have the scrub size and are all the same...
    for (size_t f = 0; f + F < got.size(); f++) ASSERT_EQ(got[f + F], got[f]) << "frame " << f;
    // ... the block at the scrub position, faded in and out over 50 frames.
    auto matches = [&](size_t at) {
      for (int f = 50; f < F - 50; f++)
        if (got[at + (size_t)f] != want[k][(size_t)f]) return false;
      return true;
    };
    size_t at = 0;
    while (at < (size_t)F && !matches(at)) at++;
    EXPECT_LT(at, (size_t)F) << "the block of the scrub position is played";
  }
  ASSERT_TRUE(CAudTransport::EnableScrubbing(FALSE));
  EXPECT_FALSE(CAudTransport::IsPlaying()) << "leaving scrub mode stops the transport";
}

}  // namespace
