#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "CEchomere.h"
#include "FrameworkEffectPeers.h"
#include "WaveFormats.h"

namespace {

// The chorus defaults on stereo 44.1 kHz floats in blocks of 4096, beside
// the plain two-ring fractional delay with feedback the benchmark sets it
// against: within twice its time, however busy the machine.
TEST(EchomereSpeed, TheChorusTakesLessThanTwiceThePlainTwoRingDelaysTime) {
#if !defined(__OPTIMIZE__) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "timed in an optimised build without sanitizers only";
#endif
  constexpr int kBlock = 4096;
  CChorus* e = new CChorus;
  e->AddRef();
  const WAVEFORMATEX f = WaveFormat(44100, true, 2);
  ASSERT_TRUE(e->SetFormat(&f));
  ASSERT_TRUE(e->StartStreaming());
  effectpeers::CPlainTwoRingDelay peer;
  std::mt19937 rng(1);
  std::uniform_real_distribution<float> d(-0.4f, 0.4f);
  std::vector<float> a(2 * kBlock), b(2 * kBlock);
  for (float& v : a) v = d(rng);
  b = a;
  const double ratio = effectpeers::TimeRatio([&] { e->Process(a.data(), kBlock); },
                                              [&] { peer.Process(b.data(), kBlock); });
  EXPECT_LT(ratio, 2.0) << "the chorus takes " << ratio << " times the plain delay's time";
  e->Release();
}

}  // namespace
