/*
 * Checks the delay, chorus and flanger engine by its results: defaults, tails, LFOs, echoes,
 * bounds, block cuts and calls from a second thread. A typical test holds an effect in Held, sets
 * single parameters or a whole EchomereState, calls Stream to fix the format and start, then runs
 * samples through Process, which works in place. Where the exact sound matters, Reference computes
 * the two cross-fed delay lines in double, frame by frame, from the same state block. Other tests
 * compare two runs of the effect itself bit for bit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "BlockCuts.h"
#include "CEchomere.h"
#include "WaveFormats.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// An effect with its reference held for the test's life.
template <class Effect>
struct Held {
  // The member initializer has already built the effect when this body runs; the destructor gives
  // back this one reference.
  Held() { e->AddRef(); }
  ~Held() { e->Release(); }
  Effect* operator->() { return e; }
  Effect* e = new Effect;
};

// The format goes in before the start. A failed ASSERT leaves only this helper, so the calling
// test carries on after it.
void Stream(CEchomere* e, int rate, bool isFloat, int channels) {
  const WAVEFORMATEX f = WaveFormat(rate, isFloat, channels);
  ASSERT_TRUE(e->SetFormat(&f));
  ASSERT_TRUE(e->StartStreaming());
}

// EXPECT is needed here, as gtest's ASSERT macros return without a value and do not compile in a
// function that returns one.
EchomereState StateOf(CEchomere* e) {
  EchomereState s{};
  EXPECT_TRUE(e->GetState(&s, sizeof s));
  return s;
}

// The lines in double: the same kernel, linear reads from the floor of
// each position, the LFOs as exact sine or triangle values.
std::vector<double> Reference(const EchomereState& s, int rate, const std::vector<float>& in) {
  // The index masks below need a power of two; a negative index such as 0 - 454 then wraps to
  // 262,144 - 454 = 261,690.
  const int ring = CEchomere::kRing;
  std::vector<double> r1(ring), r2(ring);
  // Each line's latest output, carried between frames. All starts at zero, so the result is
  // comparable only with an effect whose lines are still empty.
  double y1 = 0, y2 = 0;
  int w1 = 0, w2 = 0;
  // One period in 4,096 single-precision entries, read linearly between
  // the entries around the position.
  std::vector<float> table(4096);
  // The sine starts at 0, the triangle at its lowest point: entry 0 is -1, 1024 is 0, 2048 is 1
  // and 3072 is 0 again.
  for (int i = 0; i < 4096; i++)
    table[i] = s.LfoShape == CEchomere::kSine ? (float)std::sin(i * 2 * kPi / 4096)
               : i < 2048                     ? (float)(i / 1024.0 - 1)
                                              : (float)(1 - (i - 2048) / 1024.0);
  // Only the fraction of the phase counts: 2.3 periods give p = 1228.8, so entries 1228 and 1229
  // are mixed 0.2 to 0.8. The mask lets entry 4095 blend into entry 0.
  auto wave = [&](double phase) {   // phase in periods
    const double p = (phase - std::floor(phase)) * 4096;
    const int k = (int)p;
    return table[k & 4095] * (1 - (p - k)) + table[(k + 1) & 4095] * (p - k);
  };
  auto read = [&](const std::vector<double>& r, int w, double x) {
    // The slot at w is not yet written in this frame, so the nearest valid read is one sample
    // back. The upper limit keeps the second neighbour at most ring - 1 back, short of wrapping
    // round to w.
    x = std::clamp(x, 1.0, ring - 2.0);
    const int k = (int)x;
    const double f = x - k;
    return r[(w - k) & (ring - 1)] * (1 - f) + r[(w - k - 1) & (ring - 1)] * f;
  };
  const double cross = s.CrossFeedback * 0.01, fl = s.LeftFeedback * 0.01, fr = s.RightFeedback * 0.01;
  const double depth = s.LfoDepth * 0.001, wet = s.WetMix * 0.01, dry = s.DryMix * 0.01;
  std::vector<double> out(in.size());
  for (size_t i = 0; i < in.size() / 2; i++) {
    // Taken from the frame index and not from a running sum, so no rounding error builds up.
    const double phase = (double)i * s.LfoRate / rate;
    const double x1 = (s.LeftDelay * 0.001 + depth * wave(phase + 0.25)) * rate;
    const double x2 = (s.RightDelay * 0.001 + depth * wave(phase)) * rate;
    const double o1 = read(r1, w1, x1), o2 = read(r2, w2, x2);
    const double xL = in[2 * i], xR = in[2 * i + 1];
    r2[w2] = y1 * cross + y2 * fr + xR;
    w2 = (w2 + 1) & (ring - 1);
    y2 = o2;
    r1[w1] = y2 * cross + y1 * fl + xL;
    w1 = (w1 + 1) & (ring - 1);
    y1 = o1;
    out[2 * i] = y1 * wet + xL * dry;
    out[2 * i + 1] = y2 * wet + xR * dry;
  }
  return out;
}

TEST(Echomere, TheKindsStartWithTheirDefaults) {
  const struct {
    CEchomere::Kind kind;
    float delay, min, max, feedback, depth, rate;
  } cases[] = {{CEchomere::kDelay, 200, 0.01f, 5000, 50, 0, 0},
               {CEchomere::kChorus, 50, 20, 80, 25, 5, 0.6f},
               {CEchomere::kFlanger, 10, 1, 20, 25, 0.39f, 6}};
  for (const auto& c : cases) {
    // Built by hand and not through Held, since the kind is chosen at run time; the casts give the
    // three branches one type.
    CEchomere* e = c.kind == CEchomere::kDelay    ? (CEchomere*)new CDelay
                   : c.kind == CEchomere::kChorus ? (CEchomere*)new CChorus
                                                  : (CEchomere*)new CFlanger;
    e->AddRef();
    const EchomereState s = StateOf(e);
    EXPECT_EQ(e->GetKind(), c.kind);
    EXPECT_EQ(s.DryMix, 100);
    EXPECT_EQ(s.WetMix, 50);
    EXPECT_EQ(s.LeftDelay, c.delay);
    EXPECT_EQ(s.RightDelay, c.delay);
    EXPECT_EQ(s.DelayMin, c.min);
    EXPECT_EQ(s.DelayMax, c.max);
    EXPECT_EQ(s.LeftFeedback, c.feedback);
    EXPECT_EQ(s.RightFeedback, c.feedback);
    EXPECT_EQ(s.CrossFeedback, 0);
    EXPECT_EQ(s.LfoDepth, c.depth);
    EXPECT_EQ(s.LfoRate, c.rate);
    EXPECT_EQ(s.LfoShape, 83);
    EXPECT_EQ(e->GetStateSize(), 72);
    e->Release();
  }
}

TEST(Echomere, TheDelayDefaultsPlayTheirTailThenStop) {
  // 200 ms, 50 % feedback, 50 % wet at 44.1 kHz: trunc(-16 x 8820 / log2 0.25).
  Held<CDelay> d;
  Stream(d.e, 44100, false, 2);
  EXPECT_EQ(d->GetTailLength(), 70560);
  std::vector<int16_t> buf(2 * 10000);
  // At 10,000 frames a call the tail takes at least eight calls. GetTail runs before the count is
  // tested, so the call that ends the loop also sets written; the limit of 100 stops a tail that
  // would not end.
  int total = 0, written = 0, calls = 0;
  while (d->GetTail(buf.data(), 10000, &written) && calls++ < 100) total += written;
  EXPECT_EQ(total, 70560);
  EXPECT_EQ(written, 0);
  EXPECT_FALSE(d->GetTail(buf.data(), 10000, &written));
}

TEST(Echomere, TailsCoverTheLongestDelayAndStopAtAMinute) {
  // The delay stays at 200 ms, 8,820 frames, so without feedback the tail must outlast the echo by
  // one to three frames. Equal bounds ask for an exact length.
  const struct {
    float feedback, wet;
    int atLeast, atMost;
  } cases[] = {
      {0, 50, 8821, 8823},            // no feedback: the one echo still plays
      {100, 100, 60 * 44100, 60 * 44100},   // endless feedback: a minute
      {50, 0, 0, 0},                  // dry only: nothing to play
  };
  for (const auto& c : cases) {
    Held<CDelay> d;
    ASSERT_EQ(d->put_LeftFeedback(c.feedback), S_OK);
    ASSERT_EQ(d->put_RightFeedback(c.feedback), S_OK);
    ASSERT_EQ(d->put_WetMix(c.wet), S_OK);
    Stream(d.e, 44100, true, 2);
    EXPECT_GE(d->GetTailLength(), c.atLeast) << c.feedback << " " << c.wet;
    EXPECT_LE(d->GetTailLength(), c.atMost) << c.feedback << " " << c.wet;
  }
}

TEST(Echomere, TheLinesAreModulatedAQuarterPeriodApart) {
  const struct {
    int shape;
    double lfo1, lfo2;
  } cases[] = {{83, 1, 0}, {84, 0, -1}, {85, 0, -1}, {0, 0, -1}};
  for (const auto& c : cases) {
    Held<CChorus> e;
    ASSERT_EQ(e->put_LfoShape(c.shape), S_OK);
    Stream(e.e, 44100, true, 2);
    double l1 = 9, l2 = 9;
    e->PeekLfo(&l1, &l2);
    EXPECT_NEAR(l1, c.lfo1, 1e-7) << c.shape;
    EXPECT_NEAR(l2, c.lfo2, 1e-7) << c.shape;
    // The shape is kept as given, though 84, 85 and 0 all play the triangle.
    EXPECT_EQ(e->GetLoadedShape(), c.shape);
  }
}

TEST(Echomere, EchoesFollowADoubleReference) {
  // Impulses on both sides through own and cross feedback, fractional
  // delays, with and without modulation.
  const struct {
    float left, right, fl, fr, cross, depth, rate;
    int shape;
  } cases[] = {
      {10.3f, 7.7f, 40, 30, 20, 0, 0, 83},
      {50, 50, 25, 25, 10, 5, 0.6f, 83},
      {10, 12, 25, 50, 30, 0.39f, 6, 84},
  };
  for (const auto& c : cases) {
    Held<CChorus> e;
    EchomereState s = StateOf(e.e);
    s.LeftDelay = c.left, s.RightDelay = c.right;
    s.LeftFeedback = c.fl, s.RightFeedback = c.fr, s.CrossFeedback = c.cross;
    s.LfoDepth = c.depth, s.LfoRate = c.rate, s.LfoShape = c.shape;
    ASSERT_TRUE(e->SetState(&s, sizeof s));
    Stream(e.e, 44100, true, 2);
    std::vector<float> io(2 * 20000, 0.0f);
    io[0] = 0.8f;          // left at 0
    io[2 * 333 + 1] = -0.6f;   // right a little later
    // Taken before the loop, as Process overwrites io with its output.
    const std::vector<double> want = Reference(s, 44100, io);
    // The sizes run 1, 8, 57, 400, 2801, 3604 and so on, never above 4,001, so block edges fall at
    // uneven places; the last block is cut to what is left.
    for (int done = 0, b = 1; done < 20000; b = b * 7 % 4001 + 1) {
      const int n = std::min(b, 20000 - done);
      ASSERT_TRUE(e->Process(io.data() + 2 * done, n));
      done += n;
    }
    double worst = 0, energy = 0;
    for (size_t i = 0; i < io.size(); i++) {
      worst = std::max(worst, std::fabs(io[i] - want[i]));
      energy += std::fabs(io[i]);
    }
    EXPECT_LT(worst, 1e-5) << c.left << " " << c.depth;
    // Two silent outputs would agree as well, so the match alone proves little.
    EXPECT_GT(energy, 1.0) << "the echoes sound";
  }
}

TEST(Echomere, AMonoStreamSoundsOnTheLeftWithLineTwoFromTheCrossFeedback) {
  Held<CDelay> e;
  EchomereState s = StateOf(e.e);
  s.LeftDelay = 10, s.RightDelay = 20;
  s.LeftFeedback = s.RightFeedback = 0;
  s.CrossFeedback = 50;
  s.WetMix = 100, s.DryMix = 0;
  ASSERT_TRUE(e->SetState(&s, sizeof s));
  Stream(e.e, 44100, true, 1);
  std::vector<float> mono(4000, 0.0f);
  mono[0] = 1.0f;
  ASSERT_TRUE(e->Process(mono.data(), 4000));
  // The mono stream must equal the left output of a stereo one whose right input is silent.
  std::vector<float> st(8000, 0.0f);
  st[0] = 1.0f;
  const std::vector<double> want = Reference(s, 44100, st);
  for (int i = 0; i < 4000; i++) ASSERT_NEAR(mono[i], want[2 * i], 1e-6) << i;
  // Line 1's echo at 10 ms, then (a frame later) into line 2 (20 ms) and
  // back through line 1, x 0.5 x 0.5.
  EXPECT_NEAR(mono[441], 1.0f, 1e-6);
  EXPECT_NEAR(mono[441 + 1 + 882 + 441], 0.25f, 1e-6);
}

TEST(Echomere, SetStateChangesTheSoundWithoutClearingTheLines) {
  Held<CDelay> e;
  Stream(e.e, 44100, true, 2);
  std::vector<float> io(2 * 4410, 0.0f);
  io[0] = io[1] = 1.0f;
  ASSERT_TRUE(e->Process(io.data(), 4410));   // the echo is on its way (200 ms)
  EchomereState s = StateOf(e.e);
  s.WetMix = 100;
  ASSERT_TRUE(e->SetState(&s, sizeof s));
  std::vector<float> next(2 * 8820, 0.0f);
  ASSERT_TRUE(e->Process(next.data(), 8820));
  // The impulse is due at frame 8,820, which is frame 4,410 of this second block. Cleared lines
  // would give 0 here and the old wet level 0.5; the silent input adds nothing through the dry
  // path.
  EXPECT_NEAR(next[2 * (8820 - 4410)], 1.0f, 1e-6) << "the echo comes at the new wet level";
}

TEST(Echomere, PutsAndStateBlocksAreBounded) {
  Held<CDelay> e;
  const float nan = NAN, inf = INFINITY;
  // Both ends of 0 to 100 are accepted further down. NaN needs its own row, because a check
  // written as v < 0 || v > 100 is false for it.
  for (float v : {-0.5f, 100.5f, nan, inf}) {
    EXPECT_EQ(e->put_LeftFeedback(v), E_INVALIDARG) << v;
    EXPECT_EQ(e->put_RightFeedback(v), E_INVALIDARG) << v;
    EXPECT_EQ(e->put_CrossFeedback(v), E_INVALIDARG) << v;
  }
  for (float v : {-1.0f, nan, inf}) {
    EXPECT_EQ(e->put_DryMix(v), E_INVALIDARG) << v;
    EXPECT_EQ(e->put_WetMix(v), E_INVALIDARG) << v;
    EXPECT_EQ(e->put_LeftDelay(v), E_INVALIDARG) << v;
    EXPECT_EQ(e->put_LfoDepth(v), E_INVALIDARG) << v;
    EXPECT_EQ(e->put_LfoRate(v), E_INVALIDARG) << v;
  }
  EXPECT_EQ(e->put_LeftFeedback(100), S_OK);
  EXPECT_EQ(e->put_LeftFeedback(0), S_OK);
  const EchomereState good = StateOf(e.e);
  float EchomereState::*fields[] = {&EchomereState::LeftFeedback, &EchomereState::CrossFeedback,
                                    &EchomereState::WetMix, &EchomereState::RightDelay, &EchomereState::LfoRate};
  for (auto f : fields) {
    // A fresh copy each round leaves just one bad field, so a refusal can only come from that
    // field.
    EchomereState s = good;
    s.*f = nan;
    EXPECT_FALSE(e->SetState(&s, sizeof s));
    s.*f = -5;
    EXPECT_FALSE(e->SetState(&s, sizeof s));
  }
  // One byte short of the 72-byte block.
  EXPECT_FALSE(e->SetState(&good, 71));
  const EchomereState now = StateOf(e.e);
  EXPECT_EQ(std::memcmp(&now, &good, sizeof good), 0) << "nothing of a refused block is taken";
  EXPECT_EQ(e->put_Preset(1), E_INVALIDARG);
  EXPECT_EQ(e->Apply(1), E_INVALIDARG);
  EXPECT_EQ(e->get_WetMix(nullptr), E_POINTER);
}

TEST(Echomere, DelaysBeyondTheRingAreHeldWithinIt) {
  // 5 s plus depth at 96 kHz would pass the ring's 262,144 samples: the
  // echo comes at the ring's end instead of wrapping onto a short delay.
  Held<CDelay> e;
  EchomereState s = StateOf(e.e);
  s.LeftDelay = s.RightDelay = 5000;
  s.LfoDepth = 0;
  // With the dry path at 0 the input impulse is not heard, so the first nonzero sample is the
  // echo.
  s.WetMix = 100, s.DryMix = 0;
  s.LeftFeedback = s.RightFeedback = 0;
  ASSERT_TRUE(e->SetState(&s, sizeof s));
  Stream(e.e, 96000, true, 2);
  const int n = CEchomere::kRing + 16;
  std::vector<float> io(2 * (size_t)n, 0.0f);
  io[0] = 1.0f;
  ASSERT_TRUE(e->Process(io.data(), n));
  int first = -1;
  for (int i = 0; i < n && first < 0; i++)
    if (io[2 * i] != 0) first = i;
  // 5 s is 480,000 samples; wrapped, the echo would sound at 480,000 - 262,144 = 217,856, and the
  // search would stop there first.
  EXPECT_EQ(first, CEchomere::kRing - 2);
}

TEST(Echomere, LongBlocksAndSixteenBitsAreHandledWhole) {
  // Three seconds in one call (beyond the one-second work buffer) equal the
  // same in small calls; loud sums saturate.
  EchomereState s = CEchomere::Defaults(CEchomere::kChorus);
  s.DryMix = 100, s.WetMix = 100;
  std::vector<int16_t> in(2 * 3 * 44100);
  for (size_t i = 0; i < in.size(); i++) in[i] = (int16_t)(30000 * std::sin(0.01 * (double)i));
  std::vector<int16_t> whole = in, parts = in;
  {
    Held<CChorus> a;
    ASSERT_TRUE(a->SetState(&s, sizeof s));
    Stream(a.e, 44100, false, 2);
    ASSERT_TRUE(a->Process(whole.data(), 3 * 44100));
  }
  {
    Held<CChorus> b;
    ASSERT_TRUE(b->SetState(&s, sizeof s));
    Stream(b.e, 44100, false, 2);
    // The last call has 300 frames, as 132,300 = 132 x 1,000 + 300.
    for (int done = 0; done < 3 * 44100; done += 1000)
      ASSERT_TRUE(b->Process(parts.data() + 2 * done, std::min(1000, 3 * 44100 - done)));
  }
  EXPECT_EQ(whole, parts);
  int railed = 0;
  // Neighbours in one channel lie two entries apart. The dry sine moves at most about 600 a frame
  // (30,000 x 0.02), while a wrap from 32767 to -32768 is a jump of 65,535.
  for (size_t i = 2; i < whole.size(); i++) {
    railed += whole[i] == 32767 || whole[i] == -32768;
    // A wrapped sample would jump across the range from its neighbour.
    ASSERT_LT(std::abs(whole[i] - whole[i - 2]), 40000) << i;
  }
  EXPECT_GT(railed, 1000) << "a wet and dry sum beyond full scale stays at the rails";
}

TEST(Echomere, TheLfoStillMovesSmoothlyAfterTenMinutes) {
  Held<CFlanger> e;   // 6 Hz
  Stream(e.e, 44100, true, 2);
  const int block = 44100;
  std::vector<float> io(2 * block, 0.0f);
  for (int k = 0; k < 600; k++) ASSERT_TRUE(e->Process(io.data(), block));
  const double n = 600.0 * block;
  double l1 = 0, l2 = 0;
  e->PeekLfo(&l1, &l2);
  const double phase = n * 6.0f / 44100;
  EXPECT_NEAR(l2, std::sin(2 * kPi * (phase - std::floor(phase))), 1e-4);
  EXPECT_NEAR(l1, std::sin(2 * kPi * (phase - std::floor(phase)) + kPi / 2), 1e-4);
}

TEST(Echomere, BypassAndThePresetLeaveWhatTheyShould) {
  Held<CChorus> e;
  Stream(e.e, 44100, false, 2);
  ASSERT_EQ(e->put_Bypass(1), S_OK);
  std::vector<int16_t> in(2 * 512);
  for (size_t i = 0; i < in.size(); i++) in[i] = (int16_t)(i * 37);
  std::vector<int16_t> io = in;
  ASSERT_TRUE(e->Process(io.data(), 512));
  EXPECT_EQ(io, in);
  EchomereState s = StateOf(e.e);
  // Unlike the chorus's own range of 20 to 80, so a preset that reset the range would show.
  s.DelayMin = 3, s.DelayMax = 33, s.Reserved = 7;
  ASSERT_TRUE(e->SetState(&s, sizeof s));
  ASSERT_EQ(e->Apply(0), S_OK);
  const EchomereState p = StateOf(e.e);
  EXPECT_EQ(p.DryMix, 50);
  EXPECT_EQ(p.LeftDelay, 0.02f);
  EXPECT_EQ(p.CrossFeedback, 0.2f);
  EXPECT_EQ(p.LfoRate, 6);
  EXPECT_EQ(p.DryWetLink, 1);
  EXPECT_EQ(p.Bypass, 0);
  EXPECT_EQ(p.DelayMin, 3) << "the page's range stays";
  EXPECT_EQ(p.DelayMax, 33);
  EXPECT_EQ(p.Reserved, 7);
  EXPECT_EQ(e->GetKind(), CEchomere::kChorus) << "the kind never changes";
  int count = 0;
  EXPECT_EQ(e->GetCount(&count), S_OK);
  EXPECT_EQ(count, 1);
}

TEST(Echomere, PutsStateBlocksAndPresetsFromAnotherThreadWhileProcessing) {
  Held<CChorus> e;
  Stream(e.e, 44100, false, 2);
  const EchomereState flanger = CEchomere::Defaults(CEchomere::kFlanger);
  std::atomic<bool> stop{false};
  // The results of these puts are not checked; the test is that Process keeps succeeding while
  // single fields, whole blocks and reads come in between.
  std::thread ui([&] {
    for (int i = 0; !stop; i++) {
      e->put_LeftDelay(1.0f + (float)(i % 400));
      e->put_RightFeedback((float)(i % 90));
      e->put_LfoRate(0.1f * (float)(i % 50));
      e->put_ParamsChanged(1);
      if (i % 16 == 0) e->SetState(&flanger, sizeof flanger);
      if (i % 16 == 8) StateOf(e.e);
    }
  });
  std::vector<short> buf(2 * 1024);
  for (size_t i = 0; i < buf.size(); i++) buf[i] = (short)((i * 7919) % 16000 - 8000);
  for (int i = 0; i < 300; i++) ASSERT_TRUE(e->Process(buf.data(), 1024));
  stop = true;
  // The thread uses e and stop by reference, so it has to end before they go out of scope.
  ui.join();
}

// However a stream is cut into blocks, the lines play the same samples:
// blocks shorter than the nearest read take their reads first, longer ones
// go frame by frame, and a block longer than the work buffer goes in pieces.
TEST(Echomere, TheSamplesDoNotDependOnHowTheStreamIsCutIntoBlocks) {
  // At 44.1 kHz, 6 ms with 2 ms depth reads about 176 to 353 samples back, while 50 ms with 5 ms
  // depth never comes nearer than about 1,984. 0.01 ms is only 0.44 samples, less than one whole
  // sample.
  const struct {
    const char* what;
    float delay, depth, rate;   // ms, ms, Hz
    bool isFloat;
    int channels;
  } kCases[] = {
      {"reads nearer and farther than a chunk", 6, 2, 20, true, 2},
      {"reads always far", 50, 5, 0.6f, true, 2},
      {"reads a sample back", 0.01f, 0, 0, true, 2},
      {"16-bit stereo", 6, 2, 20, false, 2},
      {"16-bit mono", 6, 2, 20, false, 1},
      {"float mono", 6, 2, 20, true, 1},
  };
  for (const auto& c : kCases) {
    auto run = [&](const std::vector<int>& blocks) {
      Held<CChorus> e;
      EXPECT_EQ(e->put_LeftDelay(c.delay), S_OK);
      EXPECT_EQ(e->put_RightDelay(c.delay * 1.5f), S_OK);
      EXPECT_EQ(e->put_LfoDepth(c.depth), S_OK);
      EXPECT_EQ(e->put_LfoRate(c.rate), S_OK);
      EXPECT_EQ(e->put_CrossFeedback(30), S_OK);
      Stream(e.e, 44100, c.isFloat, c.channels);
      std::vector<float> out;
      unsigned seed = 7;
      for (int n : blocks) {
        std::vector<float> f((size_t)n * c.channels);
        // The generator relies on unsigned arithmetic wrapping. Bits 16 to 30 give 0 to 32,767,
        // scaled to -0.5 up to just under 0.5.
        for (float& v : f) v = (float)((seed = seed * 1103515245u + 12345u) >> 16 & 0x7fff) / 32768.0f - 0.5f;
        EXPECT_TRUE(effecttest::ProcessAs(e.e, c.isFloat, 30000, f, n));
        out.insert(out.end(), f.begin(), f.end());
      }
      return out;
    };
    // The generator runs per sample, so every cut sees the same input.
    const std::vector<std::vector<int>> cuts = effecttest::BlockCuts(3000);
    const std::vector<float> one = run(cuts[0]);
    // Exact equality, so even a rounding that varied with the block size would fail.
    for (size_t k = 1; k < cuts.size(); k++) EXPECT_EQ(run(cuts[k]), one) << c.what << ", cut " << k;
  }
  // Longer than the work buffer (one second): in pieces, the same samples.
  for (int channels : {1, 2}) {
    auto run = [&](int block) {
      Held<CDelay> e;
      Stream(e.e, 8000, false, channels);
      std::vector<int16_t> p((size_t)20000 * channels);
      for (size_t i = 0; i < p.size(); i++) p[i] = (int16_t)((i * 7919) % 16000 - 8000);
      // The block size must divide 20,000, as the last call is not shortened. 20,000 frames at 8
      // kHz are 2.5 s, past the work buffer; 500 frames fit in it.
      for (int done = 0; done < 20000; done += block) EXPECT_TRUE(e->Process(p.data() + (size_t)done * channels, block));
      return p;
    };
    EXPECT_EQ(run(20000), run(500)) << channels;
  }
}

}  // namespace
