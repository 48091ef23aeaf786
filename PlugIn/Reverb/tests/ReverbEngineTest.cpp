/*
 * Tests the reverb engine by driving CReverbEffect directly, without its page. A typical test sets
 * a format, puts parameters, calls StartStreaming, hands a buffer to Process, which works in
 * place, and may draw the remaining sound with GetTail. The integer path is held to stored vectors
 * and to the float path, and the float path to a separate computation in double. QOVEX.INI decides
 * which path 16-bit audio takes in an effect made while it exists, so it must be absent wherever a
 * test expects the float path.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "CReverbEffect.h"
#include "TestEnv.h"
#include "win32/Win32Profile.h"
#include "WaveFormats.h"

namespace {

// QOVEX.INI in the settings folder, for the objects made while it lives.
class IniChoice {
 public:
  // Must be constructed before the effect it is meant for; the destructor removes the whole file,
  // which brings the default choice back for later effects.
  explicit IniChoice(const char* value) {
    WritePrivateProfileString("Reverb", "FloatingPoint", value, "QOVEX.INI");
  }
  ~IniChoice() { std::remove((fmtest::SettingsDir() + "/QOVEX.INI").c_str()); }
};

// Holds one reference for the length of a scope. The member initializer of r runs before the
// constructor's body, so AddRef already has an object.
struct Effect {
  Effect() { r->AddRef(); }
  ~Effect() { r->Release(); }
  CReverbEffect* operator->() { return r; }
  CReverbEffect* r = new CReverbEffect;
};

// The same n and seed give the same samples on each call, which lets two renders be compared. With
// n = 6000 the noise fills 100 to 1499 and the rest is silent; n must be at least 1 for the
// impulse.
std::vector<int16_t> Input(int n, unsigned seed) {
  // An impulse, a burst of noise, then silence: the lines and their tails.
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> d(-20000, 20000);
  std::vector<int16_t> v(n, 0);
  v[0] = 30000;
  for (int i = 100; i < n / 4; i++) v[i] = (int16_t)d(gen);
  return v;
}

TEST(ReverbChoice, WithoutQovexIniSixteenBitAudioRunsTheFloatPath) {
  std::remove((fmtest::SettingsDir() + "/QOVEX.INI").c_str());
  Effect e;
  EXPECT_TRUE(e->GetFloatingPointChoice());
  const WAVEFORMATEX f = WaveFormat(44100, false);
  ASSERT_TRUE(e->SetFormat(&f));
  EXPECT_FALSE(e->RunsIntegerPath());
  IniChoice ini("0");
  // A second effect is needed here: the first was made before the file existed and keeps the float
  // choice.
  Effect i;
  EXPECT_FALSE(i->GetFloatingPointChoice());
  ASSERT_TRUE(i->SetFormat(&f));
  EXPECT_TRUE(i->RunsIntegerPath());
  // The same effect changes path with the format alone, although its choice is still the integer
  // one.
  const WAVEFORMATEX fl = WaveFormat(44100, true);
  ASSERT_TRUE(i->SetFormat(&fl));
  EXPECT_FALSE(i->RunsIntegerPath()) << "float audio always runs the float path";
}

// The integer path against golden vectors of our own: the output of given
// presets over a fixed input. FM_UPDATE_GOLDEN rewrites them (a deliberate
// act whose result is committed).
// The output of given presets over a fixed input, in uneven blocks, then
// the start of the tail.
std::vector<int16_t> RenderPreset(int preset) {
  Effect e;
  const WAVEFORMATEX f = WaveFormat(44100, false);
  EXPECT_TRUE(e->SetFormat(&f));
  EXPECT_EQ(e->put_RoomType(preset), S_OK);
  if (preset == 4) {
    // Added to the preset's own low-pass, so this render runs two filter sections.
    EXPECT_EQ(e->put_FreqHPF(300), S_OK) << "a band-pass";
  }
  EXPECT_TRUE(e->StartStreaming());
  std::vector<int16_t> io = Input(6000, 11 + preset);
  // The block sizes run 1, 6, 31, 156, 781, 905, 1525, 1624, and the ninth is cut from 2119 to the
  // 971 samples left. State carried badly from one block to the next would show in the output.
  for (int i = 0, b = 1; i < (int)io.size(); b = b * 5 % 3001 + 1) {
    const int n = std::min(b, (int)io.size() - i);
    EXPECT_TRUE(e->Process(io.data() + i, n));
    i += n;
  }
  std::vector<int16_t> tail(1024);
  // Takes at most 2048 samples of the tail. Only the written ones are appended, so the length of
  // the result also depends on what GetTail reports.
  for (int k = 0; k < 2; k++) {
    int written = 0;
    EXPECT_TRUE(e->GetTail(tail.data(), (int)tail.size(), &written));
    io.insert(io.end(), tail.begin(), tail.begin() + written);
  }
  return io;
}

// The integer path against golden vectors of our own. FM_UPDATE_GOLDEN
// rewrites them (a deliberate act whose result is committed); the integer
// path must also stay close to the float path, so that a golden vector
// never records a broken one.
TEST(ReverbInteger, MatchesItsGoldenVectorsBitForBit) {
  for (int preset : {0, 2, 4, 7}) {
    std::vector<int16_t> io, fl;
    {
      // The file exists only inside this inner block, so the render after it takes the float path
      // over the same input.
      IniChoice ini("0");
      io = RenderPreset(preset);
    }
    fl = RenderPreset(preset);
    // The sums below index both renders together, so unequal lengths must stop the test first.
    ASSERT_EQ(io.size(), fl.size());
    double diff = 0, power = 0;
    for (size_t i = 0; i < io.size(); i++) {
      diff += ((double)io[i] - fl[i]) * ((double)io[i] - fl[i]);
      power += (double)fl[i] * fl[i];
    }
    // The root of the error's energy over the float render's energy, so the limit is an error of 5
    // % whatever the preset's loudness.
    EXPECT_LT(std::sqrt(diff / power), 0.05) << "preset " << preset << ": the integer path follows the float one";
    const std::string path = std::string(FM_TEST_DATA_DIR) + "/ReverbInteger" + std::to_string(preset) + ".raw";
    if (getenv("FM_UPDATE_GOLDEN")) {
      // Raw 16-bit samples without a header, in the machine's byte order. The temporary stream
      // closes the file at the end of the statement.
      std::ofstream(path, std::ios::binary).write((const char*)io.data(), (std::streamsize)(io.size() * 2));
      continue;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    std::vector<int16_t> want(io.size());
    in.read((char*)want.data(), (std::streamsize)(want.size() * 2));
    // A file that is too short fails here with its own message instead of as a mismatch of
    // samples.
    ASSERT_EQ(in.gcount(), (std::streamsize)(want.size() * 2)) << "the golden file's length";
    EXPECT_EQ(io, want) << "preset " << preset;
  }
}

TEST(ReverbInteger, TheEarlyMeanNeedsNoWideningOverLongStreams) {
  // Full-scale DC for far more than 65,536 samples: a 32-bit sum would
  // overflow and the mean go wrong; the line then passes no DC.
  CMultiTap line(44100, ReverbTables::kSparseTaps, ReverbTables::kSparseGains, 6, false);
  // 65,536 samples of 32767 add up to 2,147,418,112, just inside a signed 32-bit integer. The 40
  // blocks below add up to about 86 thousand million.
  std::vector<int32_t> x(65536, 32767), y(65536);
  for (int b = 0; b < 40; b++) line.ProcessInt(CReverbEffect::kSparseWeights, x.data(), y.data(), 65536);
  // Looks at the last block only, as each call overwrites y. With the mean taken off, a constant
  // input leaves zero in the line, so the taps must add up to zero.
  for (int i = 0; i < 65536; i += 101) ASSERT_EQ(y[i], 0) << i;
}

// A double reference of the float path over the object's own lines.
std::vector<double> DoubleReference(const CReverbChain& c, const std::vector<float>& x, double wet, double dry) {
  const int n = (int)x.size();
  std::vector<double> b(n), a(n, 0.0);
  // Early reflections.
  if (c.early) {
    double sum = 0;
    for (float v : x) sum += v;
    // This is the mean of the entire input, so the result is comparable only with an effect that
    // gets all of it in one Process call.
    const double mean = sum / n;
    std::vector<double> ring(n, 0.0);
    for (int i = 0; i < n; i++) {
      double y = 0;
      for (int k = 0; k < c.early->GetTapCount(); k++) {
        const int j = i - c.early->GetTapDelay(k);
        if (j >= 0) y += (double)c.early->GetTapGain(k) * ring[j];
      }
      b[i] = y;
      ring[i] = x[i] - mean;
    }
  } else {
    for (int i = 0; i < n; i++) b[i] = x[i];
  }
  // The six combs run side by side on the same input b, and their delayed outputs are summed in a.
  // Each feeds back its output e and, scaled by the damping, the output p of one sample before.
  for (int k = 0; k < 6; k++) {
    const CComb& comb = c.combs[k];
    std::vector<double> ring(n, 0.0);
    double p = 0;
    for (int i = 0; i < n; i++) {
      const int j = i - comb.GetDelay();
      const double e = j >= 0 ? ring[j] : 0.0;
      ring[i] = b[i] + (double)comb.GetFeedback() * e + (double)comb.GetDamping() * p;
      p = e;
      a[i] += e;
    }
  }
  // Scales the sum of six combs back to about their average. The float constant is widened instead
  // of writing 1.0 / 6, so that both computations use the same number.
  for (double& v : a) v *= (double)0.166666f;
  // The two all-passes run in series, the second on the first one's output. A single product t
  // serves both the output and the value stored in the ring.
  for (int k = 0; k < 2; k++) {
    const CAllPass& ap = *c.allPass[k];
    std::vector<double> ring(n, 0.0), out(n);
    for (int i = 0; i < n; i++) {
      const int j = i - ap.GetDelay();
      const double d = j >= 0 ? ring[j] : 0.0;
      const double t = (double)ap.GetGain() * (a[i] - d);
      out[i] = d + t;
      ring[i] = a[i] + t;
    }
    a = out;
  }
  for (int s = 0; s < c.filterCount; s++) {
    // Cells 0 and 1 weight the feedback, 2 and 3 the feed-forward and 4 the overall gain. The
    // feedback terms are added, so their signs are already part of the coefficients.
    const IirCell* q = c.filter[s].c;
    double w1 = 0, w2 = 0;
    for (int i = 0; i < n; i++) {
      const double w = a[i] + q[0].f * w1 + q[1].f * w2;
      a[i] = (w + q[2].f * w1 + q[3].f * w2) * q[4].f;
      w2 = w1;
      w1 = w;
    }
  }
  for (int i = 0; i < n; i++) a[i] = dry != 0 ? x[i] * dry + a[i] * wet : wet == 1 ? a[i] : a[i] * wet;
  return a;
}

TEST(ReverbFloat, FollowsADoubleReference) {
  for (int preset : {1, 3, 6}) {
    Effect e;
    const WAVEFORMATEX f = WaveFormat(44100, true);
    ASSERT_TRUE(e->SetFormat(&f));
    ASSERT_EQ(e->put_RoomType(preset), S_OK);
    ASSERT_TRUE(e->StartStreaming());
    std::vector<int16_t> in = Input(8192, 3 + preset);
    std::vector<float> x(in.begin(), in.end());
    // Brings the 16-bit values into the range -1 to 1; the impulse of 30000 becomes about 0.916.
    for (float& v : x) v /= 32768.0f;
    double wet = 0, dry = 0;
    e->get_WetMix(&wet);
    e->get_DryMix(&dry);
    // Computed from the untouched x, since Process overwrites the buffer it is given.
    const std::vector<double> want = DoubleReference(e->GetChain(), x, wet, dry);
    std::vector<float> io = x;
    ASSERT_TRUE(e->Process(io.data(), (int)io.size()));
    double worst = 0;
    for (size_t i = 0; i < io.size(); i++) worst = std::max(worst, std::fabs(io[i] - want[i]));
    // The limit is less than half of one 16-bit step, which is about 1.5e-5 on this scale.
    EXPECT_LT(worst, 1e-5) << "preset " << preset;
  }
}

TEST(ReverbFloat, FullScaleComesBackAtFullScale) {
  // Dry 0, wet 1: the input taken at 2^-15 and given back at 32767.
  Effect e;
  const WAVEFORMATEX f = WaveFormat(44100, false);
  ASSERT_TRUE(e->SetFormat(&f));
  ASSERT_EQ(e->put_EchoType(0), S_OK);
  e->put_DryMix(0);
  e->put_WetMix(1);
  ASSERT_TRUE(e->StartStreaming());
  std::vector<int16_t> io(20000, 0);
  // -32768 times 2^-15 is exactly -1, so the float effect below gets the very same impulse.
  io[0] = -32768;
  ASSERT_TRUE(e->Process(io.data(), (int)io.size()));
  std::vector<float> fl(20000, 0.0f);
  fl[0] = -1.0f;
  Effect g;
  const WAVEFORMATEX ff = WaveFormat(44100, true);
  ASSERT_TRUE(g->SetFormat(&ff));
  ASSERT_EQ(g->put_EchoType(0), S_OK);
  g->put_DryMix(0);
  g->put_WetMix(1);
  ASSERT_TRUE(g->StartStreaming());
  ASSERT_TRUE(g->Process(fl.data(), (int)fl.size()));
  int nonzero = 0;
  for (size_t i = 0; i < io.size(); i++) {
    // Conversion back cuts towards zero and then clamps: 0.5 gives 16383.5 and so 16383, and -0.5
    // gives -16383.
    ASSERT_EQ(io[i], (int16_t)std::clamp(std::trunc(fl[i] * 32767.0), -32768.0, 32767.0)) << i;
    nonzero += io[i] != 0;
  }
  // Keeps the test from passing on two silent outputs.
  EXPECT_GT(nonzero, 1000);
}

TEST(ReverbParams, PutsAndStateBlocks) {
  Effect e;
  const WAVEFORMATEX f = WaveFormat(44100, false);
  ASSERT_TRUE(e->SetFormat(&f));
  // EchoType: 1.5 is dense, 3 refused.
  ASSERT_EQ(e->put_EchoType(1.5), S_OK);
  ASSERT_TRUE(e->GetChain().early);
  EXPECT_EQ(e->GetChain().early->GetTapCount(), 18);
  // The tap count shows which reflection table is in use: 6 for sparse, 18 for dense.
  EXPECT_EQ(e->put_EchoType(1), S_OK);
  EXPECT_EQ(e->GetChain().early->GetTapCount(), 6);
  EXPECT_EQ(e->put_EchoType(3), E_INVALIDARG);
  EXPECT_EQ(e->put_EchoType(-0.5), E_INVALIDARG);
  double v = 0;
  e->get_EchoType(&v);
  // The two refused puts must leave the last accepted value in place.
  EXPECT_EQ(v, 1);
  // The low-pass switched off by its negated corner, and on again.
  ASSERT_EQ(e->GetChain().filterCount, 1);
  ASSERT_EQ(e->put_FreqLPF(-8000), S_OK);
  EXPECT_EQ(e->GetChain().filterCount, 0);
  ASSERT_EQ(e->put_FreqLPF(8000), S_OK);
  EXPECT_EQ(e->GetChain().filterCount, 1);
  // The highest corner is half the sampling rate, 22050 Hz at 44100.
  EXPECT_EQ(e->put_FreqHPF(22051), E_INVALIDARG);
  EXPECT_EQ(e->put_FreqHPF(22050), S_OK) << "half the rate is designed just below it";
  EXPECT_EQ(e->GetChain().filterCount, 2);
  for (int j = 0; j < 5; j++) EXPECT_TRUE(std::isfinite(e->GetChain().filter[0].c[j].f));
  EXPECT_EQ(e->put_FreqHPF(-1), S_OK);
  // Decay within 0.2 .. 5 s.
  for (double bad : {0.0, 0.19, 5.01, -1.0, (double)NAN}) EXPECT_EQ(e->put_Decay(bad), E_INVALIDARG) << bad;
  EXPECT_EQ(e->put_Decay(0.2), S_OK);
  EXPECT_EQ(e->put_RoomType(8), E_INVALIDARG);
  ASSERT_EQ(e->put_RoomType(5), S_OK);
  // Choosing a preset replaces the decay of 0.2 put just before.
  e->get_Decay(&v);
  EXPECT_EQ(v, 0.97);
  WCHAR name[256];
  ASSERT_EQ(e->GetName(5, name, 256), S_OK);
  EXPECT_EQ(std::u16string(name), u"Arena");
  // The block: 60 bytes, RoomType at 0, the doubles from 4.
  EXPECT_EQ(e->GetStateSize(), 60);
  unsigned char b[61] = {};
  // A size other than exactly 60 is refused, even a larger one.
  EXPECT_FALSE(e->GetState(b, 61));
  ASSERT_TRUE(e->GetState(b, 60));
  int32_t room = 0;
  double decay = 0, lpf = 0;
  // Copied bytewise because the doubles start at offset 4 and are not aligned to 8 bytes.
  std::memcpy(&room, b, 4);
  std::memcpy(&decay, b + 52, 8);
  std::memcpy(&lpf, b + 28, 8);
  EXPECT_EQ(room, 5);
  EXPECT_EQ(decay, 0.97);
  EXPECT_EQ(lpf, 10000);
  const struct {
    int offset;
    double value;
  } bad[] = {{52, 0.1}, {52, NAN}, {4, 3}, {12, INFINITY}, {28, NAN}};
  // Each case spoils one double in a copy of a good block, so the refusal can only come from that
  // value.
  for (const auto& c : bad) {
    unsigned char t[60];
    std::memcpy(t, b, 60);
    std::memcpy(t + c.offset, &c.value, 8);
    EXPECT_FALSE(e->SetState(t, 60)) << c.offset << " " << c.value;
  }
  unsigned char now[60];
  ASSERT_TRUE(e->GetState(now, 60));
  // None of the refused blocks may have changed a part of the state.
  EXPECT_EQ(std::memcmp(now, b, 60), 0);
  decay = 2.5;
  std::memcpy(b + 52, &decay, 8);
  // The room is still 5, so reading 2.5 back shows that the block's decay wins over the preset's
  // 0.97.
  ASSERT_TRUE(e->SetState(b, 60));
  e->get_Decay(&v);
  EXPECT_EQ(v, 2.5);
}

TEST(ReverbParams, NeutralMixLeavesTheBufferAndHasNoTail) {
  for (bool isFloat : {false, true}) {
    Effect e;
    const WAVEFORMATEX f = WaveFormat(44100, isFloat);
    ASSERT_TRUE(e->SetFormat(&f));
    e->put_WetMix(0);
    e->put_DryMix(1);
    ASSERT_TRUE(e->StartStreaming());
    std::vector<int16_t> in = Input(4096, 1);
    std::vector<float> fl(in.begin(), in.end());
    const auto in0 = in;
    const auto fl0 = fl;
    ASSERT_TRUE(e->Process(isFloat ? (void*)fl.data() : (void*)in.data(), 4096));
    EXPECT_EQ(in, in0);
    EXPECT_EQ(fl, fl0);
    // Starts at 7 so that a zero afterwards proves that GetTail set it.
    int written = 7;
    EXPECT_FALSE(e->GetTail(in.data(), 4096, &written));
    EXPECT_EQ(written, 0);
  }
}

// An impulse through a second of processing, then the whole tail: the frames
// played in all and the last one within 60 dB of the peak. The combs' gain
// follows the decay, so a shorter decay must never ring longer.
TEST(ReverbTail, AShorterDecayNeverRingsLonger) {
  Effect e;
  const WAVEFORMATEX f = WaveFormat(44100, true);
  ASSERT_TRUE(e->SetFormat(&f));
  e->put_DryMix(0);
  e->put_WetMix(1);
  int previousFrames = 0, previousLoud = 0;
  // The decays must rise, as each result is compared with the one before. Equal lengths are
  // allowed.
  for (double decay : {0.2, 0.25, 0.3, 0.35, 0.366, 0.4, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0, 4.0, 5.0}) {
    ASSERT_EQ(e->put_Decay(decay), S_OK);
    ASSERT_TRUE(e->StartStreaming());
    std::vector<float> y(44100, 0.0f);
    y[0] = 0.5f;
    ASSERT_TRUE(e->Process(y.data(), (int)y.size()));
    std::vector<float> tail(8192);
    int written = 0;
    // The limit on calls stops a tail that never ends; written is then still above zero and the
    // check below fails.
    for (int calls = 0; e->GetTail(tail.data(), (int)tail.size(), &written) && calls < 10000; calls++)
      y.insert(y.end(), tail.begin(), tail.begin() + written);
    EXPECT_EQ(written, 0) << "the tail ends";
    double peak = 0;
    for (float v : y) peak = std::max(peak, (double)std::fabs(v));
    int lastLoud = 0;
    for (int i = 0; i < (int)y.size(); i++)
      if (std::fabs(y[i]) > peak * 1e-3) lastLoud = i;
    EXPECT_GE((int)y.size(), previousFrames) << decay;
    EXPECT_GE(lastLoud, previousLoud) << decay;
    previousFrames = (int)y.size();
    previousLoud = lastLoud;
  }
}

TEST(ReverbTail, BothPathsPlayTheTailToItsEnd) {
  // "1" takes the float path and "0" the integer one.
  for (const char* choice : {"1", "0"}) {
    IniChoice ini(choice);
    Effect e;
    const WAVEFORMATEX f = WaveFormat(44100, false);
    ASSERT_TRUE(e->SetFormat(&f));
    ASSERT_EQ(e->put_RoomType(2), S_OK);
    ASSERT_TRUE(e->StartStreaming());
    std::vector<int16_t> io = Input(4096, 2);
    ASSERT_TRUE(e->Process(io.data(), 4096));
    std::vector<int16_t> tail(8192);
    int calls = 0, total = 0, loud = 0;
    int written = 0;
    // The limit keeps an endless tail from hanging the test; reaching 100 calls fails the check
    // below.
    while (e->GetTail(tail.data(), 8192, &written) && calls < 100) {
      calls++;
      total += written;
      for (int i = 0; i < written; i++) loud += tail[i] != 0;
    }
    EXPECT_EQ(written, 0);
    EXPECT_LT(calls, 100) << "the tail ends";
    EXPECT_GE(calls, 4) << "reflections, combs and two all-passes";
    // More than a tenth of the tail must be nonzero, so a path that only returns silence of the
    // right length fails.
    EXPECT_GT(loud, total / 10) << choice;
  }
}

}  // namespace
