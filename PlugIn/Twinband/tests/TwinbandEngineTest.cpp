/*
 * Checks the equaliser's audio path at three levels: the integer cascade alone, the effect object
 * with its design and state handling, and the filter designer alone. Integer results are compared
 * bit for bit with a slow reference that shares no code with the cascade under test. Float results
 * are judged by their spectrum, taken from an impulse response and set against the transfer
 * function of the copied coefficients. The fixture gives each test a fresh effect, so the
 * expectations start from the initial parameters, two active high-pass bands at 1000 Hz.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <vector>

#include "CAudFx.h"
#include "CIirFilter.h"
#include "CTwinband.h"
#include "WaveFormats.h"

namespace {

// A reference of the integer cascade written from its definition: 64-bit
// products shifted by 16 and cut to 32 bits, a 32-bit accumulator that
// wraps, the result saturated to 16 bits.
struct RefSection {
  int32_t c[5];
  // The state starts at zero, so a match also requires the tested cascade to start from cleared
  // cells.
  int32_t w1 = 0, w2 = 0;
};
// Keeps the low 32 bits, so 2147483648 becomes -2147483648. Going through unsigned types makes the
// wrap explicit.
int32_t Cut32(int64_t v) { return (int32_t)(uint32_t)(uint64_t)v; }
// The shift rounds down, not towards zero: a product of -1 gives -1, and 65535 gives 0. Rounding
// otherwise would break the bit-exact comparison.
int32_t Prod(int32_t p, int32_t q) { return Cut32(((int64_t)p * (int64_t)q) >> 16); }
// The sections are passed by value, so each call filters from the caller's untouched states and
// leaves them as they were.
std::vector<int16_t> Reference(std::vector<RefSection> s, const std::vector<int16_t>& in) {
  std::vector<int16_t> out;
  for (int16_t x : in) {
    int32_t acc = x;
    for (RefSection& q : s) {
      // Summing in 64 bits and cutting once gives the same bits as wrapping after every addition,
      // since both agree modulo 2^32.
      acc = Cut32((int64_t)acc + Prod(q.c[0], q.w1) + Prod(q.c[1], q.w2));
      // Both old values are kept before the shift because the feed-forward sum below still needs
      // them.
      const int32_t o1 = q.w1, o2 = q.w2;
      q.w2 = o1;
      q.w1 = acc;
      const int32_t y = Cut32((int64_t)acc + Prod(q.c[2], o1) + Prod(q.c[3], o2));
      acc = Prod(y, q.c[4]);
    }
    // Clamping happens only here, after the last section; between sections the accumulator wraps.
    // An acc of 40000 is written as 32767.
    out.push_back((int16_t)std::max(-32768, std::min(32767, acc)));
  }
  return out;
}

// A fixed seed makes the sequence repeatable. The range is symmetric, so the default amplitude
// yields -32767 to 32767 and never -32768.
std::vector<int16_t> Noise(int n, unsigned seed, int amplitude = 32767) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> d(-amplitude, amplitude);
  std::vector<int16_t> v(n);
  for (auto& x : v) x = (int16_t)d(gen);
  return v;
}

TEST(TwinbandCascade, TheIntegerCascadeMatchesItsDefinitionBitForBit) {
  // Coefficient sets from gentle to ones whose sums overflow the
  // accumulator and whose results leave the 16-bit range (saturated, not
  // wrapped); more than 65,535 frames in one call.
  const std::vector<std::vector<RefSection>> sets = {
      {{{58000, -28000, -131072, 65536, 60000}}},
      {{{90000, -50000, 131072, 65536, 30000}}, {{-20000, -10000, -65536, 0, 90000}}},
      {{{131071, -65535, 0, -65536, 65536}}, {{131071, -65535, 0, -65536, 400000}}},
      {{{1 << 20, 1 << 19, 1 << 21, -(1 << 21), 1 << 22}}, {{-(1 << 18), 3, 7, 11, 1 << 23}},
       {{65536, 0, 0, 0, 65536}}, {{-65536, -65536, 65536, 65536, 1}}},
      // Odd counts: a pair of sections, then one alone.
      {{{58000, -28000, -131072, 65536, 60000}}, {{131071, -65535, 0, -65536, 65536}},
       {{-20000, -10000, -65536, 0, 90000}}},
      {{{90000, -50000, 131072, 65536, 30000}}, {{58000, -28000, -131072, 65536, 60000}},
       {{131071, -65535, 0, -65536, 400000}}, {{-20000, -10000, -65536, 0, 90000}},
       {{1 << 20, 1 << 19, 1 << 21, -(1 << 21), 1 << 22}}},
  };
  unsigned seed = 1;
  for (const auto& set : sets) {
    // 70001 frames make 68 full pieces of 1024 and a last one of 369, so the state has to carry
    // over every piece boundary and the short end is covered too.
    const std::vector<int16_t> in = Noise(70001, seed++);
    std::vector<IirSection> s(set.size());
    for (size_t k = 0; k < set.size(); k++) {
      for (int j = 0; j < 5; j++) s[k].c[j].i = set[k].c[j];
      s[k].c[5].i = s[k].c[6].i = 0;
    }
    std::vector<int16_t> io = in;
    Q16Cascade16(s.data(), (int)s.size(), io.data(), (int)io.size());
    // The seed was already advanced when the noise was made, so seed - 1 names the set that ran.
    EXPECT_EQ(io, Reference(set, in)) << "set " << seed - 1;
  }
}

// The effect is reference counted: the fixture takes one reference and gives it back, and never
// deletes the object itself.
class Twinband : public ::testing::Test {
 protected:
  void SetUp() override { t->AddRef(); }
  void TearDown() override { t->Release(); }
  // CopySections receives no size, so the buffer is sized from GetSectionCount first. The cells
  // hold 16.16 integers or floats according to the current format, and the caller must read the
  // matching member.
  std::vector<IirSection> Sections() {
    std::vector<IirSection> s(t->GetSectionCount());
    t->CopySections(s.data());
    return s;
  }
  CTwinband* t = new CTwinband;
};

TEST_F(Twinband, BothBandsOffLeaveTheAudioUnchanged) {
  ASSERT_EQ(t->put_Enable1(0), S_OK);
  ASSERT_EQ(t->put_Enable2(0), S_OK);
  EXPECT_EQ(t->GetSectionCount(), 0);
  for (bool isFloat : {false, true}) {
    const WAVEFORMATEX f = WaveFormat(44100, isFloat);
    ASSERT_TRUE(t->SetFormat(&f));
    ASSERT_TRUE(t->StartStreaming());
    // The float samples are the same whole numbers, not scaled to one. Only the buffer of the
    // current format is processed; the other stays equal by itself.
    std::vector<int16_t> pcm = Noise(4096, 7);
    std::vector<float> fl(pcm.begin(), pcm.end());
    std::vector<int16_t> pcm0 = pcm;
    std::vector<float> fl0 = fl;
    ASSERT_TRUE(t->Process(isFloat ? (void*)fl.data() : (void*)pcm.data(), 4096));
    EXPECT_EQ(pcm, pcm0);
    EXPECT_EQ(fl, fl0);
  }
}

TEST_F(Twinband, SixteenBitAudioRunsTheDesignedCascadeSaturated) {
  // Band 1 a band-pass with +12 dB (two sections); band 2 a low-pass (one).
  ASSERT_EQ(t->put_Type1(2), S_OK);
  ASSERT_EQ(t->put_Gain1(12), S_OK);
  ASSERT_EQ(t->put_Type2(1), S_OK);
  ASSERT_EQ(t->put_LoFreq2(5000), S_OK);
  // The format was not set, so the initial one applies and the cells are read as integers. Two
  // band-pass sections and one low-pass section make three, in band order.
  const std::vector<IirSection> s = Sections();
  ASSERT_EQ(s.size(), 3u);
  std::vector<RefSection> ref(3);
  for (int k = 0; k < 3; k++)
    for (int j = 0; j < 5; j++) ref[k].c[j] = s[k].c[j].i;
  const std::vector<int16_t> in = Noise(80000, 3);
  std::vector<int16_t> io = in;
  ASSERT_TRUE(t->StartStreaming());
  // One call takes all 80000 frames. A gain of 12 dB is a factor of about 3.98, so samples above
  // roughly 8200 in the pass band can exceed 32767.
  ASSERT_TRUE(t->Process(io.data(), (int)io.size()));
  EXPECT_EQ(io, Reference(ref, in));
  int clipped = 0;
  for (int16_t v : io) clipped += v == 32767 || v == -32768;
  EXPECT_GT(clipped, 0) << "full-scale noise at +12 dB reaches the rails (and stays there)";
}

// |H| in dB at f of a cascade's float coefficients.
double ResponseDb(const std::vector<IirSection>& s, double f, double rate) {
  const std::complex<double> zi = std::polar(1.0, -2 * M_PI * f / rate);
  std::complex<double> h = 1.0;
  for (const IirSection& q : s) {
    const double c0 = q.c[0].f, c1 = q.c[1].f, c2 = q.c[2].f, c3 = q.c[3].f, c4 = q.c[4].f;
    // From w = x + c0 w1 + c1 w2 the denominator is 1 - c0/z - c1/z^2, hence the minus signs; the
    // feed-forward cells keep their plus signs. Sections in series multiply.
    h *= c4 * (1.0 + c2 * zi + c3 * zi * zi) / (1.0 - c0 * zi - c1 * zi * zi);
  }
  return 20 * std::log10(std::abs(h));
}

TEST_F(Twinband, AChebyshevHighPassKeepsItsRippleAndItsStopBand) {
  ASSERT_EQ(t->put_Enable2(0), S_OK);   // band 1 alone: high-pass at 1 kHz, 0 dB, -60 dB floor
  const WAVEFORMATEX f = WaveFormat(44100, true);
  ASSERT_TRUE(t->SetFormat(&f));
  ASSERT_TRUE(t->StartStreaming());
  // 65536 samples are about 1.5 seconds at 44100 Hz, which leaves the response time to die away
  // before the sum is cut off.
  const int n = 1 << 16;
  std::vector<float> h(n, 0.0f);
  h[0] = 1.0f;
  // Processing is in place: h goes in as a single 1.0 and comes back as the impulse response.
  ASSERT_TRUE(t->Process(h.data(), n));
  // The impulse response's spectrum, at frequencies on the grid.
  auto spectrumDb = [&](double freq) {
    std::complex<double> sum = 0;
    for (int i = 0; i < n; i++) sum += (double)h[i] * std::polar(1.0, -2 * M_PI * freq * i / 44100.0);
    return 20 * std::log10(std::abs(sum));
  };
  double lo = 1e9, hi = -1e9;
  // Steps of 7 percent give 45 frequencies spread evenly on a logarithmic scale.
  for (double freq = 1000; freq <= 20000; freq *= 1.07) {
    const double db = spectrumDb(freq);
    lo = std::min(lo, db);
    hi = std::max(hi, db);
  }
  // 0.5 dB is the permitted ripple and 0.05 the measuring tolerance; the next check pins the
  // highest point to the 0 dB gain.
  EXPECT_LE(hi - lo, 0.5 + 0.05) << "the pass band's ripple";
  EXPECT_NEAR(hi, 0.0, 0.3);
  const std::vector<IirSection> s = Sections();
  // Below the corner the measured spectrum must follow the coefficients, which ties the processing
  // to the design rather than to a fixed curve.
  for (double freq : {20.0, 100.0, 300.0, 600.0, 900.0})
    EXPECT_NEAR(spectrumDb(freq), ResponseDb(s, freq, 44100), 0.1) << freq;
  for (double freq : {20.0, 100.0, 300.0}) EXPECT_LT(spectrumDb(freq), -12.0) << freq;
  EXPECT_NEAR(spectrumDb(5.0), -60.0, 1.5) << "the designed floor";
}

TEST_F(Twinband, ACornerAboveHalfTheRateBypassesThatBandAndTheLaterOne) {
  ASSERT_EQ(t->GetSectionCount(), 2) << "a high-pass of order 1 per band: one section each";
  // A failed put still changes the parameter, so a caller cannot read E_FAIL as "nothing
  // happened". The bands are designed in order, and the first failure drops that band and what
  // follows.
  EXPECT_EQ(t->put_LoFreq1(30000), E_FAIL);
  int v = 0;
  t->get_LoFreq1(&v);
  EXPECT_EQ(v, 30000) << "the put stores what it was given";
  EXPECT_EQ(t->GetSectionCount(), 0) << "band 1 and band 2 are bypassed";
  EXPECT_EQ(t->put_LoFreq1(1000), S_OK);
  EXPECT_EQ(t->GetSectionCount(), 2);
  // Band 2 failing keeps band 1; a high-pass whose unused F2 is too high fails too.
  EXPECT_EQ(t->put_HiFreq2(23000), E_FAIL);
  EXPECT_EQ(t->GetSectionCount(), 1);
  EXPECT_EQ(t->put_HiFreq2(2000), S_OK);
  EXPECT_EQ(t->GetSectionCount(), 2);
  // A state block the designer refuses is not taken.
  TwinbandState bad = CTwinband::kInitial;
  bad.LoFreq2 = 40000;
  // Unlike a put, a refused block leaves all parameters and the sections in use unchanged, as the
  // comparison with kInitial shows.
  EXPECT_FALSE(t->SetState(&bad, sizeof bad));
  TwinbandState now{};
  ASSERT_TRUE(t->GetState(&now, sizeof now));
  EXPECT_EQ(std::memcmp(&now, &CTwinband::kInitial, sizeof now), 0);
  EXPECT_EQ(t->GetSectionCount(), 2);
}

TEST_F(Twinband, ABandPassTakesTheLowerAndTheHigherCorner) {
  ASSERT_EQ(t->put_Enable2(0), S_OK);
  ASSERT_EQ(t->put_Type1(2), S_OK);
  ASSERT_EQ(t->put_LoFreq1(500), S_OK);
  ASSERT_EQ(t->put_HiFreq1(3000), S_OK);
  const std::vector<IirSection> ordered = Sections();
  TwinbandState s{};
  ASSERT_TRUE(t->GetState(&s, sizeof s));
  s.LoFreq1 = 3000;
  s.HiFreq1 = 500;
  // One block swaps both corners at once; separate puts would pass through an intermediate pair
  // such as 3000 and 3000.
  ASSERT_TRUE(t->SetState(&s, sizeof s));
  const std::vector<IirSection> swapped = Sections();
  ASSERT_EQ(ordered.size(), 2u);
  ASSERT_EQ(swapped.size(), 2u);
  // The comparison covers all 28 bytes of each section, the two state cells included.
  EXPECT_EQ(std::memcmp(ordered.data(), swapped.data(), sizeof(IirSection) * 2), 0);
}

TEST_F(Twinband, AChangeOfSampleTypeRedesigns) {
  const std::vector<IirSection> q16 = Sections();
  const WAVEFORMATEX fl = WaveFormat(44100, true), pcm = WaveFormat(44100, false);
  ASSERT_TRUE(t->SetFormat(&fl));
  const std::vector<IirSection> asFloat = Sections();
  ASSERT_EQ(asFloat.size(), q16.size());
  // A 16.16 cell of 65536 must come back as 1.0, and one of -32768 as -0.5.
  for (size_t k = 0; k < q16.size(); k++)
    for (int j = 0; j < 5; j++) EXPECT_FLOAT_EQ(asFloat[k].c[j].f, (float)(q16[k].c[j].i / 65536.0));
  ASSERT_TRUE(t->SetFormat(&pcm));
  const std::vector<IirSection> again = Sections();
  // Going back to integers must restore the exact cells, with no rounding left over from the float
  // form.
  EXPECT_EQ(std::memcmp(again.data(), q16.data(), sizeof(IirSection) * q16.size()), 0);
  // A new rate alone redesigns too.
  const WAVEFORMATEX r48 = WaveFormat(48000, false);
  ASSERT_TRUE(t->SetFormat(&r48));
  EXPECT_NE(std::memcmp(Sections().data(), q16.data(), sizeof(IirSection) * q16.size()), 0);
}

TEST_F(Twinband, StateBlockAndContract) {
  EXPECT_EQ(t->GetStateSize(), 48);
  // One byte more than the state, so that the call with 49 stays inside the array.
  unsigned char b[49] = {};
  EXPECT_FALSE(t->GetState(b, 47));
  EXPECT_FALSE(t->SetState(b, 49));
  ASSERT_TRUE(t->GetState(b, 48));
  int32_t cells[12];
  std::memcpy(cells, b, 48);
  // The block holds twelve 32-bit cells with the two bands side by side, Enable1, Enable2, Type1,
  // Type2 and so on, whereas the interface lists one band after the other.
  const int32_t want[12] = {1, 1, 0, 0, 1000, 1000, 2000, 2000, 0, 0, -60, -60};
  for (int i = 0; i < 12; i++) EXPECT_EQ(cells[i], want[i]) << i;
  cells[3] = 1;   // Type2 low-pass
  std::memcpy(b, cells, 48);
  ASSERT_TRUE(t->SetState(b, 48));
  int type2 = 0;
  t->get_Type2(&type2);
  EXPECT_EQ(type2, 1);
  EXPECT_EQ(t->get_Type2(nullptr), E_POINTER);
  // Starts at 5 to prove that a refused GetTail still sets the count to zero.
  int written = 5;
  EXPECT_FALSE(t->GetTail(b, 10, &written));
  EXPECT_EQ(written, 0);
  const struct {
    WORD tag, channels, bits;
    bool ok;
  } formats[] = {{1, 1, 16, true}, {3, 1, 32, true}, {1, 2, 16, false}, {1, 1, 24, false}, {3, 1, 16, false}};
  for (const auto& c : formats) {
    // WaveFormat supplies the tag, 1 for integer PCM and 3 for float; only channels and bits are
    // then overwritten. Stereo, 24-bit and 16-bit float are refused.
    WAVEFORMATEX f = WaveFormat(44100, c.tag == 3);
    f.nChannels = c.channels;
    f.wBitsPerSample = c.bits;
    EXPECT_EQ(!!t->IsFormatSupported(&f), c.ok) << c.tag << " " << c.channels << " " << c.bits;
  }
}

TEST(TwinbandDesigner, TheEffectFormChecksBothCornersAndAvoidsTheNyquistPole) {
  CIirFilter d;
  const struct {
    IirDesignRecord r;
    bool ok;
  } cases[] = {
      {{2, 0, 1000, 2000, 1, 0, -60}, true},   {{2, 0, 1000, 23000, 1, 0, -60}, false},
      {{2, 1, 23000, 100, 1, 0, -60}, false},  {{2, 1, 1000, 100, 0, 0, -60}, false},
      {{7, 1, 1000, 100, 1, 0, -96}, true},    {{2, 1, 22050, 100, 1, 0, -96}, true},
      {{2, 2, 1000, 22050, 1, 0, -96}, true},
  };
  // A corner at exactly 22050 Hz passes while 23000 fails, and a zero in the fifth field fails as
  // well. A refused design must leave no sections.
  for (const auto& c : cases) {
    EXPECT_EQ(!!d.Design(44100, c.r), c.ok) << c.r.nType << " " << c.r.nFreq1 << " " << c.r.nFreq2;
    if (!c.ok) {
      EXPECT_EQ(d.GetSectionCount(), 0);
      continue;
    }
    ASSERT_GT(d.GetSectionCount(), 0);
    for (int k = 0; k < d.GetSectionCount() * CIirFilter::kCells; k++) {
      const int32_t v = d.GetSectionCells()[k];
      EXPECT_NE(v, INT32_MAX) << "a finite design";
      EXPECT_NE(v, INT32_MIN);
    }
    EXPECT_EQ(d.GetSectionCells()[5], 0);
    EXPECT_EQ(d.GetSectionCells()[6], 0);
  }
  // Kind 7 is the Chebyshev prototype, as kind 2.
  CIirFilter a, b;
  // The low-pass is accepted with its unused second corner at 0.
  ASSERT_TRUE(a.Design(44100, IirDesignRecord{7, 1, 1000, 0, 1, 0, -96}));
  ASSERT_TRUE(b.Design(44100, IirDesignRecord{2, 1, 1000, 0, 1, 0, -96}));
  ASSERT_EQ(a.GetSectionCount(), b.GetSectionCount());
  EXPECT_EQ(std::memcmp(a.GetSectionCells(), b.GetSectionCells(), 4 * 7 * a.GetSectionCount()), 0);
  a.FreeCoefficients();
  EXPECT_EQ(a.GetSectionCount(), 0);
  // Freeing an already empty designer must be harmless.
  a.FreeCoefficients();
}

}  // namespace
