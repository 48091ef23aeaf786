/*
 * Drives amplifier objects directly, without the registry or a type library, and checks their
 * sound and their parameters. A test sets parameters, opens a stream and runs a generated signal
 * through Process, which overwrites the buffer in place. The result is compared with a second
 * amplifier, a formula or a stored file. Settings reach the coefficients when a block is
 * processed, so tests that look at taps or voicing process a few frames first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BlockCuts.h"
#include "CTubeforge.h"
#include "WaveFormats.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Holds one reference for the life of the variable. The member initialiser of t runs before the
// constructor's body, so AddRef has an object. Pass an Amp by reference or pointer: a copy would
// release a reference it never added.
struct Amp {
  Amp() { t->AddRef(); }
  ~Amp() { t->Release(); }
  CTubeforge* operator->() { return t; }
  // The format has to be accepted before streaming starts. A failed ASSERT leaves only this
  // function, so a caller that must stop as well wraps the call in ASSERT_NO_FATAL_FAILURE.
  void Stream(int rate, bool isFloat, int channels) {
    const WAVEFORMATEX f = WaveFormat(rate, isFloat, channels);
    ASSERT_TRUE(t->SetFormat(&f));
    ASSERT_TRUE(t->StartStreaming());
  }
  TubeforgeState State() {
    TubeforgeState s{};
    EXPECT_TRUE(t->GetState(&s, sizeof s));
    return s;
  }
  CTubeforge* t = new CTubeforge;
};

// A guitar-like test signal: two partials and a little noise, interleaved.
std::vector<float> Signal(int frames, int channels, unsigned seed, double level = 0.3) {
  // The seed fixes the noise, so equal arguments give equal samples and two amplifiers can be
  // compared. Noise is drawn for each sample in turn, which makes the channels of a frame differ
  // slightly.
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> d(-0.02, 0.02);
  std::vector<float> v((size_t)frames * channels);
  for (int i = 0; i < frames; i++)
    for (int c = 0; c < channels; c++)
      v[(size_t)i * channels + c] =
          (float)(level * (std::sin(2 * kPi * 196.0 * i / 44100) + 0.5 * std::sin(2 * kPi * 587.0 * i / 44100)) + d(gen));
  return v;
}

TEST(Tubeforge, BypassReturnsTheBufferBitIdentical) {
  for (bool isFloat : {false, true}) {
    Amp a;
    a.Stream(44100, isFloat, 2);
    ASSERT_EQ(a->put_Bypass(1), S_OK);
    std::vector<float> f = Signal(1000, 2, 1);
    std::vector<int16_t> p(f.size());
    // The signal stays within 0.47 of zero, so the samples stay within 14100 and fit 16 bits.
    for (size_t i = 0; i < f.size(); i++) p[i] = (int16_t)(f[i] * 30000);
    const std::vector<float> f0 = f;
    const std::vector<int16_t> p0 = p;
    ASSERT_TRUE(a->Process(isFloat ? (void*)f.data() : (void*)p.data(), 1000));
    EXPECT_EQ(f, f0);
    EXPECT_EQ(p, p0);
  }
}

TEST(Tubeforge, TheCabinetTapsComeFromTheRate) {
  const struct {
    int rate;
    int delay[5];
    float gain[5];
    int closed;
  } cases[] = {
      {44100, {1, 13, 17, 18, 19}, {0.9f, 0.9f, 0.9999f, 0.99f, 0.999f}, 2},
      {48000, {1, 13, 17, 18, 19}, {0.9f, 0.9f, 0.9999f, 0.99f, 0.999f}, 2},
      {96000, {1, 27, 35, 37, 38}, {0.9f, 0.9f, 0.9999f, 0.99f, 0.999f}, 4},
      // A tap of no delay, or of the previous tap's, is silent.
      {32000, {0, 9, 12, 13, 13}, {0, 0.9f, 0.9999f, 0.99f, 0}, 1},
  };
  for (const auto& c : cases) {
    Amp a;
    a.Stream(c.rate, true, 1);
    float x[4] = {};
    // The taps are known for the stream's rate only once a block has been processed, so four
    // silent frames come before the reads.
    ASSERT_TRUE(a->Process(x, 4));
    for (int n = 0; n < 5; n++) {
      EXPECT_EQ(a->GetTapDelay(n), c.delay[n]) << c.rate << " tap " << n;
      EXPECT_EQ(a->GetTapGain(n), c.gain[n]) << c.rate << " tap " << n;
    }
    EXPECT_EQ(a->GetClosedBackDelay(), c.closed) << c.rate;
  }
}

// The output of a mono float stream for the amp's current settings.
std::vector<float> Render(Amp& a, int rate, int frames = 8000) {
  a.Stream(rate, true, 1);
  std::vector<float> io = Signal(frames, 1, 5);
  EXPECT_TRUE(a->Process(io.data(), frames));
  return io;
}

TEST(Tubeforge, WithoutTheCabinetTheSpeakerSwitchesChangeNothing) {
  Amp plain, open, off, loud;
  for (Amp* a : {&plain, &open, &off, &loud}) ASSERT_EQ((*a)->put_Cabinet(0), S_OK);
  ASSERT_EQ(open->put_OpenBack(1), S_OK);
  ASSERT_EQ(off->put_OffAxis(1), S_OK);
  ASSERT_EQ(loud->put_Volume(6), S_OK);
  const std::vector<float> y = Render(plain, 44100);
  EXPECT_EQ(Render(open, 44100), y);
  EXPECT_EQ(Render(off, 44100), y);
  const std::vector<float> l = Render(loud, 44100);
  const float g = (float)std::pow(10.0, 0.05 * 6);
  double energy = 0;
  for (size_t i = 0; i < y.size(); i++) {
    // 0.177828 x the tone stage's output, then the volume gain.
    ASSERT_NEAR(l[i], y[i] * g, 1e-6 + 1e-6 * std::fabs(l[i])) << i;
    energy += y[i] * y[i];
  }
  // Silence would pass the comparisons above, so the plain output must carry some energy.
  EXPECT_GT(energy, 1.0);
  // With the cabinet the switches do change the sound.
  Amp cab, cabOpen;
  ASSERT_EQ(cabOpen->put_OpenBack(1), S_OK);
  EXPECT_NE(Render(cab, 44100), Render(cabOpen, 44100));
}

TEST(Tubeforge, LowRatesLeaveTheHighVoicingSectionsOut) {
  // The rates straddle each model's limit, and the limit itself counts as low: model 0 gains its
  // first, fifth and sixth sections between 7500 and 7501, model 1 its sixth between 8000 and
  // 8001. Sections off just above the limit are off at 44100 too.
  const struct {
    int model, rate;
    bool on[6];
  } cases[] = {
      {0, 7500, {false, true, false, true, false, false}},  {0, 7501, {true, true, false, true, true, true}},
      {1, 8000, {true, false, false, true, true, false}},   {1, 8001, {true, false, false, true, true, true}},
      {0, 44100, {true, true, false, true, true, true}},    {1, 44100, {true, false, false, true, true, true}},
  };
  for (const auto& c : cases) {
    Amp a;
    ASSERT_EQ(a->put_AmpModel(c.model), S_OK);
    a.Stream(c.rate, true, 1);
    float x[4] = {};
    ASSERT_TRUE(a->Process(x, 4));
    for (int k = 0; k < 6; k++) {
      const CTubeforge::Voicing v = a->GetVoicing(k);
      // A section in use has an in of 0; one left out has some other in and an out of 0.
      EXPECT_EQ(v.in == 0, c.on[k]) << "model " << c.model << " at " << c.rate << ": V" << k + 1;
      if (!c.on[k]) {
        EXPECT_EQ(v.out, 0) << "model " << c.model << " at " << c.rate << ": V" << k + 1;
      }
    }
  }
}

// The tremolo's gain per frame and channel: the output with the tremolo
// over the output without it.
std::vector<double> TremoloGain(int channels, bool mono, int frames) {
  // Both amplifiers get the same input and the same settings except for depth, so the quotient of
  // their outputs leaves the tremolo's gain alone.
  Amp with, without;
  for (Amp* a : {&with, &without}) {
    EXPECT_EQ((*a)->put_TremoloRate(100), S_OK);   // 4410 frames a period
    EXPECT_EQ((*a)->put_Bias(-1), S_OK);
    EXPECT_EQ((*a)->put_Mono(mono), S_OK);
    a->Stream(44100, true, channels);
  }
  EXPECT_EQ(with->put_TremoloDepth(100), S_OK);
  std::vector<float> x = Signal(frames, channels, 9), y = x;
  EXPECT_TRUE(with->Process(y.data(), frames));
  EXPECT_TRUE(without->Process(x.data(), frames));
  // Quotients over samples near zero would be mostly rounding error. They stay NaN, and the
  // callers skip them and count the rest.
  std::vector<double> g(x.size(), NAN);
  for (size_t i = 0; i < x.size(); i++)
    if (std::fabs(x[i]) > 1e-3) g[i] = y[i] / x[i];
  return g;
}

TEST(Tubeforge, FullDepthWithBiasMinusOneSwingsFromZeroToOne) {
  const int frames = 3 * 4410;
  std::vector<double> g;
  ASSERT_NO_FATAL_FAILURE(g = TremoloGain(1, true, frames));
  int checked = 0;
  for (int i = 0; i < frames; i++) {
    if (std::isnan(g[i])) continue;
    // The gain follows half a sine wave in each period and then starts again: 0 at frame 0, 1 at
    // frame 2205, near 0 at frame 4409 and 0 at frame 4410.
    EXPECT_NEAR(g[i], std::sin(kPi * (i % 4410) / 4410.0), 1e-4) << i;
    checked++;
  }
  EXPECT_GT(checked, frames / 2);
}

TEST(Tubeforge, TheSecondChannelsTremoloRunsHalfAPeriodAhead) {
  const int frames = 3 * 4410;
  for (bool mono : {false, true}) {
    std::vector<double> g;
    ASSERT_NO_FATAL_FAILURE(g = TremoloGain(2, mono, frames));
    int checked = 0;
    for (int i = 0; i < frames; i++) {
      if (std::isnan(g[2 * i + 1])) continue;
      // Without Mono the second channel is 2205 frames further on in the 4410-frame period: its
      // gain is already 1 at frame 0 and falls to 0 at frame 2205. With Mono it starts from 0.
      const int ahead = mono ? i : i + 2205;
      EXPECT_NEAR(g[2 * i + 1], std::sin(kPi * (ahead % 4410) / 4410.0), 1e-4) << i << (mono ? " mono" : "");
      checked++;
    }
    EXPECT_GT(checked, frames / 2);
  }
}

TEST(Tubeforge, SixteenBitOutputBeyondFullScaleIsLimited) {
  // The same input as 16-bit samples and as floats: the 16-bit result is
  // the float one x 32768, toward zero, held at the rails (never wrapped).
  Amp a, b;
  for (Amp* x : {&a, &b}) {
    ASSERT_EQ((*x)->put_Volume(24), S_OK);
    ASSERT_EQ((*x)->put_Drive(10), S_OK);
  }
  a.Stream(44100, false, 2);
  b.Stream(44100, true, 2);
  const std::vector<float> f = Signal(8000, 2, 3, 0.9);
  std::vector<int16_t> p(f.size());
  for (size_t i = 0; i < f.size(); i++) p[i] = (int16_t)(f[i] * 32000);
  // The floats come from the truncated 16-bit samples, not from f, so both amplifiers get exactly
  // the same input. They must be made before Process overwrites p.
  std::vector<float> fl(p.size());
  for (size_t i = 0; i < p.size(); i++) fl[i] = p[i] / 32768.0f;
  ASSERT_TRUE(a->Process(p.data(), 8000));
  ASSERT_TRUE(b->Process(fl.data(), 8000));
  int railed = 0;
  for (size_t i = 0; i < p.size(); i++) {
    // Truncation comes before the limits: a float of 1.25 gives 40960 and is held at 32767, while
    // a scaled value of -1.6 becomes -1, not -2.
    const double want = std::clamp(std::trunc((double)(fl[i] * 32768.0f)), -32768.0, 32767.0);
    ASSERT_EQ(p[i], (int16_t)want) << i;
    railed += std::fabs(fl[i]) >= 1.0f;
  }
  EXPECT_GT(railed, 100) << "the output does pass full scale";
}

TEST(Tubeforge, PutsAndStateBlocksClampToTheRanges) {
  Amp a;
  const TubeforgeState start = a.State();
  EXPECT_EQ(std::memcmp(&start, &CTubeforge::kPresetTable[0], sizeof start), 0) << "a new object has preset 0";
  TubeforgeState s = start;
  s.Drive = 20, s.AmpModel = 5, s.Bass = NAN, s.Volume = -100, s.TremoloRate = 1e9f, s.Bias = INFINITY;
  s.Preset = -3, s.Cabinet = -1, s.Bright = 7;
  ASSERT_TRUE(a->SetState(&s, sizeof s));
  const TubeforgeState t = a.State();
  EXPECT_EQ(t.Drive, 10);
  EXPECT_EQ(t.AmpModel, 1);
  EXPECT_EQ(t.Bass, -10) << "not a number: the lower bound";
  EXPECT_EQ(t.Volume, -24);
  EXPECT_EQ(t.TremoloRate, 1000);
  EXPECT_EQ(t.Bias, 1);
  EXPECT_EQ(t.Preset, 0);
  EXPECT_EQ(t.Cabinet, 0);
  EXPECT_EQ(t.Bright, 7) << "switches keep their value";
  // A wrong size is refused outright. 67 can never be the right one, as the struct's floats make
  // its size a multiple of four.
  EXPECT_FALSE(a->SetState(&s, 67));
  const struct {
    HRESULT (CTubeforge::*put)(float);
    HRESULT (CTubeforge::*get)(float*);
    float in, want;
  } floats[] = {
      {&CTubeforge::put_Presence, &CTubeforge::get_Presence, 11, 10},
      {&CTubeforge::put_TremoloDepth, &CTubeforge::get_TremoloDepth, -5, 0},
      {&CTubeforge::put_Mid, &CTubeforge::get_Mid, NAN, -10},
      {&CTubeforge::put_Treble, &CTubeforge::get_Treble, 3.5f, 3.5f},
  };
  for (const auto& c : floats) {
    EXPECT_EQ((a.t->*c.put)(c.in), S_OK);
    float v = 0;
    EXPECT_EQ((a.t->*c.get)(&v), S_OK);
    EXPECT_EQ(v, c.want) << c.in;
  }
  EXPECT_EQ(a->get_Drive(nullptr), E_INVALIDARG);
  // Unlike the Preset field of a state block, which is clamped, an index past the last preset is
  // an error here.
  EXPECT_EQ(a->Apply(3), E_INVALIDARG);
  ASSERT_EQ(a->Apply(2), S_OK);
  // Preset 2 has to replace the whole state, including the Bright of 7 and the puts made above.
  EXPECT_EQ(std::memcmp(&(s = a.State()), &CTubeforge::kPresetTable[2], sizeof s), 0);
}

TEST(Tubeforge, EachPresetMatchesItsGoldenVectors) {
  // The output of each preset over a fixed input at both rates, stereo
  // float in uneven blocks. FM_UPDATE_GOLDEN rewrites the files (a
  // deliberate act whose result is committed).
  for (int rate : {44100, 48000})
    for (int preset = 0; preset < CTubeforge::kPresets; preset++) {
      Amp a;
      ASSERT_EQ(a->Apply(preset), S_OK);
      a.Stream(rate, true, 2);
      std::vector<float> io = Signal(3000, 2, 40 + preset);
      // The block sizes run 1, 6, 31, 156, 781, 915, 588 and then the 522 frames left. Adding 1
      // after the remainder keeps b above zero, so the loop always advances.
      for (int done = 0, b = 1; done < 3000; b = b * 5 % 997 + 1) {
        const int n = std::min(b, 3000 - done);
        ASSERT_TRUE(a->Process(io.data() + 2 * done, n));
        done += n;
      }
      const std::string path =
          std::string(FM_TEST_DATA_DIR) + "/Tubeforge" + std::to_string(preset) + "_" + std::to_string(rate) + ".raw";
      if (getenv("FM_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary).write((const char*)io.data(), (std::streamsize)(io.size() * 4));
        continue;
      }
      std::ifstream in(path, std::ios::binary);
      ASSERT_TRUE(in) << path;
      std::vector<float> want(io.size());
      in.read((char*)want.data(), (std::streamsize)(want.size() * 4));
      ASSERT_EQ(in.gcount(), (std::streamsize)(want.size() * 4)) << "the golden file's length";
      // The worst sample decides, with a small allowance for rounding. The sum of magnitudes
      // catches a preset whose output and stored file are both silent.
      double worst = 0, energy = 0;
      for (size_t i = 0; i < io.size(); i++) {
        worst = std::max(worst, (double)std::fabs(io[i] - want[i]));
        energy += std::fabs(io[i]);
      }
      EXPECT_LT(worst, 1e-5) << "preset " << preset << " at " << rate;
      EXPECT_GT(energy, 10.0) << "the preset sounds";
    }
}

TEST(Tubeforge, PutsStateBlocksAndPresetsFromAnotherThreadWhileProcessing) {
  Amp a;
  a.Stream(44100, true, 2);
  const TubeforgeState start = a.State();
  std::atomic<bool> stop{false};
  std::thread ui([&] {
    // In each 16 turns the thread also puts a preset, writes a whole state block 8 turns later and
    // reads one 4 turns after that, so whole-state access falls between single puts. The presets
    // go 0, 1, 2 and round again.
    for (int i = 0; !stop; i++) {
      a->put_Drive((float)(i % 10));
      a->put_Treble((float)(i % 10));
      a->put_TremoloDepth((float)(i % 100) / 100);
      a->put_Cabinet(i % 2);
      if (i % 16 == 0) a->put_Preset(i / 16 % 3);
      if (i % 16 == 8) a->SetState(&start, sizeof start);
      if (i % 16 == 12) a.State();
    }
  });
  std::vector<float> buf = Signal(1024, 2, 5);
  // Only the success of Process is checked. The puts land at unpredictable moments, and each pass
  // takes the last one's output as its input, so no sample values can be expected.
  for (int i = 0; i < 300; i++) ASSERT_TRUE(a->Process(buf.data(), 1024));
  stop = true;
  ui.join();
}

// However a stream is cut into blocks, the amp plays the same samples: each
// step runs over a block before the next, and the tremolo keeps its place.
TEST(Tubeforge, TheSamplesDoNotDependOnHowTheStreamIsCutIntoBlocks) {
  const struct {
    int preset;
    bool isFloat, mono;
    int channels;
  } kCases[] = {{2, true, false, 2}, {1, false, false, 2}, {0, true, true, 2}, {2, false, false, 1}, {1, true, false, 1}};
  for (const auto& c : kCases) {
    auto run = [&](const std::vector<int>& blocks) {
      // Each run starts from a new amplifier, since filter memory or a tremolo position left by
      // another cut would change the samples.
      Amp a;
      EXPECT_EQ(a->Apply(c.preset), S_OK);
      EXPECT_EQ(a->put_TremoloDepth(70), S_OK);
      EXPECT_EQ(a->put_TremoloRate(60), S_OK);
      EXPECT_EQ(a->put_Mono(c.mono), S_OK);
      a.Stream(44100, c.isFloat, c.channels);
      const std::vector<float> in = Signal(3000, c.channels, 11, 0.9);
      std::vector<float> out;
      int done = 0;
      for (int n : blocks) {
        // Frames become sample offsets through the channel count. The sizes in a cut may add up to
        // 3000 at most, or the slice would run past the input.
        std::vector<float> f(in.begin() + (long)done * c.channels, in.begin() + (long)(done + n) * c.channels);
        EXPECT_TRUE(effecttest::ProcessAs(a.t, c.isFloat, 32000, f, n));
        out.insert(out.end(), f.begin(), f.end());
        done += n;
      }
      return out;
    };
    const std::vector<std::vector<int>> cuts = effecttest::BlockCuts(3000);
    const std::vector<float> one = run(cuts[0]);
    for (size_t k = 1; k < cuts.size(); k++)
      EXPECT_EQ(run(cuts[k]), one) << "preset " << c.preset << ", " << c.channels << " channels, cut " << k;
  }
}

}  // namespace
