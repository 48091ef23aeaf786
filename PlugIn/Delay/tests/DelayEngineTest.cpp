/*
 * Drives CDelay as a host would: set a format, put the parameters, start streaming, then run
 * Process over a buffer in place and compare the result. Simple settings are checked against
 * echoes worked out by hand. Modulated ones are checked against Ref, a model that runs the same
 * rules one sample at a time; 16-bit output must equal it exactly and float output must come
 * within 1e-6. Further tests cover tails, refused parameters and state blocks, formats, and puts
 * from a second thread. Expected sample positions assume 44.1 kHz.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <atomic>
#include <algorithm>
#include <vector>

#include "CDelay.h"

namespace {

// Tag 1 is integer PCM and 3 is IEEE float. Format(3, 32) gives 4 bytes per frame and 176400 bytes
// per second.
WAVEFORMATEX Format(WORD tag, WORD bits, WORD channels = 1, DWORD rate = 44100) {
  WAVEFORMATEX f{};
  f.wFormatTag = tag;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = bits;
  f.nBlockAlign = (WORD)(channels * bits / 8);
  f.nAvgBytesPerSec = f.nBlockAlign * rate;
  return f;
}

struct Params {
  double delay, dry, wet, fb, rate, width;
};

// An object of its own (held by a reference), set up for a format.
struct Delay {
  // A new CDelay has a count of 0; this reference makes it 1, and the destructor's Release then
  // deletes the object.
  explicit Delay(const DelayState& init = CDelay::kEcho) : d(new CDelay(init)) { d->AddRef(); }
  ~Delay() { d->Release(); }
  void Set(const Params& p) {
    EXPECT_EQ(d->put_DelayTime(p.delay), S_OK);
    EXPECT_EQ(d->put_GainDry(p.dry), S_OK);
    EXPECT_EQ(d->put_GainWet(p.wet), S_OK);
    EXPECT_EQ(d->put_GainFB(p.fb), S_OK);
    EXPECT_EQ(d->put_ModRate(p.rate), S_OK);
    EXPECT_EQ(d->put_ModWidth(p.width), S_OK);
  }
  CDelay* d;
};

// 250 ms at 44.1 kHz is exactly 11025 samples, so the echoes fall on whole frames.
const Params kEchoTest = {250.0, 1.0, 0.5, 0.5, 0.0, 0.0};

TEST(DelayEngine, AnImpulseEchoesAtEachDelayWithHalfTheLevel) {
  Delay e;
  WAVEFORMATEX f = Format(3, 32);
  ASSERT_TRUE(e.d->SetFormat(&f));
  e.Set(kEchoTest);
  ASSERT_TRUE(e.d->StartStreaming());
  std::vector<float> buf(40000, 0.0f);
  buf[0] = 1.0f;
  ASSERT_TRUE(e.d->Process(buf.data(), (int)buf.size()));
  for (size_t i = 0; i < buf.size(); i++) {
    // The first echo has the wet gain and each later one is multiplied by the feedback: 0.5, 0.25,
    // 0.125. These are powers of two, which float holds exactly, so the test can ask for equality.
    const float want = i == 0 ? 1.0f : i == 11025 ? 0.5f : i == 22050 ? 0.25f : i == 33075 ? 0.125f : 0.0f;
    ASSERT_EQ(buf[i], want) << i;
  }
}

TEST(DelayEngine, SixteenBitEchoesTruncateInQ16) {
  Delay e;
  WAVEFORMATEX f = Format(1, 16);
  ASSERT_TRUE(e.d->SetFormat(&f));
  e.Set(kEchoTest);
  ASSERT_TRUE(e.d->StartStreaming());
  std::vector<short> buf(40000, 0);
  buf[0] = 32767;
  ASSERT_TRUE(e.d->Process(buf.data(), (int)buf.size()));
  EXPECT_EQ(buf[0], 32767);
  // A gain of 0.5 is 32768 in Q16, and (32767 * 32768) >> 16 drops the half of 16383.5. The line
  // then carries 16383, which gives 8191, and after that 8191 gives 4095.
  EXPECT_EQ(buf[11025], 16383);
  EXPECT_EQ(buf[22050], 8191);
  EXPECT_EQ(buf[33075], 4095);
  // The neighbours stay zero: an unmodulated echo is not spread over two samples.
  EXPECT_EQ(buf[11024], 0);
  EXPECT_EQ(buf[11026], 0);
}

TEST(DelayEngine, TheTailLastsSixteenHalvingsThenEnds) {
  Delay e;
  WAVEFORMATEX f = Format(3, 32);
  ASSERT_TRUE(e.d->SetFormat(&f));
  e.Set(kEchoTest);
  ASSERT_TRUE(e.d->StartStreaming());
  std::vector<float> buf(4096, 0.0f);
  buf[0] = 1.0f;
  ASSERT_TRUE(e.d->Process(buf.data(), 4096));
  long total = 0;
  int written = -1, calls = 0;
  while (e.d->GetTail(buf.data(), 4096, &written)) {
    ASSERT_GT(written, 0);
    total += written;
    // Bounds the loop should GetTail never report the end; 88200 samples fill fewer than 22
    // buffers of 4096.
    ASSERT_LT(++calls, 100);
  }
  // The call that returns FALSE must also set the count to 0. The total is 8 * 11025 samples.
  EXPECT_EQ(written, 0);
  EXPECT_EQ(total, 88200);
}

struct TailCase {
  double wet, fb;
  int want;   // samples at 44.1 kHz, D = 11025
};

TEST(DelayEngine, TailLengthsKeepOneEchoAndStopAtAMinute) {
  const TailCase cases[] = {
      {0.5, 0.5, 88200},        // 16 halvings of 0.25: 8 D
      {0.5, 0.0, 11025},        // no feedback: the one echo still sounds
      {1.0, 0.995, 44100 * 60}, // hardly decays: a minute
      {-1.0, -0.99, 44100 * 60},
      {0.0, 0.5, 0},            // nothing wet: no tail
      {1e-9, 0.5, 11025},
  };
  for (const TailCase& c : cases) {
    Delay e;
    // No format is set, so the engine's initial rate of 44100 applies and 250 ms gives D = 11025.
    e.Set({250.0, 1.0, c.wet, c.fb, 0.0, 0.0});
    EXPECT_EQ(e.d->GetTailLength(), c.want) << c.wet << " " << c.fb;
  }
}

TEST(DelayEngine, NeutralSettingsLeaveTheAudioAndHaveNoTail) {
  Delay e;
  WAVEFORMATEX f = Format(1, 16);
  ASSERT_TRUE(e.d->SetFormat(&f));
  // Feedback still circulates in the line, but with a wet gain of 0 none of it is heard, and a dry
  // gain of 65536 in Q16 returns each sample unchanged.
  e.Set({250.0, 1.0, 0.0, 0.5, 0.0, 0.0});
  ASSERT_TRUE(e.d->StartStreaming());
  std::vector<short> buf(1000), orig;
  // Runs from -16000 to 20963, inside the range of short, so both signs are covered.
  for (int i = 0; i < 1000; i++) buf[i] = (short)(i * 37 - 16000);
  orig = buf;
  ASSERT_TRUE(e.d->Process(buf.data(), 1000));
  EXPECT_EQ(buf, orig);
  // Starts at 5 to show that GetTail itself writes the zero.
  int written = 5;
  EXPECT_FALSE(e.d->GetTail(buf.data(), 1000, &written));
  EXPECT_EQ(written, 0);
}

TEST(DelayEngine, PutsRefuseWhatTheEngineCannotUse) {
  Delay e;
  double v = 0;
  EXPECT_EQ(e.d->put_DelayTime(0.0), E_INVALIDARG);
  // 0.02 ms is 0.88 of a sample at 44.1 kHz and truncates to 0.
  EXPECT_EQ(e.d->put_DelayTime(0.02), E_INVALIDARG) << "under one sample";
  EXPECT_EQ(e.d->put_DelayTime(NAN), E_INVALIDARG);
  e.d->get_DelayTime(&v);
  EXPECT_EQ(v, 200.0) << "a refused put changes nothing";
  // At 44.1 kHz 743 ms is 32766 samples and 744 ms is 32810. A depth held as a 32-bit integer with
  // 16 fraction bits has to stay below 32768.
  EXPECT_EQ(e.d->put_ModWidth(743.0), S_OK);
  EXPECT_EQ(e.d->put_ModWidth(744.0), E_INVALIDARG);
  e.d->get_ModWidth(&v);
  EXPECT_EQ(v, 743.0);
  // The limits themselves are refused: with a feedback of 1 or -1 an echo would never fade.
  EXPECT_EQ(e.d->put_GainFB(1.0), E_INVALIDARG);
  EXPECT_EQ(e.d->put_GainFB(-1.0), E_INVALIDARG);
  EXPECT_EQ(e.d->put_GainFB(INFINITY), E_INVALIDARG);
  EXPECT_EQ(e.d->put_GainFB(-0.999), S_OK);
  EXPECT_EQ(e.d->put_GainWet(NAN), E_INVALIDARG);
  EXPECT_EQ(e.d->put_ModRate(-1.0), E_INVALIDARG);
  EXPECT_EQ(e.d->get_GainFB(nullptr), E_POINTER);
}

TEST(DelayEngine, FormatsAreMonoSixteenBitOrFloat) {
  Delay e;
  const struct {
    WAVEFORMATEX f;
    BOOL ok;
  } cases[] = {{Format(1, 16), TRUE}, {Format(3, 32), TRUE}, {Format(1, 16, 2), FALSE},
               {Format(1, 8), FALSE}, {Format(3, 32, 2), FALSE}, {Format(1, 32), FALSE}, {Format(3, 16), FALSE}};
  for (const auto& c : cases)
    EXPECT_EQ(e.d->IsFormatSupported(&c.f), c.ok) << c.f.wFormatTag << "/" << c.f.wBitsPerSample << "/" << c.f.nChannels;
}

TEST(DelayEngine, WidthWithoutRateDelaysByTheWidthToo) {
  Delay e;
  WAVEFORMATEX f = Format(3, 32);
  ASSERT_TRUE(e.d->SetFormat(&f));
  // Dry 0 and wet 1 leave only the delayed impulse, so sample 0 has to be silent as well.
  e.Set({100.0, 0.0, 1.0, 0.0, 0.0, 5.0});
  ASSERT_TRUE(e.d->StartStreaming());
  std::vector<float> buf(8000, 0.0f);
  buf[0] = 1.0f;
  ASSERT_TRUE(e.d->Process(buf.data(), 8000));
  const int at = 4410 + 220;   // 100 ms + 5 ms, each truncated to samples
  for (int i = 0; i < 8000; i++) ASSERT_EQ(buf[i], i == at ? 1.0f : 0.0f) << i;
}

TEST(DelayEngine, StateBlocksAreCheckedWhole) {
  Delay e;
  DelayState s{};
  ASSERT_TRUE(e.d->GetState(&s, 64));
  EXPECT_EQ(s.DelayTime, 200.0);
  EXPECT_EQ(s.MinDelayTime, 0.01);
  // The size must be exactly 64; one byte less is refused here and one byte more further down.
  EXPECT_FALSE(e.d->GetState(&s, 63));
  DelayState bad = s;
  bad.GainWet = NAN;
  EXPECT_FALSE(e.d->SetState(&bad, 64));
  bad = s;
  bad.GainFB = 1.5;
  EXPECT_FALSE(e.d->SetState(&bad, 64));
  bad = s;
  bad.ModWidth = 744.0;
  EXPECT_FALSE(e.d->SetState(&bad, 64));
  EXPECT_FALSE(e.d->SetState(&s, 65));
  DelayState now{};
  e.d->GetState(&now, 64);
  // DelayState is eight doubles without padding, so comparing bytes compares the values.
  EXPECT_EQ(std::memcmp(&now, &s, 64), 0) << "refused blocks keep the old state";
  DelayState good = s;
  good.DelayTime = 300.0;
  good.GainFB = 0.25;
  EXPECT_TRUE(e.d->SetState(&good, 64));
  // 300 ms at 44.1 kHz is 13230 samples; the echo's own width adds nothing to the offset.
  EXPECT_EQ(e.d->GetReadOffset(), 13230);
}

TEST(DelayEngine, StrongFeedbackSaturatesInsteadOfWrapping) {
  Delay e;
  WAVEFORMATEX f = Format(1, 16);
  ASSERT_TRUE(e.d->SetFormat(&f));
  // The feedback becomes 65535 in Q16, so with a steady 32767 the line climbs slowly towards 32767
  // * 65536 = 2147418112, which a 32-bit cell still holds. Times the wet gain, that needs 64 bits
  // before the output is limited.
  e.Set({1.0, 1.0, 1.0, 0.99999, 0.0, 0.0});
  ASSERT_TRUE(e.d->StartStreaming());
  std::vector<short> buf(44100, 32767);
  for (int pass = 0; pass < 20; pass++) {
    ASSERT_TRUE(e.d->Process(buf.data(), (int)buf.size()));
    for (short& s : buf) {
      ASSERT_EQ(s, 32767) << pass;
      // Process has overwritten the buffer, so the full-scale input is restored for the next pass.
      s = 32767;
    }
  }
}

// --- bit-exact reference ---

int RefMulDiv(int a, int b, int c) {
  const int64_t p = (int64_t)a * b;
  const int64_t ap = p < 0 ? -p : p, ac = c < 0 ? -(int64_t)c : c;
  const int64_t q = (ap + ac / 2) / ac;   // half away from zero
  return (p < 0) != (c < 0) ? (int)-q : (int)q;
}

// The engine as its rules say, one sample at a time, with the LFO stepped
// from frame 0 over the frames before `start` (a run that began at 0).
struct Ref {
  Ref(const Params& p, int rate, bool flt) : p(p), flt(flt) {
    depth = (int)(rate * p.width * 0.001);
    // Both terms are truncated to samples separately. Adding the depth here lets the LFO's centre,
    // which is the depth too, cancel it and leave the plain delay.
    D = (int)(rate * p.delay * 0.001) + depth;
    // Grows to the first power of two above D, 16384 for 11025, so that a mask wraps every index,
    // including a negative w - D.
    len = 1;
    while (len <= D) len <<= 1;
    line.assign(len, 0.0);
    iline.assign(len, 0);
    // Frames in a quarter of an LFO cycle: 22050 at 0.5 Hz and 5512 at 2 Hz. Rate 0 gives 0, which
    // turns modulation off.
    quarter = p.rate > 0 ? (int)(rate / p.rate * 0.25) : 0;
    N = std::min(quarter, 8192);
    centre = depth * 65536;
    // N + 1 entries from 0 up to the full depth, so index N is the peak itself.
    for (int i = 0; i <= N && N > 0; i++) table.push_back((int)(std::sin(i * M_PI / (2.0 * N)) * depth * 65536.0));
    cur = centre;
    next = N > 0 ? centre + table[1] : centre;
    dry = (int)(p.dry * 65536);
    wet = (int)(p.wet * 65536);
    fb = (int)(p.fb * 65536);
  }
  bool Mod() const { return quarter && depth; }
  int Lfo() const { return cur + RefMulDiv(next - cur, acc, quarter); }
  // Moves on by N / quarter of a table entry per frame. With N = 8192 and quarter = 22050, acc
  // goes 8192, 16384, 24576; the third step passes the quarter, moves one entry and keeps 2526.
  // One subtraction is enough because N never exceeds quarter.
  void Step() {
    acc += N;
    if (acc >= quarter) {
      acc -= quarter;
      index += dir;
      cur = next;
      // At either end of the table the direction turns and the next quadrant begins; quadrants 0
      // and 1 add to the centre, 2 and 3 subtract. The turn must come before next is read, or
      // index + dir would leave the table.
      if (index == 0 || index == N) {
        quadrant = (quadrant + 1) & 3;
        dir = -dir;
      }
      next = quadrant > 1 ? centre - table[index + dir] : centre + table[index + dir];
    }
  }
  short Run16(short xs) {
    const int64_t x = xs;
    int64_t delayed;
    const int mask = len - 1;
    if (Mod()) {
      const int lfo = Lfo();
      // The high bits of the LFO move the read position and the low 16 blend two neighbouring
      // cells. For the flanger the depth is 220 and D is 661: the centre reads 441 samples back,
      // and the extremes 661 and 221.
      const int r = mask & ((lfo >> 16) + w - D);
      const int64_t a = iline[r], b = iline[mask & (r + 1)];
      delayed = a + (((b - a) * (lfo & 0xFFFF)) >> 16);
    } else {
      delayed = iline[mask & (w - D)];
    }
    // Each product is shifted on its own before the sum. Two halves give 0 this way but 1 if they
    // are added first, and the bit-exact test would notice.
    const int64_t y = ((delayed * wet) >> 16) + ((x * dry) >> 16);
    // The line keeps the unlimited sum; only the returned sample is clamped.
    iline[w] = (int32_t)(((delayed * fb) >> 16) + x);
    w = (w + 1) & mask;
    // Stepped after the sample is made, so frame 0 uses the LFO's starting position.
    if (Mod()) Step();
    return (short)std::clamp<int64_t>(y, -32768, 32767);
  }
  // The same path with double gains and a double line, while the LFO stays in integers. The
  // engine's cells are float, which is why its output is compared within a tolerance.
  double RunF(double x) {
    double delayed;
    const int mask = len - 1;
    if (Mod()) {
      const int lfo = Lfo();
      const int r = mask & ((lfo >> 16) + w - D);
      const double a = line[r], b = line[mask & (r + 1)];
      delayed = a + (b - a) * ((lfo & 0xFFFF) / 65536.0);
    } else {
      delayed = line[mask & (w - D)];
    }
    line[w] = x + delayed * p.fb;
    w = (w + 1) & mask;
    if (Mod()) Step();
    return delayed * p.wet + x * p.dry;
  }
  Params p;
  bool flt;
  int depth, D, len, quarter, N, centre, cur, next, dry, wet, fb;
  int index = 0, dir = 1, quadrant = 0, acc = 0, w = 0;
  std::vector<int> table;
  std::vector<double> line;
  std::vector<int32_t> iline;
};

// The fixed seed makes a run repeatable. The exact values do not matter, since the engine and Ref
// are given the same input.
std::vector<short> Noise16(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> d(-32768, 32767);
  std::vector<short> v(n);
  for (short& s : v) s = (short)d(rng);
  return v;
}

struct ModCase {
  const char* name;
  Params p;
};
const ModCase kModCases[] = {
    {"chorus", {50.0, 1.0, 0.5, 0.25, 0.5, 5.0}},    // quarter 22050, table 8192
    {"flanger", {10.0, 1.0, 0.5, 0.25, 2.0, 5.0}},   // quarter 5512 = table
    {"fast", {3.0, 0.7, -0.6, -0.5, 9.0, 2.5}},      // depth above the delay
    {"echo", {250.0, 1.0, 0.5, 0.5, 0.0, 0.0}},
};

TEST(DelayEngine, SixteenBitMatchesTheReferenceBitForBit) {
  for (const ModCase& c : kModCases) {
    Delay e;
    WAVEFORMATEX f = Format(1, 16);
    ASSERT_TRUE(e.d->SetFormat(&f));
    e.Set(c.p);
    ASSERT_TRUE(e.d->StartStreaming());
    // The input is kept apart because Process overwrites out. The block lengths run 1, 4, 13, 40
    // and so on, never above 5001, and the last is cut to fit. 100000 frames cover more than the
    // slowest LFO cycle, 4 * 22050 = 88200.
    std::vector<short> in = Noise16(100000, 7), out = in;
    // Blocks of uneven sizes: the state carries across Process calls.
    for (size_t at = 0, n = 1; at < out.size(); at += n, n = n * 3 % 5001 + 1)
      ASSERT_TRUE(e.d->Process(out.data() + at, (int)std::min(n, out.size() - at)));
    Ref r(c.p, 44100, false);
    for (size_t i = 0; i < in.size(); i++) ASSERT_EQ(out[i], r.Run16(in[i])) << c.name << " at " << i;
  }
}

TEST(DelayEngine, FloatMatchesTheReferenceClosely) {
  for (const ModCase& c : kModCases) {
    Delay e;
    WAVEFORMATEX f = Format(3, 32);
    ASSERT_TRUE(e.d->SetFormat(&f));
    e.Set(c.p);
    ASSERT_TRUE(e.d->StartStreaming());
    std::vector<short> noise = Noise16(60000, 11);
    std::vector<float> out(noise.size());
    for (size_t i = 0; i < out.size(); i++) out[i] = (float)(noise[i] / 32768.0 * 0.5);
    const std::vector<float> in = out;
    ASSERT_TRUE(e.d->Process(out.data(), (int)out.size()));
    Ref r(c.p, 44100, true);
    for (size_t i = 0; i < in.size(); i++) ASSERT_NEAR(out[i], r.RunF(in[i]), 1e-6) << c.name << " at " << i;
  }
}

TEST(DelayEngine, APassFromFrameSContinuesTheLfoOfARunFromZero) {
  for (const ModCase& c : kModCases) {
    // The starts lie on and around the ends of a quarter: 5512 for the flanger, 22049 and 22050
    // for the chorus. 200001 is more than two whole chorus cycles in.
    for (long s : {1L, 777L, 5512L, 22049L, 22050L, 61234L, 200001L}) {
      Delay e;
      WAVEFORMATEX f = Format(1, 16);
      ASSERT_TRUE(e.d->SetFormat(&f));
      e.Set(c.p);
      ASSERT_TRUE(e.d->BeginPass(0, s, 20000));
      ASSERT_TRUE(e.d->StartStreaming());
      std::vector<short> in = Noise16(20000, 3), out = in;
      ASSERT_TRUE(e.d->Process(out.data(), (int)out.size()));
      Ref r(c.p, 44100, false);
      // Only the LFO is advanced over the skipped frames. The model's line stays empty, as a pass
      // that starts at s has heard nothing before it.
      if (r.Mod())
        for (long k = 0; k < s; k++) r.Step();
      for (size_t i = 0; i < in.size(); i++) ASSERT_EQ(out[i], r.Run16(in[i])) << c.name << " from " << s << " at " << i;
    }
  }
}

// Only the success of Process is checked, as the output depends on how the threads interleave.
// Width and rate both pass through 0, so modulation is switched on and off while audio runs.
TEST(DelayEngine, PutsFromAnotherThreadWhileProcessing) {
  Delay e(CDelay::kChorus);
  WAVEFORMATEX f = Format(1, 16);
  ASSERT_TRUE(e.d->SetFormat(&f));
  ASSERT_TRUE(e.d->StartStreaming());
  std::atomic<bool> stop{false};
  std::thread ui([&] {
    for (int i = 0; !stop; i++) {
      e.d->put_DelayTime(20.0 + i % 60);
      e.d->put_ModWidth(i % 10);
      e.d->put_ModRate((i % 20) * 0.1);
      e.d->put_GainFB((i % 9) * 0.1);
    }
  });
  std::vector<short> buf = Noise16(1024, 5);
  for (int i = 0; i < 300; i++) ASSERT_TRUE(e.d->Process(buf.data(), (int)buf.size()));
  // Must be set before the join, since the other thread loops until it sees it.
  stop = true;
  ui.join();
}

}  // namespace
