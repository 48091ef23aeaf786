/*
 * Checks the reverb on two levels. The first tests build delay lines directly and hold them
 * against sample-by-sample references or values worked out by hand. The others drive a CHallmere
 * through its setters, state blocks and audio calls, and look at the chains it builds and the
 * buffers it returns. The audio tests mostly set a format, then parameters, then call
 * StartStreaming and Process, and the tail tests go on with GetTail until it returns false. Random
 * input comes from fixed seeds, so a failure repeats.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "CHallmere.h"
#include "ReverbLines.h"
#include "WaveFormats.h"

namespace {

// GoogleTest makes a new fixture for each test, so no setting carries over from one to the next.
// SetUp takes the one reference that TearDown gives back; the object is not deleted directly.
class Hallmere : public ::testing::Test {
 protected:
  void SetUp() override { h->AddRef(); }
  void TearDown() override { h->Release(); }
  HallmereState State() {
    HallmereState s{};
    EXPECT_TRUE(h->GetState(&s, sizeof s));
    return s;
  }
  CHallmere* h = new CHallmere;
};

TEST(HallmereLines, TheLinesAreSizedFromTheRate) {
  EXPECT_EQ(NextPrime(3440), 3449);
  // 0, 1 and 2 come back unchanged. 9 and 25 are squares of primes, which a divisor loop stopping
  // short of the root would take for primes; 7919 is prime already and has to stay.
  const struct {
    int n, want;
  } primes[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 5}, {9, 11}, {25, 29}, {3441, 3449}, {7919, 7919}};
  for (const auto& c : primes) EXPECT_EQ(NextPrime(c.n), c.want) << c.n;

  CHallmere* h = new CHallmere;
  h->AddRef();
  ASSERT_EQ(h->put_Preset(2), S_OK);   // "Club": sparse reflections
  const CReverbChain& left = h->GetChain(0);
  const CReverbChain& right = h->GetChain(1);
  // Each is a comb time in samples, rounded and raised to a prime: 56 ms is 2469.6, so 2470, and
  // after 2471 = 7 x 353 comes 2473.
  const int combs[6] = {3449, 3181, 2999, 2693, 2473, 2207};
  for (int i = 0; i < 6; i++) EXPECT_EQ(left.combs[i].GetDelay(), combs[i]) << i;
  // 6 ms is 264.6 samples, rounded to 265; 265 and 267 are composite. 2 ms is 88.2, rounded to 88
  // and raised to 89.
  EXPECT_EQ(left.allPass[0]->GetDelay(), 269);
  EXPECT_EQ(left.allPass[1]->GetDelay(), 89);
  EXPECT_FLOAT_EQ(left.allPass[0]->GetGain(), 0.699999988f);
  const int sparse[6] = {881, 1567, 1721, 1831, 3083, 3511};
  ASSERT_TRUE(left.early && right.early);
  ASSERT_EQ(left.early->GetTapCount(), 6);
  for (int k = 0; k < 6; k++) {
    EXPECT_EQ(left.early->GetTapDelay(k), sparse[k]) << k;
    // The same truncation as in the CMultiTap constructor. Rounding here would ask for other
    // delays: 389.4 and 427.9 are cut to 389 and 427.
    const int t = (int)(ReverbTables::kSparseTaps[k] * 1.1);
    EXPECT_EQ(right.early->GetTapDelay(k), NextPrime(MulDiv(44100, t, 10000))) << k;
    EXPECT_GT(right.early->GetTapDelay(k), sparse[k]);
  }
  // The tail equals the last tap: 796 tenths of a millisecond is 3510.36 samples, and 3511 is
  // prime.
  EXPECT_EQ(left.early->GetTailLength(), 3511);
  ASSERT_EQ(h->put_EarlyReflections(1), S_OK);
  EXPECT_EQ(h->GetChain(0).early->GetTapCount(), 18);
  ASSERT_EQ(h->put_EarlyReflections(2), S_OK);
  // Setting 2 leaves the chain without a reflection line at all, so code that uses the pointer has
  // to test it.
  EXPECT_EQ(h->GetChain(0).early, nullptr);
  h->Release();
}

TEST(HallmereLines, AnImpulseShowsEachTapAtItsPlaceWithItsGain) {
  for (bool dense : {false, true}) {
    CMultiTap line(44100, dense ? ReverbTables::kDenseTaps : ReverbTables::kSparseTaps,
                   dense ? ReverbTables::kDenseGains : ReverbTables::kSparseGains, dense ? 18 : 6, false);
    // Longer than the last tap of either table, so every tap shows within one call. A single call
    // also means a single mean, 1 / 8192, for all samples.
    const int n = 8192;
    std::vector<float> x(n, 0.0f), y(n);
    x[0] = 1.0f;
    line.Process(x.data(), y.data(), n);
    // The line holds the input less its mean: 1 - m at 0, -m after it.
    const double m = 1.0 / n;
    for (int t = 0; t < n; t++) {
      double want = 0;
      // A tap longer than t still reads the cleared ring and adds nothing. One that has been
      // reached adds its gain times 1 - m at its own place and times -m after it.
      for (int k = 0; k < line.GetTapCount(); k++)
        if (line.GetTapDelay(k) <= t) want += line.GetTapGain(k) * ((t == line.GetTapDelay(k) ? 1.0 : 0.0) - m);
      ASSERT_NEAR(y[t], want, 1e-5) << t << (dense ? " dense" : " sparse");
    }
    // The step from the sample before isolates one tap. The delays are different odd primes, so
    // they lie at least 2 apart and no other tap changes at that step.
    for (int k = 0; k < line.GetTapCount(); k++)
      EXPECT_NEAR(y[line.GetTapDelay(k)] - y[line.GetTapDelay(k) - 1], line.GetTapGain(k) * (1 - m), 1e-6);
  }
}

TEST(HallmereLines, TheRunningMeanHoldsOverALongStream) {
  // 2^24 samples and more of a constant: the mean stays the constant, so
  // nothing of it reaches the taps (a float count would stop at 2^24 and the
  // mean drift away).
  CMultiTap line(44100, ReverbTables::kSparseTaps, ReverbTables::kSparseGains, 6, false);
  const int block = 65536;
  std::vector<float> x(block, 32767.0f), y(block);
  // 2^24 / 65536 is 256 blocks, and 64 more make 20,971,520 samples. A block is also longer than
  // the line's longest run of 62025, so each call is cut into two runs.
  for (int b = 0; b < (1 << 24) / block + 64; b++) line.Process(x.data(), y.data(), block);
  for (int i = 0; i < block; i += 97) ASSERT_NEAR(y[i], 0.0f, 0.05f) << i;
}

// A comb, an all-pass and the bank against their definitions sample by sample.
TEST(HallmereLines, TheBulkRoutinesFollowTheRecurrences) {
  std::mt19937 gen(5);
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  const int n = 20000;
  std::vector<float> x(n);
  for (float& v : x) v = d(gen);
  CReverbChain chain;
  ASSERT_EQ(chain.BuildCombs(44100, 1.3), S_OK);
  struct Ref {
    std::vector<float> ring;
    int D;
    float f, c, p = 0;
  } ref[6];
  // Delay and coefficients are taken from the built combs, so this test checks the recurrence
  // only; the sizes are checked above. 8192 cells is the least CombRingCells returns and is above
  // the longest delay, 3449.
  for (int k = 0; k < 6; k++) ref[k] = Ref{std::vector<float>(8192, 0.0f), chain.combs[k].GetDelay(),
                                           chain.combs[k].GetFeedback(), chain.combs[k].GetDamping()};
  std::vector<float> got(n);
  // Uneven blocks: runs cut at every boundary.
  for (int i = 0, b = 1; i < n; b = b * 7 % 5003 + 1) {
    // The block lengths go 1, 8, 57, 400, 2801, 4599. From 2801 on they exceed the shortest comb
    // of 2207, so CombBank has to split them itself.
    const int m = std::min(b, n - i);
    CombBank(chain.combs, x.data() + i, got.data() + i, m);
    i += m;
  }
  int w = 0;
  for (int i = 0; i < n; i++) {
    float sum = 0;
    for (int k = 0; k < 6; k++) {
      Ref& r = ref[k];
      const float e = r.ring[(w - r.D) & 8191];
      r.ring[w] = x[i] + r.f * e + r.c * r.p;
      r.p = e;
      sum = k == 0 ? e : sum + e;
    }
    w = (w + 1) & 8191;
    // Exact equality is meant: the reference multiplies and adds in the order of CombBank, so the
    // rounding agrees as well. Regrouping a sum on either side can break it.
    ASSERT_EQ(got[i], sum * 0.166666f) << i;
  }
  CAllPass ap(44100, 89);
  std::vector<float> ring(128, 0.0f), apOut(n);
  // Two calls, so that the second depends on the ring and write index the first left behind.
  ap.Process(x.data(), apOut.data(), 1000);
  ap.Process(x.data() + 1000, apOut.data() + 1000, n - 1000);
  for (int i = 0, w2 = 0; i < n; i++, w2 = (w2 + 1) & 127) {
    const float dd = ring[(w2 - 89) & 127];
    // The literal is the same float as CAllPass::kGain, so this comparison can be exact too.
    const float t = 0.699999988f * (x[i] - dd);
    ASSERT_EQ(apOut[i], dd + t) << i;
    ring[w2] = x[i] + t;
  }
}

TEST_F(Hallmere, NeutralMixAndBypassLeaveTheBufferBitIdentical) {
  std::mt19937 gen(9);
  std::uniform_int_distribution<int> d(-32768, 32767);
  for (bool isFloat : {false, true})
    for (int mode = 0; mode < 2; mode++) {
      // Two ways to leave the signal alone, each in 16-bit and in float: a mix of dry 1 and wet 0,
      // and the bypass. The preset is set first so that a reverb is configured in either case.
      const WAVEFORMATEX f = WaveFormat(44100, isFloat, 2);
      ASSERT_TRUE(h->SetFormat(&f));
      ASSERT_EQ(h->put_Preset(6), S_OK);
      if (mode == 0) {
        h->put_WetMix(0);
        h->put_DryMix(1);
      } else {
        h->put_Bypass(1);
      }
      ASSERT_TRUE(h->StartStreaming());
      std::vector<int16_t> pcm(2 * 4096);
      for (auto& v : pcm) v = (int16_t)d(gen);
      std::vector<float> fl(pcm.begin(), pcm.end());
      for (float& v : fl) v /= 32768.0f;
      const auto pcm0 = pcm;
      const auto fl0 = fl;
      ASSERT_TRUE(h->Process(isFloat ? (void*)fl.data() : (void*)pcm.data(), 4096));
      EXPECT_EQ(pcm, pcm0) << isFloat << mode;
      // Compared as bytes, since == would take -0.0 and 0.0 as equal. The buffer that was not
      // passed to Process matches trivially.
      EXPECT_EQ(std::memcmp(fl.data(), fl0.data(), fl.size() * 4), 0) << isFloat << mode;
      // All four passes share the fixture's object, so the bypass must be off again before the
      // next one.
      h->put_Bypass(0);
    }
}

TEST_F(Hallmere, PutsCheckTheirValues) {
  const WAVEFORMATEX f = WaveFormat(44100, true, 2);
  ASSERT_TRUE(h->SetFormat(&f));
  // Each limit is tried on both sides: decay takes 0.2 and 5.0 but not 0.19 or 5.01, and a corner
  // may be 22050, half the rate, but not 22051. NaN has rows of its own because it compares false
  // with either limit.
  const struct {
    HRESULT (CHallmere::*put)(double);
    HRESULT (CHallmere::*get)(double*);
    double value;
    HRESULT want;
  } cases[] = {
      {&CHallmere::put_HighPassFreq, &CHallmere::get_HighPassFreq, 30000, E_INVALIDARG},
      {&CHallmere::put_LowPassFreq, &CHallmere::get_LowPassFreq, 22051, E_INVALIDARG},
      {&CHallmere::put_LowPassFreq, &CHallmere::get_LowPassFreq, NAN, E_INVALIDARG},
      {&CHallmere::put_Decay, &CHallmere::get_Decay, 0.19, E_INVALIDARG},
      {&CHallmere::put_Decay, &CHallmere::get_Decay, 5.01, E_INVALIDARG},
      {&CHallmere::put_Decay, &CHallmere::get_Decay, 0.0, E_INVALIDARG},
      {&CHallmere::put_Decay, &CHallmere::get_Decay, INFINITY, E_INVALIDARG},
      {&CHallmere::put_WetMix, &CHallmere::get_WetMix, NAN, E_INVALIDARG},
      {&CHallmere::put_Decay, &CHallmere::get_Decay, 0.2, S_OK},
      {&CHallmere::put_Decay, &CHallmere::get_Decay, 5.0, S_OK},
      {&CHallmere::put_HighPassFreq, &CHallmere::get_HighPassFreq, 22050, S_OK},
  };
  for (const auto& c : cases) {
    double before = 0, after = 0;
    (h->*c.get)(&before);
    EXPECT_EQ((h->*c.put)(c.value), c.want) << c.value;
    (h->*c.get)(&after);
    // If a refused NaN had been stored, the comparison with the old value would fail, as NaN
    // equals nothing.
    if (c.want == S_OK)
      EXPECT_EQ(after, c.value);
    else
      EXPECT_EQ(after, before) << "a refused value keeps the old one";
  }
  // Presets run from 0 to 7, so 8 and -1 are the nearest values outside.
  EXPECT_EQ(h->put_Preset(8), E_INVALIDARG);
  EXPECT_EQ(h->put_Preset(-1), E_INVALIDARG);
  EXPECT_EQ(h->GetName(8, nullptr, 0), E_INVALIDARG);
  int count = 0;
  EXPECT_EQ(h->GetCount(&count), S_OK);
  EXPECT_EQ(count, 8);
  EXPECT_EQ(h->GetCount(nullptr), E_INVALIDARG);
}

TEST_F(Hallmere, ACornerAtHalfTheRateIsDesignedJustBelowIt) {
  const WAVEFORMATEX f = WaveFormat(44100, true, 1);
  ASSERT_TRUE(h->SetFormat(&f));
  ASSERT_EQ(h->put_LowPassActive(1), S_OK);
  ASSERT_EQ(h->put_LowPassFreq(22050), S_OK);
  // The switch alone does not build the filter, as a later test shows; it is the put of the
  // frequency that does.
  ASSERT_EQ(h->GetChain(0).filterCount, 1);
  // Looking at the coefficients before any audio runs tells a failed design from a failure in
  // processing.
  for (int j = 0; j < 5; j++) EXPECT_TRUE(std::isfinite(h->GetChain(0).filter[0].c[j].f)) << j;
  ASSERT_TRUE(h->StartStreaming());
  std::vector<float> x(4096, 0.0f);
  x[0] = 0.5f;
  ASSERT_TRUE(h->Process(x.data(), 4096));
  for (float v : x) ASSERT_TRUE(std::isfinite(v));
}

TEST_F(Hallmere, StateBlocksAreCheckedWholeAndRebuildEvenAtTheSameRate) {
  HallmereState s = State();
  const int before = h->GetRebuildCount();
  // One byte less than the 88 a state block takes; a wrong size has to be refused for reading and
  // for writing, with no rebuild.
  unsigned char b87[87] = {};
  EXPECT_FALSE(h->SetState(b87, 87));
  EXPECT_FALSE(h->GetState(b87, 87));
  EXPECT_EQ(h->GetRebuildCount(), before);
  ASSERT_TRUE(h->SetState(&s, 88));
  // The block is the object's own state at an unchanged rate, and it still has to count as a
  // rebuild.
  EXPECT_EQ(h->GetRebuildCount(), before + 1);
  const struct {
    double HallmereState::*field;
    double value;
  } bad[] = {{&HallmereState::Decay, 0.1},        {&HallmereState::Decay, 6},
             {&HallmereState::Decay, NAN},        {&HallmereState::WetMix, INFINITY},
             {&HallmereState::LowPassFreq, NAN},  {&HallmereState::EarlyReflections, NAN}};
  for (const auto& c : bad) {
    // A good block with a single bad field, so a refusal can only be due to that field.
    HallmereState t = s;
    t.*c.field = c.value;
    EXPECT_FALSE(h->SetState(&t, 88)) << c.value;
  }
  HallmereState t = s;
  t.Preset = 9;
  EXPECT_FALSE(h->SetState(&t, 88));
  const HallmereState now = State();
  EXPECT_EQ(std::memcmp(&s, &now, 88), 0) << "nothing of a refused block was taken";
  // A channel count alone does not rebuild; a rate does.
  const WAVEFORMATEX mono = WaveFormat(44100, true, 1), stereo = WaveFormat(44100, true, 2), r48 = WaveFormat(48000, true, 2);
  ASSERT_TRUE(h->SetFormat(&mono));
  // Read after the mono format is set, so that whatever that call rebuilt is not counted against
  // the stereo one.
  const int n = h->GetRebuildCount();
  ASSERT_TRUE(h->SetFormat(&stereo));
  EXPECT_EQ(h->GetRebuildCount(), n);
  ASSERT_TRUE(h->SetFormat(&r48));
  EXPECT_EQ(h->GetRebuildCount(), n + 1);
  // 78 ms at 48,000 Hz is 3744 samples, and the next prime is 3761. The new delay shows that the
  // rebuild used the new rate.
  EXPECT_EQ(h->GetChain(0).combs[0].GetDelay(), NextPrime(MulDiv(48000, 78, 1000)));
}

TEST_F(Hallmere, PresetsSwitchTheHighPassOffAndTheLowPassOn) {
  const char16_t* names[8] = {u"Room", u"Unplugged", u"Club", u"Concert", u"Symphonic", u"Arena", u"Ambient", u"Cosmos"};
  for (int p = 0; p < 8; p++) {
    ASSERT_EQ(h->Apply(p), S_OK);
    const HallmereState s = State();
    EXPECT_EQ(s.Preset, p);
    EXPECT_EQ(s.HighPassActive, 0) << p;
    EXPECT_EQ(s.LowPassActive, 1) << p;
    // Compared with the table itself, so a retuned preset needs no change here.
    EXPECT_EQ(s.Decay, CHallmere::kPresetTable[p].decay);
    EXPECT_EQ(h->GetChain(0).filterCount, 1) << "a low-pass of one section";
    WCHAR name[256];
    ASSERT_EQ(h->GetName(p, name, 256), S_OK);
    EXPECT_EQ(std::u16string(name), names[p]);
  }
}

// Plays one impulse of 0.5 through a mono float stream and returns the buffer, which Process
// overwrites in place. impulseAt must be below frames. The checks are EXPECT because GoogleTest's
// ASSERT macros work only in functions that return void.
std::vector<float> Render(CHallmere* h, int frames, int impulseAt = 0) {
  EXPECT_TRUE(h->StartStreaming());
  std::vector<float> x(frames, 0.0f);
  x[impulseAt] = 0.5f;
  EXPECT_TRUE(h->Process(x.data(), frames));
  return x;
}

TEST_F(Hallmere, ANewObjectSoundsAsItsStateSays) {
  const WAVEFORMATEX f = WaveFormat(44100, true, 1);
  const HallmereState s = State();
  EXPECT_EQ(s.HighPassActive, 0);
  EXPECT_EQ(s.LowPassActive, 0);
  EXPECT_EQ(s.Decay, 0.5);
  EXPECT_EQ(s.EarlyReflections, 2);
  EXPECT_EQ(s.PresetValue, 17);
  EXPECT_EQ(h->GetChain(0).filterCount, 0) << "the filter follows the state, not preset 0";
  // A second object that is given the same state explicitly. Equal output, sample for sample,
  // shows that the first was built from its state and not from some other default.
  CHallmere* other = new CHallmere;
  other->AddRef();
  ASSERT_TRUE(other->SetState(&s, sizeof s));
  ASSERT_TRUE(h->SetFormat(&f));
  ASSERT_TRUE(other->SetFormat(&f));
  EXPECT_EQ(Render(h, 20000), Render(other, 20000));
  other->Release();
}

TEST_F(Hallmere, TheChangeCheckRebuildsWhatThePageWrote) {
  const WAVEFORMATEX f = WaveFormat(44100, true, 1);
  ASSERT_TRUE(h->SetFormat(&f));
  ASSERT_EQ(h->put_LowPassActive(1), S_OK);
  EXPECT_EQ(h->GetChain(0).filterCount, 0) << "the switch alone rebuilds nothing";
  // Raising the flag does no work yet; the next Process call rebuilds from the written values and
  // lowers it. Sixteen samples are enough to trigger that.
  ASSERT_EQ(h->put_ParamsChanged(1), S_OK);
  float x[16] = {};
  ASSERT_TRUE(h->Process(x, 16));
  EXPECT_EQ(h->GetChain(0).filterCount, 1);
  // Starts at 1 so that a getter that writes nothing fails the test.
  LONG changed = 1;
  h->get_ParamsChanged(&changed);
  EXPECT_EQ(changed, 0);
}

TEST_F(Hallmere, SixteenBitResultsSaturate) {
  // Dry 2 and wet 0: twice the input, which leaves the 16-bit range and
  // must stop at its rails rather than wrap around.
  const WAVEFORMATEX f = WaveFormat(44100, false, 2);
  ASSERT_TRUE(h->SetFormat(&f));
  h->put_DryMix(2.0);
  h->put_WetMix(0.0);
  ASSERT_TRUE(h->StartStreaming());
  std::vector<int16_t> pcm(2 * 4096);
  // 37 is odd, so the steps reach all kinds of values, and 8192 samples sweep the 16-bit range
  // about 4.6 times. The first sample is -32768, whose double must stop at -32768.
  for (size_t i = 0; i < pcm.size(); i++) pcm[i] = (int16_t)((int)(i * 37 % 65536) - 32768);
  const auto in = pcm;
  ASSERT_TRUE(h->Process(pcm.data(), 4096));
  // The doubling is done in int, so the expected value itself cannot wrap before it is clamped.
  for (size_t i = 0; i < pcm.size(); i++) ASSERT_EQ(pcm[i], std::clamp(2 * in[i], -32768, 32767)) << i;
}

TEST_F(Hallmere, TheTailPlaysReflectionsCombsAllPassesThenNothing) {
  const WAVEFORMATEX f = WaveFormat(44100, true, 1);
  ASSERT_TRUE(h->SetFormat(&f));
  ASSERT_EQ(h->put_Preset(3), S_OK);   // sparse reflections
  ASSERT_TRUE(h->StartStreaming());
  std::vector<float> impulse(4096, 0.0f);
  impulse[0] = 0.5f;
  ASSERT_TRUE(h->Process(impulse.data(), 4096));
  const CReverbChain& c = h->GetChain(0);
  int combTail = 0;
  // The six combs ring together, so their stage lasts as long as the longest of them.
  for (const CComb& k : c.combs) combTail = std::max(combTail, k.GetTailLength());
  const std::vector<int> want = {c.early->GetTailLength(), combTail, c.allPass[0]->GetTailLength(),
                                 c.allPass[1]->GetTailLength()};
  // Larger than any stage, so that each GetTail call returns one whole stage and the lengths can
  // be compared one by one.
  std::vector<float> buf(1 << 20);
  std::vector<int> got;
  double energy[4] = {};
  for (int call = 0; call < 8; call++) {
    int written = -1;
    if (!h->GetTail(buf.data(), (int)buf.size(), &written)) {
      EXPECT_EQ(written, 0);
      break;
    }
    // got.size() is the number of the current stage, because its length is pushed only after this
    // loop.
    for (int i = 0; i < written && got.size() < 4; i++) energy[got.size()] += (double)buf[i] * buf[i];
    got.push_back(written);
  }
  EXPECT_EQ(got, want);
  for (int s = 0; s < 3; s++) EXPECT_GT(energy[s], 0.0) << "stage " << s << " rings";
}

// The time (s) after which the output stays 60 dB below its peak.
double T60(CHallmere* h, double decay) {
  const int rate = 44100;
  EXPECT_EQ(h->put_Decay(decay), S_OK);
  const int n = rate * 12;
  const std::vector<float> y = Render(h, n);
  double peak = 0;
  for (float v : y) peak = std::max(peak, (double)std::fabs(v));
  // The whole output is scanned and the last loud sample kept, so a quiet gap between echoes does
  // not end the measurement early. A factor of 1e-3 is 60 dB.
  int last = 0;
  for (int i = 0; i < n; i++)
    if (std::fabs(y[i]) > peak * 1e-3) last = i;
  return (double)last / rate;
}

TEST_F(Hallmere, TheDecayTimeGrowsWithDecay) {
  const WAVEFORMATEX f = WaveFormat(44100, true, 1);
  ASSERT_TRUE(h->SetFormat(&f));
  // With the dry signal left in, the impulse itself could set the peak and shift the 60 dB limit.
  h->put_DryMix(0);
  h->put_WetMix(1);
  double previous = 0;
  for (double decay : {0.5, 1.0, 2.0, 3.5, 5.0}) {
    const double t = T60(h, decay);
    // Besides growing, the time has to stay in proportion: a decay of 2 must measure between 1 and
    // 5 seconds.
    EXPECT_GT(t, previous) << decay;
    EXPECT_GT(t, decay * 0.5) << decay;
    EXPECT_LT(t, decay * 2.5) << decay;
    previous = t;
  }
  // Recorded in the test report only; nothing is required of it.
  RecordProperty("T60_0.2", std::to_string(T60(h, 0.2)));
}

// An impulse through a second of processing, then the whole tail: the frames
// played in all and the last one within 60 dB of the peak.
struct RingOut {
  int frames = 0, lastLoud = 0;
};
RingOut RingOutOf(CHallmere* h, double decay) {
  EXPECT_EQ(h->put_Decay(decay), S_OK);
  std::vector<float> y = Render(h, 44100);
  std::vector<float> tail(8192);
  int written = 0;
  // The tail is fetched in pieces of 8192 and only the frames written are appended. The limit of
  // 10000 calls ends the loop if GetTail keeps returning true, and the check after it then fails.
  for (int calls = 0; h->GetTail(tail.data(), (int)tail.size(), &written) && calls < 10000; calls++)
    y.insert(y.end(), tail.begin(), tail.begin() + written);
  EXPECT_EQ(written, 0) << "the tail ends";
  double peak = 0;
  for (float v : y) peak = std::max(peak, (double)std::fabs(v));
  RingOut r{(int)y.size(), 0};
  for (int i = 0; i < (int)y.size(); i++)
    if (std::fabs(y[i]) > peak * 1e-3) r.lastLoud = i;
  return r;
}

TEST_F(Hallmere, AShorterDecayNeverRingsLonger) {
  const WAVEFORMATEX f = WaveFormat(44100, true, 1);
  ASSERT_TRUE(h->SetFormat(&f));
  h->put_DryMix(0);
  h->put_WetMix(1);
  // Starts at zero, so the first decay passes whatever it gives. Equal lengths are allowed between
  // neighbours; only a shrinking one fails.
  RingOut previous;
  for (double decay : {0.2, 0.25, 0.3, 0.35, 0.366, 0.4, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0, 4.0, 5.0}) {
    const RingOut r = RingOutOf(h, decay);
    EXPECT_GE(r.frames, previous.frames) << decay;
    EXPECT_GE(r.lastLoud, previous.lastLoud) << decay;
    previous = r;
  }
}

}  // namespace

namespace {

TEST(HallmereStereo, BothChannelsReverberateEachWithItsOwnTaps) {
  for (bool isFloat : {false, true}) {
    CHallmere* h = new CHallmere;
    h->AddRef();
    const WAVEFORMATEX f = WaveFormat(44100, isFloat, 2);
    ASSERT_TRUE(h->SetFormat(&f));
    ASSERT_EQ(h->put_Preset(3), S_OK);
    ASSERT_TRUE(h->StartStreaming());
    const int n = 8192;
    std::vector<int16_t> pcm(2 * n, 0);
    std::vector<float> fl(2 * n, 0.0f);
    // Both channels get the same impulse, so any difference between the outputs comes from the
    // chains.
    pcm[0] = pcm[1] = 20000;
    fl[0] = fl[1] = 20000.0f / 32768.0f;
    ASSERT_TRUE(h->Process(isFloat ? (void*)fl.data() : (void*)pcm.data(), n));
    double e[2] = {}, diff = 0;
    // Starts well past frame 0, which keeps the direct impulse out of the energies.
    for (int i = 1000; i < n; i++)
      for (int ch = 0; ch < 2; ch++) {
        // Float samples are scaled back to 16-bit units so that both formats are measured alike.
        const double v = isFloat ? fl[2 * i + ch] * 32768.0 : pcm[2 * i + ch];
        e[ch] += v * v;
        if (ch == 1) diff += std::fabs(v - (isFloat ? fl[2 * i] * 32768.0 : pcm[2 * i]));
      }
    EXPECT_GT(e[0], 0.0) << isFloat;
    EXPECT_GT(e[1], 0.0) << isFloat;
    EXPECT_GT(diff, 0.0) << "the right channel's stretched taps differ from the left's";
    h->Release();
  }
}

}  // namespace

namespace {

TEST(HallmereDispatch, WithoutTheRegisteredTypeLibraryEveryMemberSaysSo) {
  CHallmere* h = new CHallmere;
  h->AddRef();
  IHallmereParams* p = h;
  // Preset to 7, so the 0 expected below must have been written by the call.
  UINT count = 7;
  EXPECT_EQ(p->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
  ITypeInfo* ti = nullptr;
  EXPECT_EQ(p->GetTypeInfo(0, 0, &ti), E_NOTIMPL);
  EXPECT_EQ(p->GetTypeInfo(1, 0, &ti), E_INVALIDARG);
  // A writable array, because GetIDsOfNames takes pointers to non-const characters.
  OLECHAR name[] = u"Decay";
  OLECHAR* names[] = {name};
  DISPID id = 0;
  EXPECT_EQ(p->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), E_NOTIMPL);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXPECT_EQ(p->Invoke(4, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, nullptr, nullptr, nullptr), E_NOTIMPL);
  // An interface id other than the null one gets its own error, so that argument is checked before
  // the type library is needed.
  EXPECT_EQ(p->Invoke(4, IID_IHallmereParams, 0, DISPATCH_PROPERTYGET, &none, nullptr, nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);
  double d = 0;
  EXPECT_EQ(p->get_Decay(&d), S_OK) << "the slots themselves are unaffected";
  h->Release();
}

}  // namespace
