// The engine plays a document through the driver: its transport slots reach
// the play document's mixing graph, whose blocks the virtual wave cards play.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AudGainLaws.h"
#include "AudLibrary.h"
#include "AudSettings.h"
#include "CDosFileSys.h"
#include "CFileRef.h"
#include "AudTestPtrs.h"
#include "ClipTestSupport.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudTrack.h"
#include "CAudTransport.h"
#include "CRegion.h"
#include "TestEnv.h"
#include "WaveTestSupport.h"
#include "afx/CPropertySheet.h"
#include "mme/MmWaveDevices.h"
#include "win32/Win32Profile.h"
#include "win32/Win32Settings.h"
#include "../SonadriveRes.h"

namespace {

constexpr int kRate = 44100;

class DriverPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    const std::string ini = FmSettingsFile("Sonadrive.INI");
    for (const auto& [key, value] : WaveSettings()) WritePrivateProfileString("Wave", key, value, ini.c_str());
    ASSERT_EQ(AudOpen("Sonadrive", FALSE, 16), 0);
    m_dir = fmtest::MakeTempDir("driverplay");
    m_doc.reset(CAudDocument::Create());
    ASSERT_TRUE(m_doc);
  }
  void TearDown() override {
    if (IWaveDev* dev = AudGetWaveDev()) dev->Stop();
    CAudTransport::m_pPlayDoc = nullptr;
    m_clips.clear();
    m_doc.reset();
    while (AudGetFileSys()) AudClose();
  }
  virtual std::vector<std::pair<const char*, const char*>> WaveSettings() const { return {}; }
  CAudEvent* Clip(const std::vector<int>& v) {
    std::string path = m_dir + "/c" + std::to_string(m_clips.size()) + ".wav";
    m_clips.emplace_back(cliptest::NewMonoClip(m_doc.get(), path, v));
    m_clips.back()->SetVolume(32767);
    return m_clips.back().get();
  }
  std::string m_dir;
  std::unique_ptr<CAudDocument> m_doc;
  std::vector<ClipPtr> m_clips;
};

std::vector<int> Tone(int n, double f) {
  std::vector<int> v((size_t)n);
  for (int i = 0; i < n; i++) v[(size_t)i] = (int)std::lround(1500 * std::sin(2 * M_PI * f * i / kRate));
  return v;
}

