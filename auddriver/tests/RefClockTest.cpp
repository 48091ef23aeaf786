// The engine's reference clock with the driver open: the time master when
// one is set, else the play document's device position, else 0.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AudLibrary.h"
#include "AudTestPtrs.h"
#include "CAudTrack.h"
#include "ClipTestSupport.h"
#include "CAudDocument.h"
#include "CAudTimeMaster.h"
#include "CAudTransport.h"
#include "CGraphUtils.h"
#include "IWaveDev.h"
#include "TestEnv.h"

namespace {

class CFixedMaster : public CAudTimeMaster {
public:
  DWORD GetClockCount() override { return 0; }
  DWORD GetClockPeriod() override { return 1; }
  DWORD GetClocksPerSec() override { return 1000; }
  DWORD GetSampleTime() override { return 0; }
  DWORD GetAbsoluteMsecTime() override { return ms; }
  DWORD ms = 0;
};

TEST(RefClockTest, FollowsTheTimeMasterElseTheDevicePosition) {
  fmtest::ClearSettingsDir();
  ASSERT_EQ(AudOpen("Sonadrive", FALSE, 16), 0);
  IWaveDev* dev = AudGetWaveDev();
  ASSERT_NE(dev, nullptr);
  std::unique_ptr<CAudDocument> doc(CAudDocument::Create());
  ASSERT_TRUE(doc);
  IReferenceClock* clock = nullptr;
  ASSERT_EQ(CGraphUtils::GetReferenceClock(&clock), S_OK);
  REFERENCE_TIME t = -1;
  // (The clock never runs back: the cases come in rising order.)
  ASSERT_TRUE(SUCCEEDED(clock->GetTime(&t)));
  EXPECT_EQ(t, 0) << "no master, no play document";

  // A track with a clip: the graph has something to play.
  const std::string dir = fmtest::MakeTempDir("refclock");
  ClipPtr clip(cliptest::NewMonoClip(doc.get(), dir + "/c.wav", std::vector<int>(5 * 44100, 100)));
  CAudTrack* track = doc->GetTrack(1, TRUE);
  ASSERT_TRUE(track->SetOutputChannel(0));
  ASSERT_TRUE(track->Add(0, clip.get()));
  CAudTransport::m_pPlayDoc = doc.get();
  const LONG rate = doc->GetSampleRate();
  ASSERT_GT(rate, 0);
  ASSERT_EQ(dev->SetPosition(2 * rate, 0), S_OK);
  ASSERT_TRUE(SUCCEEDED(clock->GetTime(&t)));
  EXPECT_EQ(t, 20000000) << "the device's position, 2 s, in 100 ns";
  // Playing, the position moves on and the clock with it.
  ASSERT_EQ(dev->PreRoll(), S_OK);
  ASSERT_EQ(dev->Start(), S_OK);
  REFERENCE_TIME later = t;
  for (int i = 0; i < 200 && later <= t; ++i) {
    dev->PumpData();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    clock->GetTime(&later);
  }
  EXPECT_GT(later, t);
  LONG pos = 0;
  ASSERT_EQ(dev->GetPosition(&pos), S_OK);
  REFERENCE_TIME now = 0;
  clock->GetTime(&now);
  EXPECT_LE(now, (REFERENCE_TIME)((LONGLONG)pos * 1000 / rate + 1000) * 10000) << "within a second of the device";
  dev->Stop();

  CFixedMaster master;
  master.ms = 3600000;
  CAudTransport::m_pTimeMaster = &master;
  ASSERT_TRUE(SUCCEEDED(clock->GetTime(&t)));
  EXPECT_EQ(t, 36000000000) << "the master leads";
  CAudTransport::m_pTimeMaster = nullptr;
  CAudTransport::m_pPlayDoc = nullptr;
  clock->Release();
  clip.reset();
  doc.reset();
  AudClose();
}

}  // namespace
