#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "CTubeforge.h"
#include "FrameworkEffectPeers.h"
#include "WaveFormats.h"

namespace {

// "British Overdrive" with a tremolo on stereo 44.1 kHz floats in blocks of
// 4096, beside the plain loop of nine float biquads, a shaper and a six-tap
// comb the benchmark sets it against: within one and a half times its time,
// however busy the machine.
TEST(TubeforgeSpeed, TheAmpTakesLessThanOneAndAHalfTimesThePlainLoopsTime) {
#if !defined(__OPTIMIZE__) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "timed in an optimised build without sanitizers only";
#endif
  constexpr int kBlock = 4096;
  CTubeforge* t = new CTubeforge;
  t->AddRef();
  ASSERT_EQ(t->Apply(2), S_OK);
  ASSERT_EQ(t->put_TremoloDepth(50), S_OK);
  const WAVEFORMATEX f = WaveFormat(44100, true, 2);
  ASSERT_TRUE(t->SetFormat(&f));
  ASSERT_TRUE(t->StartStreaming());
  effectpeers::CPlainAmpLoop peer;
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> d(-0.4f, 0.4f);
  std::vector<float> a(2 * kBlock), b(2 * kBlock);
  for (float& v : a) v = d(rng);
  b = a;
  const double ratio = effectpeers::TimeRatio([&] { t->Process(a.data(), kBlock); },
                                              [&] { peer.Process(b.data(), kBlock); });
  EXPECT_LT(ratio, 1.5) << "the amp takes " << ratio << " times the plain loop's time";
  t->Release();
}

}  // namespace
