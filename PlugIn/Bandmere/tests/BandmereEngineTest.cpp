/*
 * Drives the equaliser object directly, with no host or registration, and checks the sound it
 * makes and the rules its settings keep. A test sets bands through a preset, a state block or a
 * page-style put, opens a stream, runs samples through Process in place, and then reads back
 * samples, state or the designed sections. Expected sections come from a CBandDesigner built for
 * the same rate, so both sides use the same design code and can be compared exactly. The fixture's
 * object starts with its defaults in every test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "CBandmere.h"
#include "WaveFormats.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Owns one reference to a fresh effect: the member initialiser creates the object, SetUp takes the
// reference and TearDown gives it back. The object is therefore never deleted directly.
class Bandmere : public ::testing::Test {
 protected:
  void SetUp() override { b->AddRef(); }
  void TearDown() override { b->Release(); }
  BandmereState State() {
    BandmereState s{};
    EXPECT_TRUE(b->GetState(&s, sizeof s));
    return s;
  }
  // The format has to be accepted before streaming starts. A failing ASSERT returns from this
  // helper only, so the calling test goes on to its next line.
  void Stream(int rate, bool isFloat, int channels) {
    const WAVEFORMATEX f = WaveFormat(rate, isFloat, channels);
    ASSERT_TRUE(b->SetFormat(&f));
    ASSERT_TRUE(b->StartStreaming());
  }
  // The steady gain (dB) of a mono float stream for a sine of freq Hz (0:
  // DC, rate / 2: the alternating sequence).
  double GainDb(double freq, int rate = 44100) {
    // Two seconds are processed but only the second one is measured, so that the filter's starting
    // transient does not count. At 44100 Hz that is samples 44100 to 88199.
    const int n = rate * 2, settle = rate;
    std::vector<float> x(n);
    // A cosine, because a sine would be zero at every sample for 0 Hz and for half the rate,
    // leaving px at 0. The cosine gives a constant 0.25 at 0 Hz and +0.25, -0.25 in turn at half
    // the rate.
    for (int i = 0; i < n; i++) x[i] = (float)(0.25 * std::cos(2 * kPi * freq * i / rate));
    std::vector<float> y = x;
    EXPECT_TRUE(b->Process(y.data(), n));
    double px = 0, py = 0;
    for (int i = settle; i < n; i++) {
      px += (double)x[i] * x[i];
      py += (double)y[i] * y[i];
    }
    // Both sums cover the same samples, so their ratio is the power gain: -12 dB shows as py / px
    // of about 0.063.
    return 10 * std::log10(py / px);
  }
  CBandmere* b = new CBandmere;
};

// Compares coefficients exactly, with no tolerance. This holds only while both sections come from
// the same design code with identical inputs.
bool SameSection(const BandSection& a, const BandSection& c) {
  return a.k0 == c.k0 && a.k1 == c.k1 && a.k2 == c.k2 && a.c1 == c.c1 && a.c2 == c.c2;
}

// Full-range noise that includes both rails, -32768 and 32767. A fixed seed repeats the same
// samples from run to run.
std::vector<int16_t> Noise16(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> d(-32768, 32767);
  std::vector<int16_t> v(n);
  for (auto& x : v) x = (int16_t)d(gen);
  return v;
}

TEST_F(Bandmere, TheDefaultsSpanTheRange) {
  const BandmereState s = State();
  EXPECT_DOUBLE_EQ(s.Bands.Freq[0], 16);
  // With the ends at 16 and 22050 Hz this is about 594 Hz, halfway between them on a logarithmic
  // axis.
  EXPECT_NEAR(s.Bands.Freq[1], std::sqrt(16 * 22050.0), 1e-9) << "the geometric middle";
  EXPECT_NEAR(s.Bands.Freq[2], 22050, 1e-9);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(s.Bands.Gain[i], 0);
    EXPECT_EQ(s.Bands.Q[i], 3);
    EXPECT_EQ(s.Bands.Type[i], 66);
  }
  EXPECT_EQ(b->GetStateSize(), 352);
}

TEST_F(Bandmere, ThePresetsSoundAsTheirBandsSay) {
  // Hum removal: 60 Hz cut by 12 dB, 1 kHz untouched; the 6 dB shelves at
  // their ends.
  const struct {
    // Shelves are probed at 0 Hz and at half the rate, where each has reached its full gain or
    // none: preset 2 cuts the bottom and leaves the top, preset 3 the reverse.
    int preset;
    double freq, wantDb, tolerance;
  } cases[] = {
      {1, 60, -12, 0.05},   {1, 1000, 0, 0.01},     {2, 0, -6, 0.01},    {2, 22050, 0, 0.01},
      {3, 0, 0, 0.01},      {3, 22050, -6, 0.01},   {0, 60, 0, 1e-6},    {0, 22050, 0, 1e-6},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(b->put_Preset(c.preset), S_OK);
    Stream(44100, true, 1);
    EXPECT_NEAR(GainDb(c.freq), c.wantDb, c.tolerance) << "preset " << c.preset << " at " << c.freq << " Hz";
  }
  // The table's last rows leave the flat preset loaded, so 0 dB is also expected at 21609 Hz, the
  // highest frequency a band is designed for at this rate.
  const double top = 0.49 * 44100;
  EXPECT_NEAR(GainDb(top), 0, 1e-6);
}

TEST_F(Bandmere, ZeroDecibelBandsAndBypassLeaveTheSamplesAlone) {
  for (bool isFloat : {false, true})
    for (int channels : {1, 2}) {
      // The previous round ends bypassed, and a bypassed effect would pass the identity check
      // without filtering anything.
      ASSERT_EQ(b->put_Bypass(0), S_OK);
      Stream(44100, isFloat, channels);
      const std::vector<int16_t> pcm = Noise16(4096 * channels, 3);
      std::vector<float> fl(pcm.size());
      // Dividing a 16-bit value by a power of two is exact in a float, so the float input holds
      // the same values as the PCM.
      for (size_t i = 0; i < pcm.size(); i++) fl[i] = pcm[i] / 32768.0f;
      std::vector<int16_t> p = pcm;
      std::vector<float> f = fl;
      // Process counts frames, not samples: 4096 frames of stereo are 8192 values. Only the buffer
      // of the current format is handed over; the other one stays equal to its source.
      ASSERT_TRUE(b->Process(isFloat ? (void*)f.data() : (void*)p.data(), 4096));
      EXPECT_EQ(p, pcm) << "0 dB is the identity";
      // Floats only gain the recursion's 1e-20 against denormals.
      double worst = 0;
      for (size_t i = 0; i < f.size(); i++) worst = std::max(worst, (double)std::fabs(f[i] - fl[i]));
      EXPECT_LE(worst, 1e-19) << "0 dB is the identity";
      p = pcm;
      f = fl;
      // Preset 1 would change the noise, so unchanged samples can only come from the bypass. Here
      // floats must match exactly, without even the tiny offset allowed above.
      ASSERT_EQ(b->put_Preset(1), S_OK);
      ASSERT_EQ(b->put_Bypass(1), S_OK);
      ASSERT_TRUE(b->Process(isFloat ? (void*)f.data() : (void*)p.data(), 4096));
      EXPECT_EQ(p, pcm) << "bypass";
      EXPECT_EQ(f, fl) << "bypass";
      ASSERT_EQ(b->put_Preset(0), S_OK);
    }
}

TEST_F(Bandmere, SixteenBitResultsSaturate) {
  // A 12 dB peak on a loud sine: beyond full scale the samples stay at the
  // rails instead of wrapping to the other sign.
  BandmereState s = State();
  s.Bands.Freq[0] = 1000;
  // 12 dB is a factor of about 3.98, which takes the 30000 peak to about 119000, far beyond 32767.
  s.Bands.Gain[0] = 12;
  s.Bands.Q[0] = 1;
  ASSERT_TRUE(b->SetState(&s, sizeof s));
  Stream(44100, false, 1);
  std::vector<int16_t> x(8820);
  for (size_t i = 0; i < x.size(); i++) x[i] = (int16_t)(30000 * std::sin(2 * kPi * 1000 * (double)i / 44100));
  std::vector<int16_t> y = x;
  ASSERT_TRUE(b->Process(y.data(), (int)y.size()));
  int railed = 0;
  // The first 4410 samples, a tenth of a second, are skipped while the filter settles.
  for (size_t i = 4410; i < y.size(); i++) {
    // At the peak's centre the phase is 0: a loud sample keeps its sign.
    if (x[i] > 25000) {
      EXPECT_GT(y[i], 0) << i;
    }
    if (x[i] < -25000) {
      EXPECT_LT(y[i], 0) << i;
    }
    railed += y[i] == 32767 || y[i] == -32768;
  }
  // A sine boosted to about 119000 is beyond the rails for roughly four fifths of its period, so
  // some 3600 of the 4410 samples are expected there. The limit of 1000 leaves wide room.
  EXPECT_GT(railed, 1000);
}

TEST_F(Bandmere, StereoChannelsKeepTheirOwnValues) {
  // Interleaved stereo is two mono streams through the same sections.
  ASSERT_EQ(b->put_Preset(1), S_OK);
  Stream(44100, true, 2);
  std::vector<float> st(2 * 2000, 0.0f);
  st[0] = 1.0f;   // an impulse on the left only
  ASSERT_TRUE(b->Process(st.data(), 2000));
  // A second object gives the mono reference, with its own reference count and the same preset and
  // rate as the stereo one.
  CBandmere* m = new CBandmere;
  m->AddRef();
  ASSERT_EQ(m->put_Preset(1), S_OK);
  const WAVEFORMATEX f = WaveFormat(44100, true, 1);
  ASSERT_TRUE(m->SetFormat(&f));
  ASSERT_TRUE(m->StartStreaming());
  std::vector<float> mono(2000, 0.0f);
  mono[0] = 1.0f;
  ASSERT_TRUE(m->Process(mono.data(), 2000));
  for (int i = 0; i < 2000; i++) {
    // The left channel must equal the mono run bit for bit. The silent right one is only held
    // below 1e-12, because the recursion's anti-denormal term keeps it from being exactly zero.
    ASSERT_EQ(st[2 * i], mono[i]) << i;
    ASSERT_LT(std::fabs(st[2 * i + 1]), 1e-12f) << i;
  }
  m->Release();
}

TEST_F(Bandmere, SetStateAndPresetsRedesignEveryBand) {
  Stream(48000, true, 1);
  const CBandDesigner d(48000);
  // A preset put and a preset's Apply both design all three bands.
  ASSERT_EQ(b->put_Preset(3), S_OK);
  EXPECT_TRUE(SameSection(b->GetSection(2), d.Design(3500, -6, 3, kBandHighShelf)));
  // Moves the current band away from 0 so that the check after Apply shows it being reset.
  ASSERT_EQ(b->put_CurrentBand(2), S_OK);
  ASSERT_EQ(b->Apply(1), S_OK);
  EXPECT_TRUE(SameSection(b->GetSection(0), d.Design(60, -12, 20, kBandPeak)));
  // Preset 1 leaves band 2 at 0 dB, and a flat band's section equals a default-built one. The
  // shelf of preset 3 must be gone.
  EXPECT_TRUE(SameSection(b->GetSection(2), BandSection{}));
  EXPECT_EQ(State().CurrentBand, 0);
  EXPECT_EQ(State().Preset, 1);
  // A state block: every band, Type 80 a peak, a band above half the rate
  // just below it.
  BandmereState s = State();
  s.Bands.Freq[0] = 500, s.Bands.Gain[0] = 5, s.Bands.Q[0] = 2, s.Bands.Type[0] = 80;
  s.Bands.Freq[1] = 30000, s.Bands.Gain[1] = -4, s.Bands.Type[1] = kBandLowShelf;
  s.Bands.Freq[2] = 9000, s.Bands.Gain[2] = 3, s.Bands.Type[2] = kBandHighShelf;
  s.CurrentBand = 2;
  ASSERT_TRUE(b->SetState(&s, sizeof s));
  EXPECT_TRUE(SameSection(b->GetSection(0), d.Design(500, 5, 2, kBandPeak)));
  // 30000 Hz is above the 24000 Hz limit at this rate, so the design uses 0.49 * 48000 = 23520 Hz.
  // The stored block still holds 30000, as the comparison at the end requires.
  EXPECT_TRUE(SameSection(b->GetSection(1), d.Design(0.49 * 48000, -4, 3, kBandLowShelf)));
  EXPECT_TRUE(SameSection(b->GetSection(2), d.Design(9000, 3, 3, kBandHighShelf)));
  EXPECT_EQ(State().CurrentBand, 0);
  BandmereState back = State();
  // The current band is the one field a load resets, so it is put back before the whole blocks are
  // compared.
  back.CurrentBand = 2;
  EXPECT_EQ(std::memcmp(&back, &s, sizeof s), 0) << "the block comes back as it was given";
}

TEST_F(Bandmere, BadStateBlocksAndPutsAreRefusedWhole) {
  Stream(44100, true, 1);
  ASSERT_EQ(b->put_Preset(2), S_OK);
  const BandmereState before = State();
  BandmereState s = before;
  // One byte short of the 352 that GetStateSize reports: the size has to match before the contents
  // matter.
  EXPECT_FALSE(b->SetState(&s, 351));
  EXPECT_FALSE(b->SetState(nullptr, 352));
  // These point into s itself. Assigning before to s in the loop mends the last broken field and
  // leaves the pointers valid, so each try has exactly one bad value.
  double* fields[] = {&s.Bands.Freq[1], &s.Bands.Gain[0], &s.Bands.Q[2], &s.Bands.Type[1]};
  for (double* f : fields)
    for (double v : {(double)NAN, (double)INFINITY}) {
      s = before;
      *f = v;
      EXPECT_FALSE(b->SetState(&s, sizeof s)) << v;
      EXPECT_EQ(b->put_Bands(&s.Bands), E_INVALIDARG) << v;
    }
  s = before;
  s.Preset = 4;
  EXPECT_FALSE(b->SetState(&s, sizeof s));
  const BandmereState after = State();
  EXPECT_EQ(std::memcmp(&after, &before, sizeof before), 0) << "nothing of a refused block is taken";
  // Presets run from 0 to 3 and bands from 0 to 2, so each pair holds the nearest value outside
  // either end.
  for (LONG p : {-1, 4}) EXPECT_EQ(b->put_Preset(p), E_INVALIDARG) << p;
  for (int p : {-1, 4}) EXPECT_EQ(b->Apply(p), E_INVALIDARG) << p;
  for (short c : {(short)-1, (short)3}) EXPECT_EQ(b->put_CurrentBand(c), E_INVALIDARG) << c;
  EXPECT_EQ(b->get_Bypass(nullptr), E_POINTER);
  EXPECT_EQ(b->get_Spare(nullptr), E_POINTER);
  EXPECT_EQ(b->get_Bands(nullptr), E_POINTER);
}

TEST_F(Bandmere, APageChangeTakesEffectAtTheNextBlock) {
  Stream(44100, true, 1);
  const CBandDesigner d(44100);
  BandmereBands bands{};
  ASSERT_EQ(b->get_Bands(&bands), S_OK);
  bands.Gain[1] = -9;
  ASSERT_EQ(b->put_Bands(&bands), S_OK);
  ASSERT_EQ(b->put_CurrentBand(1), S_OK);
  float x[64] = {};
  ASSERT_TRUE(b->Process(x, 64));
  // put_Bands stores the values and put_CurrentBand picks a band, but the section stays flat until
  // BandChanged is set too.
  EXPECT_TRUE(SameSection(b->GetSection(1), BandSection{})) << "Bands alone redesigns nothing";
  ASSERT_EQ(b->put_BandChanged(1), S_OK);
  // The block does the design: it sees the flag, designs the current band from the stored values
  // and clears the flag again.
  ASSERT_TRUE(b->Process(x, 64));
  const BandmereState s = State();
  EXPECT_TRUE(SameSection(b->GetSection(1), d.Design(s.Bands.Freq[1], -9, 3, kBandPeak)));
  EXPECT_EQ(s.BandChanged, 0);
  // Bands 3 to 9 of a put block are not taken.
  bands.Freq[5] = 123;
  ASSERT_EQ(b->put_Bands(&bands), S_OK);
  EXPECT_EQ(State().Bands.Freq[5], 0);
}

TEST_F(Bandmere, ALowerRateKeepsTheBandsBelowItsHalf) {
  const WAVEFORMATEX f48 = WaveFormat(48000, true, 2), f44 = WaveFormat(44100, true, 2);
  ASSERT_TRUE(b->SetFormat(&f48));
  BandmereState s = State();
  s.Bands.Freq[0] = 300, s.Bands.Gain[0] = 4;
  s.Bands.Freq[2] = 23000, s.Bands.Gain[2] = -3;
  ASSERT_TRUE(b->SetState(&s, sizeof s));
  ASSERT_TRUE(b->SetFormat(&f44));
  BandmereState t = State();
  EXPECT_EQ(t.Bands.Freq[0], 300) << "the user's band is kept";
  EXPECT_EQ(t.Bands.Gain[0], 4);
  // 23000 Hz fits below 24000 but not below 22050, so the change of format writes 21609 into the
  // stored band. A state block's frequency, by contrast, is limited only in the design.
  EXPECT_EQ(t.Bands.Freq[2], 0.49 * 44100) << "held below half the new rate";
  EXPECT_EQ(t.Bands.Gain[2], -3);
  ASSERT_TRUE(b->SetFormat(&f48));
  EXPECT_EQ(State().Bands.Freq[0], 300) << "a higher rate keeps the bands too";
  double rate = 0;
  ASSERT_EQ(b->get_SampleRate(&rate), S_OK);
  EXPECT_EQ(rate, 48000);
}

TEST_F(Bandmere, ThereIsNoTail) {
  Stream(44100, false, 2);
  int16_t buf[16];
  // Starts at a non-zero value so that the 0 below must have been written by GetTail.
  int written = 7;
  EXPECT_FALSE(b->GetTail(buf, 8, &written));
  EXPECT_EQ(written, 0);
}

TEST_F(Bandmere, PutsStateBlocksAndPresetsFromAnotherThreadWhileProcessing) {
  Stream(44100, false, 2);
  const BandmereState start = State();
  std::atomic<bool> stop{false};
  std::thread ui([&] {
    // Gains sweep from -12 to 12 dB over the three bands. Every 16th pass applies the next preset,
    // 0 to 3 in turn (pass 32 gives preset 2), and the passes halfway between restore the starting
    // block. Results are not checked here, since which settings a block meets depends on timing.
    for (int i = 0; !stop; i++) {
      BandmereBands bands{};
      b->get_Bands(&bands);
      bands.Gain[i % 3] = (double)(i % 25) - 12;
      b->put_Bands(&bands);
      b->put_CurrentBand((short)(i % 3));
      b->put_BandChanged(1);
      if (i % 16 == 0) b->Apply(i / 16 % 4);
      if (i % 16 == 8) b->SetState(&start, sizeof start);
    }
  });
  std::vector<short> buf(2 * 1024);
  // The arithmetic is unsigned, so a remainder below 8000 wraps round and the cast to short brings
  // it back as negative: i = 0 gives -8000. Samples stay between -8000 and 7999.
  for (size_t i = 0; i < buf.size(); i++) buf[i] = (short)((i * 7919) % 16000 - 8000);
  for (int i = 0; i < 300; i++) ASSERT_TRUE(b->Process(buf.data(), 1024));
  // The flag has to be set before the join, as the other thread loops until it sees it. The join
  // keeps the locals captured by reference alive until that thread is done.
  stop = true;
  ui.join();
}

}  // namespace