TEST_F(DriverPlayTest, TheTransportSlotsPlayThePlayDocumentsGraph) {
  IWaveDev* dev = AudGetWaveDev();
  ASSERT_NE(dev, nullptr);
  ASSERT_GE(dev->GetOutputCount(), 2);
  std::vector<int> x0 = Tone(kRate, 440), x1 = Tone(kRate, 660);
  CAudTrack* t0 = m_doc->GetTrack(1, TRUE);
  ASSERT_TRUE(t0->SetOutputChannel(0));
  ASSERT_TRUE(t0->Add(0, Clip(x0)));
  CAudTrack* t1 = m_doc->GetTrack(2, TRUE);
  ASSERT_TRUE(t1->SetOutputChannel(1));
  t1->SetTrim(0.5f);   // a float stream
  ASSERT_TRUE(t1->Add(0, Clip(x1)));

  EXPECT_EQ(dev->Start(), E_FAIL) << "no play document: nothing to start";
  CAudTransport::m_pPlayDoc = m_doc.get();
  FmWaveTakeOutput(0);
  FmWaveTakeOutput(1);
  ASSERT_EQ(dev->SetPosition(0, 0), S_OK);
  ASSERT_EQ(dev->PreRoll(), S_OK);
  EXPECT_EQ(dev->PreRoll(), S_OK) << "prerolled already";
  EXPECT_FALSE(dev->IsPlaying());
  ASSERT_EQ(dev->Start(), S_OK);
  EXPECT_TRUE(dev->IsPlaying());
  EXPECT_EQ(dev->PreRoll(), E_FAIL) << "running";
  for (int i = 0; i < 40; i++) {
    EXPECT_EQ(dev->PumpData(), S_OK);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(dev->Stop(), S_OK);
  EXPECT_FALSE(dev->IsPlaying());

  std::vector<BYTE> out[2] = {FmWaveTakeOutput(0), FmWaveTakeOutput(1)};
  float l, r;
  AudPanToStereoVolume(0.5f, &l, &r);
  const double g = AudMidiVelToGain(127);
  const std::vector<int>* x[2] = {&x0, &x1};
  const double trim[2] = {1.0, 0.5};
  for (int port = 0; port < 2; port++) {
    SCOPED_TRACE("port " + std::to_string(port));
    const size_t frames = out[port].size() / 4;
    ASSERT_GE(frames, 4096u) << "the preroll's blocks at least";
    int bad = 0;
    for (size_t f = 0; f < 4096 && bad < 5; f++) {
      const int16_t got = (int16_t)(out[port][4 * f] | out[port][4 * f + 1] << 8);
      const double want = (*x[port])[f] * g * trim[port] * l;
      if (std::fabs(got - want) > 1.0) {
        ADD_FAILURE() << "frame " << f << ": " << got << " vs " << want;
        bad++;
      }
    }
  }
}

// A preroll sizes the read cache by the settings anew and opens every wave
// file first; a file that will not open fails it before anything streams.
TEST_F(DriverPlayTest, PreRollSizesTheCacheAndOpensEveryWaveFileFirst) {
  IWaveDev* dev = AudGetWaveDev();
  ASSERT_NE(dev, nullptr);
  CAudTrack* t = m_doc->GetTrack(1, TRUE);
  ASSERT_TRUE(t->SetOutputChannel(0));
  ASSERT_TRUE(t->Add(0, Clip(Tone(kRate / 2, 440))));
  const std::string path = m_dir + "/c0.wav";
  CFileRef* ref = CFileRef::Probe(path.c_str());
  ASSERT_NE(ref, nullptr);
  CAudTransport::m_pPlayDoc = m_doc.get();

  ASSERT_TRUE(CDosFileSys::SetCacheSize(3));
  ASSERT_EQ(ref->Close(), S_OK);
  ASSERT_EQ(dev->SetPosition(0, 0), S_OK);
  ASSERT_EQ(dev->PreRoll(), S_OK);
  EXPECT_EQ(CDosFileSys::GetCacheSize(), std::max(2, AudSettingDiskBuffers()));
  EXPECT_TRUE(ref->IsOpen());
  ASSERT_EQ(dev->Stop(), S_OK);
  // A stop after a preroll without a start closes the devices: they open again.
  EXPECT_EQ(FmWaveOpenHandleCount(), 0u);
  ASSERT_EQ(dev->PreRoll(), S_OK);
  ASSERT_EQ(dev->Stop(), S_OK);

  ASSERT_EQ(ref->Close(), S_OK);
  ASSERT_EQ(rename(path.c_str(), (path + ".gone").c_str()), 0);
  EXPECT_TRUE(FAILED(dev->PreRoll()));
  EXPECT_FALSE(ref->IsOpen());
  EXPECT_EQ(dev->Start(), E_FAIL) << "not prerolled";
  ASSERT_EQ(rename((path + ".gone").c_str(), path.c_str()), 0);
  EXPECT_EQ(dev->PreRoll(), S_OK) << "the file is back";
  EXPECT_EQ(dev->Stop(), S_OK);
}

// A graph that played with small wave buffers, then the settings sheet makes
// them twelve times as large: the next play builds the graph for the new
// size, and both the 16-bit and the float stream play every frame of their
// clips (with the old stream buffers their blocks no longer fit).
class DriverReplayTest : public DriverPlayTest {
 protected:
  std::vector<std::pair<const char*, const char*>> WaveSettings() const override {
    return {{"Profiled", "1"}, {"WaveBufferSize", "4"}};
  }
  // Plays from 0 until the devices passed lUntil frames, pumping, then stops.
  void PlayFor(LONG lUntil) {
    IWaveDev* dev = AudGetWaveDev();
    ASSERT_EQ(dev->SetPosition(0, 0), S_OK);
    ASSERT_EQ(dev->PreRoll(), S_OK);
    ASSERT_EQ(dev->Start(), S_OK);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    LONG pos = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      ASSERT_EQ(dev->PumpData(), S_OK);
      dev->GetPosition(&pos);
      if (pos >= lUntil) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(dev->Stop(), S_OK);
    ASSERT_GE(pos, lUntil);
  }
};

TEST_F(DriverReplayTest, PlayAfterTheSheetEnlargedTheWaveBuffersPlaysEveryFrame) {
  IWaveDev* dev = AudGetWaveDev();
  ASSERT_NE(dev, nullptr);
  ASSERT_GE(dev->GetOutputCount(), 2);
  std::vector<int> x0 = Tone(kRate, 440), x1 = Tone(kRate, 660);
  CAudTrack* t0 = m_doc->GetTrack(1, TRUE);   // a 16-bit stream
  ASSERT_TRUE(t0->SetOutputChannel(0));
  ASSERT_TRUE(t0->Add(0, Clip(x0)));
  CAudTrack* t1 = m_doc->GetTrack(2, TRUE);
  ASSERT_TRUE(t1->SetOutputChannel(1));
  t1->SetTrim(0.5f);   // a float stream
  ASSERT_TRUE(t1->Add(0, Clip(x1)));
  CAudTransport::m_pPlayDoc = m_doc.get();

  ASSERT_NO_FATAL_FAILURE(PlayFor(4096));
  FmWaveTakeOutput(0);
  FmWaveTakeOutput(1);

  bool shown = false;
  CPropertySheet::SetModalHook([&](CPropertySheet* s) {
    shown = true;
    ASSERT_TRUE(s->SetActivePage(2));
    s->GetActivePage()->SetDlgItemText(IDC_DX_WAVEBUFSIZE, "48");
    s->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  const int hr = AudUserConfigure(nullptr);
  CPropertySheet::SetModalHook(nullptr);
  ASSERT_TRUE(shown);
  ASSERT_EQ(hr, 0);
  ASSERT_EQ(GetPrivateProfileInt("Wave", "WaveBufferSize", 0, FmSettingsFile("Sonadrive.INI").c_str()), 48);

  // Three blocks of the new size (48 KB of 16-bit stereo each); the
  // position runs on the clock between completions, a little ahead of the
  // frames played.
  const size_t frames = 3 * 12288;
  ASSERT_NO_FATAL_FAILURE(PlayFor((LONG)frames + kRate / 10));
  std::vector<BYTE> out[2] = {FmWaveTakeOutput(0), FmWaveTakeOutput(1)};
  float l, r;
  AudPanToStereoVolume(0.5f, &l, &r);
  const double g = AudMidiVelToGain(127);
  const std::vector<int>* x[2] = {&x0, &x1};
  const double trim[2] = {1.0, 0.5};
  for (int port = 0; port < 2; port++) {
    SCOPED_TRACE(port == 0 ? "16-bit stream" : "float stream");
    ASSERT_GE(out[port].size() / 4, frames);
    int bad = 0;
    for (size_t f = 0; f < frames && bad < 5; f++) {
      const int16_t got = (int16_t)(out[port][4 * f] | out[port][4 * f + 1] << 8);
      const double want = (*x[port])[f] * g * trim[port] * l;
      if (std::fabs(got - want) > 1.0) {
        ADD_FAILURE() << "frame " << f << ": " << got << " vs " << want;
        bad++;
      }
    }
  }
}

}  // namespace
