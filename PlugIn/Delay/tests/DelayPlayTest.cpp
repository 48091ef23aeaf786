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
#include "DriverPlayTestSupport.h"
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

class DelayPlay : public DriverPlayTest {
 protected:
  void SetUp() override {
    std::vector<int> v(2 * kRate, 0);
    v[0] = kImpulse;
    Open("Delay", v, "dlyplay");
  }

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
