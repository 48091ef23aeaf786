// The installed delay as a song's insert effect: the song plays through the
// driver's mixing graph to the virtual wave card, moved by a stepped clock,
// and the card hears the echoes at the delay's distances.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AudGainLaws.h"
#include "AudLibrary.h"
#include "AudTestPtrs.h"
#include "CAudConfig.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudTrack.h"
#include "CAudTransport.h"
#include "CDelay.h"
#include "ClipTestSupport.h"
#include "IDelayParams.h"
#include "IFxFactory.h"
#include "TestEnv.h"
#include "com/ObjBase.h"
#include "dshow/DShow.h"
#include "mme/MmWaveDevices.h"
#include "win32/Win32Time.h"

namespace {

constexpr int kRate = 44100;
constexpr int kDelayFrames = kRate / 4;   // 250 ms
constexpr int kImpulse = 2000;   // about 16000 at the card after the track's gain

class DelayPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    m_data = fmtest::MakeTempDir("data");
    setenv("FRETMORA_DATA_DIR", m_data.c_str(), 1);
    std::string out;
    ASSERT_EQ(fmtest::RunCommand(std::string(FM_REGSVR) + " --machine Delay 2>&1", &out), 0) << out;
    SetMonotonicClock(&m_clock);
    ASSERT_EQ(AudOpen("Sonadrive", FALSE, 16), 0);
    m_dither = theAudCfg.m_nDither;
    theAudCfg.m_nDither = 0;
    m_doc.reset(CAudDocument::Create());
    ASSERT_TRUE(m_doc);
    std::vector<int> v(2 * kRate, 0);
    v[0] = kImpulse;
    m_clip.reset(cliptest::NewMonoClip(m_doc.get(), fmtest::MakeTempDir("dlyplay") + "/impulse.wav", v));
    m_clip->SetVolume(32767);
    CAudTrack* t = m_doc->GetTrack(1, TRUE);
    ASSERT_TRUE(t->SetOutputChannel(0));
    ASSERT_TRUE(t->Add(0, m_clip.get()));
    CAudTransport::m_pPlayDoc = m_doc.get();
  }
  void TearDown() override {
    if (IWaveDev* dev = AudGetWaveDev()) dev->Stop();
    CAudTransport::m_pPlayDoc = nullptr;
    theAudCfg.m_nDither = m_dither;
    m_clip.reset();
    m_doc.reset();
    while (AudGetFileSys()) AudClose();
    SetMonotonicClock(nullptr);
    std::string out;
    fmtest::RunCommand(std::string(FM_REGSVR) + " --machine -u Delay 2>&1", &out);
    unsetenv("FRETMORA_DATA_DIR");
  }
  // Plays from 0 for ms of the stepped clock; the left channel of card 0.
  // A little real time each step lets the driver's reader keep the card fed.
  std::vector<int> Play(int ms) {
    std::vector<int> left;
    IWaveDev* dev = AudGetWaveDev();
    FmWaveTakeOutput(0);
    EXPECT_EQ(dev->SetPosition(0, 0), S_OK);
    EXPECT_EQ(dev->PreRoll(), S_OK) << std::hex << theAudHR.load();
    EXPECT_EQ(dev->Start(), S_OK);
    for (int i = 0; i < ms; i += 10) {
      m_clock.AdvanceMs(10);
      EXPECT_EQ(dev->PumpData(), S_OK);
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    EXPECT_EQ(dev->Stop(), S_OK);
    const std::vector<BYTE> b = FmWaveTakeOutput(0);
    for (size_t f = 0; 4 * f + 3 < b.size(); f++) left.push_back((int16_t)(b[4 * f] | b[4 * f + 1] << 8));
    return left;
  }

  std::string m_data;
  CSteppedClock m_clock;
  int m_dither = 0;
  std::unique_ptr<CAudDocument> m_doc;
  ClipPtr m_clip;
};

TEST_F(DelayPlay, TheEchoOnTrackOnePlaysToTheVirtualCard) {
  IFxFactory* fx = nullptr;
  ASSERT_TRUE(AudGetFxFactory(&fx) && fx);
  int found = -1;
  for (int i = 0; i < fx->GetPlugInCount(); i++) {
    FXPLUGININFO info{};
    if (fx->GetPlugInInfo(i, &info) == S_OK && std::string(info.szName) == "Qovex Delay/Echo") found = i;
  }
  ASSERT_GE(found, 0) << "the installed effect is listed";

  aud::IFxChain* chain = m_doc->GetFxInsert(1, TRUE)->GetChain();
  ASSERT_TRUE(chain->Insert(-1, &CLSID_DelayEcho)) << std::hex << theAudHR.load();
  FXPLUGININFO info{};
  ASSERT_TRUE(chain->GetInfo(0, &info));
  EXPECT_STREQ(info.szName, "Qovex Delay/Echo");
  IBaseFilter* f = nullptr;
  ASSERT_TRUE(chain->GetObject(0, &f));
  IDelayParams* p = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IDelayParams, (void**)&p), S_OK);
  EXPECT_EQ(p->put_DelayTime(250.0), S_OK);
  EXPECT_EQ(p->put_GainDry(1.0), S_OK);
  EXPECT_EQ(p->put_GainWet(0.5), S_OK);
  EXPECT_EQ(p->put_GainFB(0.5), S_OK);
  p->Release();
  f->Release();

  const std::vector<int> out = Play(1200);
  ASSERT_GE(out.size(), (size_t)(4 * kDelayFrames)) << "the card played past the third echo";
  // The track's gain at full velocity and the centre of the pan law.
  float l, r;
  AudPanToStereoVolume(0.5f, &l, &r);
  const double g = AudMidiVelToGain(127) * l * kImpulse;
  struct { size_t frame; double gain; } const want[] = {
      {0, 1.0}, {(size_t)kDelayFrames, 0.5}, {(size_t)2 * kDelayFrames, 0.25}, {(size_t)3 * kDelayFrames, 0.125}};
  for (const auto& w : want) {
    SCOPED_TRACE("frame " + std::to_string(w.frame));
    EXPECT_NEAR(out[w.frame], g * w.gain, 2.0);
  }
  // Silence between the echoes: each arrives at its distance, not near it.
  int stray = 0;
  for (size_t i = 0; i < (size_t)(4 * kDelayFrames) && stray < 5; i++) {
    if (i % kDelayFrames == 0) continue;
    if (std::abs(out[i]) > 1) {
      ADD_FAILURE() << "frame " << i << ": " << out[i];
      stray++;
    }
  }
}

}  // namespace
