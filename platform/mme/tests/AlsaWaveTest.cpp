// The ALSA wave devices over PCMs of the test's own configuration: "file"
// PCMs over "null" (no sound card needed) in a .asoundrc of a temporary HOME.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "AlsaTestHome.h"
#include "TestEnv.h"
#include "WaveTestFormat.h"
#include "mme/MmWaveDevices.h"

namespace {

class AlsaWave : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_home.Ok());
    m_played = m_home.Played();
    m_in = m_home.In();
    ASSERT_TRUE(FmWaveSetVirtualCards(FmWaveDefaultVirtualCards()));   // the list is made again
  }
  // The members outlive TearDown, so the test home still exists here. FmWaveSetVirtualCards
  // returns false and changes nothing while a wave handle is open, so a test has to close its
  // handles first.
  void TearDown() override {
    FmWaveSetAlsaPeriodBytes(0);
    FmWaveSetVirtualCards(FmWaveDefaultVirtualCards());
  }

  fmtest::CAlsaTestHome m_home;
  std::string m_played, m_in;
};

// Polls for at most 2000 times 5 ms, about ten seconds, then returns false. An empty list counts
// as done at once.
bool WaitDone(const std::vector<WAVEHDR>& hdrs) {
  for (int i = 0; i < 2000; ++i) {
    bool all = true;
    for (auto& h : hdrs) all = all && (h.dwFlags & WHDR_DONE);
    if (all) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST_F(AlsaWave, ThePcmsOfTheConfigurationAreListedAndNullIsNot) {
  // The default list holds two virtual cards, which take ids 0 and 1.
  EXPECT_GE(FmWaveFindOutDevice("ALSA fmtest_play"), 2);
  EXPECT_GE(FmWaveFindInDevice("ALSA fmtest_rec"), 2);
  EXPECT_EQ(FmWaveFindOutDevice("ALSA null"), -1);
  EXPECT_EQ(FmWaveFindInDevice("ALSA null"), -1);
  // The virtual cards stay first.
  EXPECT_EQ(FmWaveFindOutDevice("Fretmora Virtual Wave 1"), 0);
}

// Playback writes the headers' bytes, in order, nothing more; the position
// ends at the frames played. Periods of 300 bytes end inside headers.
TEST_F(AlsaWave, PlaybackWritesTheHeadersBytesExactly) {
  int id = FmWaveFindOutDevice("ALSA fmtest_play");
  ASSERT_GE(id, 0);
  // Set before the open. With 300 frames of 4 bytes a period, a header of 1000 frames fills three
  // periods and 100 frames of a fourth, which takes its other 200 from the next header.
  FmWaveSetAlsaPeriodBytes(300 * 4);
  WAVEFORMATEX f = fmtest::PcmFormat(44100, 2, 16);
  HWAVEOUT h = nullptr;
  ASSERT_EQ(waveOutOpen(&h, id, &f, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  constexpr int kHeaders = 6, kFrames = 1000;
  std::vector<std::vector<int16_t>> data(kHeaders, std::vector<int16_t>(kFrames * 2));
  std::vector<WAVEHDR> hdrs(kHeaders);
  std::string expect;
  for (int k = 0; k < kHeaders; ++k) {
    // Each header starts at another value (-20000, then -12081), so headers swapped or played
    // twice show in the comparison. Large sums wrap: the last sample of the last header is 45582,
    // stored as -19954.
    for (int i = 0; i < kFrames * 2; ++i) data[k][i] = (int16_t)(k * 7919 + i * 13 - 20000);
    expect.append((const char*)data[k].data(), kFrames * 4);
    hdrs[k] = WAVEHDR{};
    hdrs[k].lpData = (LPSTR)data[k].data();
    hdrs[k].dwBufferLength = kFrames * 4;
    ASSERT_EQ(waveOutPrepareHeader(h, &hdrs[k], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(h, &hdrs[k], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  }
  ASSERT_TRUE(WaitDone(hdrs));
  MMTIME t{};
  t.wType = TIME_SAMPLES;
  ASSERT_EQ(waveOutGetPosition(h, &t, sizeof t), MMSYSERR_NOERROR);
  // Only an upper limit, 6000 frames, is checked at this moment.
  EXPECT_LE(t.u.sample, (DWORD)(kHeaders * kFrames));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  for (auto& hd : hdrs) waveOutUnprepareHeader(h, &hd, sizeof(WAVEHDR));
  ASSERT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
  // The file is read only after the close, when the device has no more to write to it.
  std::string got = fmtest::ReadFile(m_played);
  // The size is compared first, so added silence or a lost tail shows as a difference in length.
  // The contents are compared as one bool, which keeps 24000 raw bytes out of a failure message.
  ASSERT_EQ(got.size(), expect.size());
  EXPECT_TRUE(got == expect);
}

// Capture hands over the file's bytes exactly, in the buffers' order.
TEST_F(AlsaWave, CaptureDeliversTheFileExactly) {
  constexpr int kHeaders = 5, kFrames = 1200;
  std::string file;
  // 6000 mono samples make 12000 bytes, exactly what the five buffers of 2400 bytes hold, so each
  // must come back full.
  for (int i = 0; i < kHeaders * kFrames; ++i) {
    int16_t v = (int16_t)(i * 31 - 12345);
    file.append((const char*)&v, 2);
  }
  ASSERT_TRUE(fmtest::WriteFile(m_in, file));
  int id = FmWaveFindInDevice("ALSA fmtest_rec");
  ASSERT_GE(id, 0);
  WAVEFORMATEX f = fmtest::PcmFormat(48000, 1, 16);
  HWAVEIN h = nullptr;
  ASSERT_EQ(waveInOpen(&h, id, &f, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  std::vector<std::vector<int16_t>> data(kHeaders, std::vector<int16_t>(kFrames));
  std::vector<WAVEHDR> hdrs(kHeaders);
  for (int k = 0; k < kHeaders; ++k) {
    hdrs[k] = WAVEHDR{};
    hdrs[k].lpData = (LPSTR)data[k].data();
    hdrs[k].dwBufferLength = kFrames * 2;
    ASSERT_EQ(waveInPrepareHeader(h, &hdrs[k], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInAddBuffer(h, &hdrs[k], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  }
  // Every buffer is queued before the start, so the file's first frame lands at the beginning of
  // the first buffer.
  ASSERT_EQ(waveInStart(h), MMSYSERR_NOERROR);
  ASSERT_TRUE(WaitDone(hdrs));
  waveInReset(h);
  std::string got;
  for (int k = 0; k < kHeaders; ++k) {
    EXPECT_EQ(hdrs[k].dwBytesRecorded, (DWORD)kFrames * 2);
    got.append((const char*)data[k].data(), kFrames * 2);
    waveInUnprepareHeader(h, &hdrs[k], sizeof(WAVEHDR));
  }
  ASSERT_EQ(waveInClose(h), MMSYSERR_NOERROR);
  EXPECT_TRUE(got == file);
}

}  // namespace
