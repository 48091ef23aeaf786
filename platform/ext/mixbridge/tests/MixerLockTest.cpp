// Every call of a backend's components goes through the backend's one lock:
// a meter thread and a user-interface thread calling at once (run under
// ThreadSanitizer with -DFM_SANITIZE=thread to see it stay clean).
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "CMixbridgeVirtualBackend.h"
#include "TestEnv.h"

namespace {

// Three channels and one bus on a single backend, with one thread reading meters while the other
// sets and reads back. A lost or mixed-up write shows as a wrong volume.
TEST(MixerLock, MeterReadsAndSettersAtOnceKeepEveryValue) {
  fmtest::ClearSettingsDir();
  std::filesystem::create_directories(fmtest::SettingsDir() + "/Mixbridge");
  ASSERT_TRUE(fmtest::WriteFile(CMixbridgeVirtualBackend::SettingsFile(),
                                "[Mixer]\nChannels=A, B, C\nBuses=Main\n[A]\nEffects=X//0\n"));
  ASSERT_EQ(MixbridgeRegisterBuiltIns(), S_OK);
  IMixbridgeMixer* mixer = nullptr;
  ASSERT_EQ(MixbridgeCreateMixer(CLSID_FretmoraVirtualMixer, &mixer), S_OK);
  std::vector<IMixbridgeChannel*> ch;
  IMixbridgeEnum* e = nullptr;
  mixer->EnumChannels(&e);
  IUnknown* o = nullptr;
  while (e->Next(1, &o, nullptr) == S_OK) ch.push_back(static_cast<IMixbridgeChannel*>(o));
  e->Release();
  mixer->EnumBuses(&e);
  IUnknown* bus = nullptr;
  ASSERT_EQ(e->Next(1, &bus, nullptr), S_OK);
  e->Release();

  std::atomic<bool> stop{false};
  std::atomic<long> reads{0};
  // The thread uses the channel pointers without references of its own, so it must be joined
  // before they are released.
  std::thread meters([&] {
    float lv[2];
    LONG got = 0;
    while (!stop.load()) {
      for (IMixbridgeChannel* c : ch)
        if (SUCCEEDED(c->GetMeterLevels(2, lv, &got))) ++reads;
    }
  });
  for (int i = 0; i < 3000; ++i) {
    IMixbridgeChannel* c = ch[(size_t)i % ch.size()];
    // Runs from 0 to 1.98 in steps of 0.02, so the pan v - 1 stays within -1 to 0.98.
    const float v = (float)(i % 100) / 50.0f;
    ASSERT_EQ(c->SetVolume(v), S_OK);
    ASSERT_EQ(c->SetPan(v - 1.0f), S_OK);
    ASSERT_EQ(c->SetSendLevel(bus, v), S_OK);
    float back = -1;
    ASSERT_EQ(c->GetVolume(&back), S_OK);
    // Only this thread sets values, so the volume read back must be the one just written.
    EXPECT_FLOAT_EQ(back, v);
  }
  while (reads.load() < 100) std::this_thread::yield();
  // Reached only after 100 successful meter reads, so the test cannot pass with a meter thread
  // that never got a turn.
  stop = true;
  meters.join();
  bus->Release();
  for (IMixbridgeChannel* c : ch) c->Release();
  mixer->Release();
}

}  // namespace
