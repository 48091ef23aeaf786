// The stretch effect on material made here: lengths, pitch, splices, the
// refusals, the 16-bit rails, the short-material path, the ratio source,
// the analysis sink and the formant-preserving mode.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <vector>

#include "StretchTestSupport.h"
#include "TestEnv.h"

using namespace stretchtest;

namespace {

struct CFx {
  CFx() : fx(NewStretch()) {}
  ~CFx() { fx->Release(); }
  CStretch* operator->() { return fx; }
  CStretch* fx;
};

TEST(StretchEngine, TheThreeMatchMeasures) {
  const float x[6] = {0.5f, -0.25f, 0.0f, -0.0f, 1.0f, -2.0f};
  const float y[6] = {0.25f, 0.5f, -1.0f, -0.0f, 2.0f, -1.0f};
  // Signs agree at 0, 3 (both negative zero) and 4, 5.
  EXPECT_EQ(CStretchEngine::Match(0, x, y, 6), 4.0);
  EXPECT_DOUBLE_EQ(CStretchEngine::Match(2, x, y, 6), 4.0 / 6);
  double sxy = 0, sxx = 0, syy = 0;
  for (int i = 0; i < 6; i++) {
    sxy += x[i] * y[i];
    sxx += x[i] * x[i];
    syy += y[i] * y[i];
  }
  EXPECT_DOUBLE_EQ(CStretchEngine::Match(1, x, y, 6), sxy / std::sqrt(sxx * syy));
  const float zero[3] = {0, 0, 0};
  EXPECT_EQ(CStretchEngine::Match(1, zero, y, 3), 0.0) << "no correlation at all is 0, not a division by 0";
}

TEST(StretchEngine, RatioOneWithoutTransposeGivesTheInputBack) {
  const struct {
    bool isFloat;
    int channels;
  } cases[] = {{false, 1}, {true, 1}, {false, 2}, {true, 2}};
  for (const auto& c : cases) {
    CFx fx;
    std::vector<float> in = Noise(3 * 44100 * c.channels + 7 * c.channels, 3);
    in[5] = -1.0f;
    const RunResult r = RunThrough(fx.fx, in, c.channels, c.isFloat, 4096);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.out.size(), in.size()) << c.isFloat << c.channels;
    if (c.isFloat) {
      EXPECT_EQ(std::memcmp(r.out.data(), in.data(), in.size() * 4), 0) << c.channels;
    } else {
      for (size_t i = 0; i < in.size(); i++)
        ASSERT_EQ(r.out16[i], (int16_t)std::clamp(std::lround(in[i] * 32768.0), -32768L, 32767L)) << i;
      EXPECT_EQ(r.out16[5], -32768) << "full negative scale passes as -1.0 and comes back";
    }
  }
}

TEST(StretchEngine, StretchesToTheLengthAndKeepsOrMovesThePitch) {
  const struct {
    double ratio, transpose, peak;
    int channels, measure;
  } cases[] = {
      {2.0, 0, 440, 1, 0},  {0.5, 0, 440, 1, 0},  {1.5, 0, 440, 1, 0},  {1.5, 0, 440, 2, 0},
      {1.0, 12, 880, 1, 0}, {1.0, -12, 220, 1, 0}, {1.0, 12, 880, 2, 0}, {1.5, 0, 440, 2, 1},
      {0.5, 0, 440, 1, 2},  {2.0, -5, 440 * 0.7491535384, 1, 1},
  };
  const int n = 5 * kRate;
  for (const auto& c : cases) {
    CFx fx;
    ASSERT_EQ(fx->put_XcorrProc(c.measure), S_OK);
    ASSERT_EQ(fx->put_TimeRatio(c.ratio), S_OK);
    ASSERT_EQ(fx->put_Transpose(c.transpose), S_OK);
    const RunResult r = RunThrough(fx.fx, Sine(440, n, c.channels), c.channels, true);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ((long)(r.out.size() / c.channels), (long)(n * c.ratio)) << c.ratio << " " << c.transpose;
    for (int ch = 0; ch < c.channels; ch++)
      EXPECT_NEAR(PeakHz(Channel(r.out, c.channels, ch)), c.peak, c.peak * 0.005) << c.ratio << " " << c.transpose;
  }
}

TEST(StretchEngine, APianoPhraseKeepsItsSpectrumAndLength) {
  const std::string dir = fmtest::MakeTempDir("stretch-piano");
  Audio in = RenderPiano(dir);
  ASSERT_EQ(in.channels, 2) << "fluidsynth renders the phrase";
  in.samples.resize((size_t)10 * kRate * 2);   // ten seconds are enough
  const std::vector<double> a = LongTerm(in);
  // The limits in dB of log-spectral distance; the transposed phrase
  // measured against the unmoved spectrum stands above 8 dB.
  const struct {
    double ratio, transpose, lsd;
  } cases[] = {{1.5, 0, 3.0}, {0.7, 0, 4.5}, {1, 5, 6.0}};
  for (const auto& c : cases) {
    CFx fx;
    ASSERT_EQ(fx->put_SourceMaterial(9), S_OK) << "piano";
    ASSERT_EQ(fx->put_TimeRatio(c.ratio), S_OK);
    ASSERT_EQ(fx->put_Transpose(c.transpose), S_OK);
    const RunResult r = RunThrough(fx.fx, in.samples, 2, false);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ((long)(r.out.size() / 2), (long)(in.Frames() * c.ratio)) << c.ratio;
    // The long-term spectrum, moved by the transposition, within a few dB
    // of the input's from 100 Hz to 5 kHz.
    Audio out;
    out.channels = 2;
    out.samples = r.out;
    const std::vector<double> b = LongTerm(out);
    const double p = std::pow(2.0, c.transpose / 12), bin = (double)kRate / 4096;
    double na = 0, nb = 0, sum = 0;
    for (double v : a) na += v;
    for (double v : b) nb += v;
    int count = 0;
    for (size_t i = (size_t)(100 / bin); i < (size_t)(5000 / bin); i++, count++) {
      const double d = 10 * std::log10((b[i] / nb + 1e-20) / (a[(size_t)(i / p)] / na + 1e-20));
      sum += d * d;
    }
    EXPECT_LT(std::sqrt(sum / count), c.lsd) << c.ratio << " " << c.transpose;
  }
  std::filesystem::remove_all(dir);
}

TEST(StretchEngine, SplicesMakeNoStepLargerThanTheInputHas) {
  const struct {
    double ratio;
    int material;
  } cases[] = {{0.5, 1}, {1.5, 1}, {2.0, 1}, {1.25, 3}, {0.8, 9}};
  const std::vector<float> in = Sine(440, 3 * kRate);
  const double inStep = LargestStep(in, 1);
  for (const auto& c : cases) {
    CFx fx;
    ASSERT_EQ(fx->put_SourceMaterial(c.material), S_OK);
    ASSERT_EQ(fx->put_TimeRatio(c.ratio), S_OK);
    const RunResult r = RunThrough(fx.fx, in, 1, true);
    ASSERT_TRUE(r.ok);
    EXPECT_LE(LargestStep(r.out, 1), 1.5 * inStep) << c.ratio << " material " << c.material;
  }
}

TEST(StretchEngine, RefusesWhatItCannotRunAndKeepsWhatItHad) {
  CFx fx;
  {
    // 3 x 2^(12/12) = 6: refused, the transposition stays.
    ASSERT_EQ(fx->put_Transpose(12), S_OK);
    EXPECT_EQ(fx->put_TimeRatio(3), E_INVALIDARG);
    double t = 0, p = 0;
    fx->get_TimeRatio(&t);
    fx->get_Transpose(&p);
    EXPECT_EQ(t, 1.0);
    EXPECT_EQ(p, 12.0);
    ASSERT_EQ(fx->put_Transpose(0.0), S_OK);
  }
  ASSERT_EQ(fx->put_TimeRatio(2.0), S_OK) << "2 with 0 accepted";
  unsigned char before[kStretchStateSize];
  ASSERT_TRUE(fx->GetState(before, sizeof before));
  const struct {
    const char* what;
    HRESULT (*put)(CStretch*);
  } cases[] = {
      {"transpose 12 with time 2 at 4: allowed, 13 not", [](CStretch* s) { return s->put_Transpose(13); }},
      {"time 0.2", [](CStretch* s) { return s->put_TimeRatio(0.2); }},
      {"transpose -48", [](CStretch* s) { return s->put_Transpose(-48); }},
      {"accuracy 3", [](CStretch* s) { return s->put_XcorrProc(3); }},
      {"accuracy -1", [](CStretch* s) { return s->put_XcorrProc(-1); }},
      {"material 14", [](CStretch* s) { return s->put_SourceMaterial(14); }},
      {"material -1", [](CStretch* s) { return s->put_SourceMaterial(-1); }},
      {"block rate 0", [](CStretch* s) { return s->put_BlockRate(0); }},
      {"block rate -5", [](CStretch* s) { return s->put_BlockRate(-5); }},
      {"block of 22 frames", [](CStretch* s) { return s->put_BlockRate(2000); }},
      {"overlap -0.01", [](CStretch* s) { return s->put_OverlapRatio(-0.01); }},
      {"overlap 0.5", [](CStretch* s) { return s->put_OverlapRatio(0.5); }},
      {"overlap 0: no hop", [](CStretch* s) { return s->put_OverlapRatio(0); }},
      {"crossfade 1.01", [](CStretch* s) { return s->put_CrossfadeRatio(1.01); }},
      {"crossfade -0.1", [](CStretch* s) { return s->put_CrossfadeRatio(-0.1); }},
      {"lowest pitch 0", [](CStretch* s) { return s->SetPitchRange(0, 1000); }},
      {"lowest above highest", [](CStretch* s) { return s->SetPitchRange(500, 400); }},
      {"lowest at highest", [](CStretch* s) { return s->SetPitchRange(400, 400); }},
      {"ratio not a number", [](CStretch* s) { return s->put_TimeRatio(std::nan("")); }},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.put(fx.fx), E_INVALIDARG) << c.what;
    unsigned char now[kStretchStateSize];
    ASSERT_TRUE(fx->GetState(now, sizeof now));
    EXPECT_EQ(std::memcmp(before, now, sizeof now), 0) << c.what << ": nothing changed";
  }
  // The same values in a state block are refused as a whole.
  const struct {
    int offset;
    double value;
  } blocks[] = {{20, 0.0}, {20, 2000.0}, {28, 0.6}, {12, 2.0}, {52, -1.0}, {52, 3000.0}, {36, 5.0}};
  for (const auto& b : blocks) {
    unsigned char s[kStretchStateSize];
    std::memcpy(s, before, sizeof s);
    std::memcpy(s + b.offset, &b.value, 8);
    EXPECT_FALSE(fx->SetState(s, sizeof s)) << b.offset << " " << b.value;
    unsigned char now[kStretchStateSize];
    fx->GetState(now, sizeof now);
    EXPECT_EQ(std::memcmp(before, now, sizeof now), 0);
  }
  EXPECT_FALSE(fx->SetState(before, 60)) << "only 68 bytes";
  EXPECT_TRUE(fx->SetState(before, sizeof before));
}

TEST(StretchEngine, StereoIsRefusedForTheFormantMode) {
  CFx fx;
  ASSERT_EQ(fx->put_Algorithm(1), S_OK);
  const WAVEFORMATEX stereo = Format(false, 2), mono = Format(false, 1);
  EXPECT_FALSE(fx->IsFormatSupported(&stereo));
  EXPECT_FALSE(fx->IsOutputFormatSupported(&stereo));
  EXPECT_TRUE(fx->IsFormatSupported(&mono));
  ASSERT_EQ(fx->put_Algorithm(0), S_OK);
  ASSERT_TRUE(fx->SetFormat(&stereo));
  ASSERT_EQ(fx->put_Algorithm(1), S_OK);
  EXPECT_FALSE(fx->StartStreaming()) << "a stereo format taken before the mode changed";
}

TEST(StretchEngine, DrumsSpliceWithTheShortestCrossfade) {
  CFx fx;
  ASSERT_EQ(fx->put_SourceMaterial(3), S_OK);
  double fade = -1, rate = 0;
  fx->get_CrossfadeRatio(&fade);
  fx->get_BlockRate(&rate);
  EXPECT_EQ(fade, 0.0);
  EXPECT_EQ(rate, 10.0);
  ASSERT_EQ(fx->put_TimeRatio(1.5), S_OK);
  const RunResult r = RunThrough(fx.fx, Sine(440, 2 * kRate), 1, true);
  ASSERT_TRUE(r.ok);
  const std::vector<int>& splices = fx->GetEngine().GetSpliceLengths();
  ASSERT_FALSE(splices.empty());
  for (int s : splices) EXPECT_EQ(s, CStretchEngine::kSplice);
  // Another material crossfades over half the overlap.
  ASSERT_EQ(fx->put_SourceMaterial(1), S_OK);
  ASSERT_TRUE(RunThrough(fx.fx, Sine(440, 2 * kRate), 1, true).ok);
  EXPECT_GT(fx->GetEngine().GetSpliceLengths().front(), 1000);
}

TEST(StretchEngine, SixteenBitOutputStaysAtTheRails) {
  // A full-scale square wave raised an octave: the anti-alias filter rings
  // past full scale, which must stay at the rails rather than wrap.
  const int n = kRate;
  std::vector<int16_t> in16(n);
  std::vector<float> inF(n);
  for (int i = 0; i < n; i++) {
    in16[i] = (i / 50) % 2 ? -32768 : 32767;
    inF[i] = in16[i] / 32768.0f;
  }
  CFx a, b;
  for (CStretch* fx : {a.fx, b.fx}) ASSERT_EQ(fx->put_Transpose(12), S_OK);
  const RunResult r16 = RunThrough(a.fx, {}, 1, false, 16384, &in16);
  const RunResult rf = RunThrough(b.fx, inF, 1, true);
  ASSERT_TRUE(r16.ok && rf.ok);
  ASSERT_EQ(r16.out16.size(), rf.out.size());
  int above = 0, below = 0;
  for (size_t i = 0; i < rf.out.size(); i++) {
    if (rf.out[i] >= 1.0f) {
      above++;
      ASSERT_EQ(r16.out16[i], 32767) << i;
    } else if (rf.out[i] <= -1.0f) {
      below++;
      ASSERT_EQ(r16.out16[i], -32768) << i;
    }
  }
  EXPECT_GT(above, 0) << "the material must reach past full scale";
  EXPECT_GT(below, 0);
}

TEST(StretchEngine, ShortMaterialIsSplicedToItsLength) {
  const struct {
    int frames;
    double ratio;
  } cases[] = {{4410, 1.7}, {1000, 0.6}, {2000, 3.5}, {20, 1.7}};
  for (const auto& c : cases) {
    CFx fx;
    ASSERT_EQ(fx->put_SourceMaterial(9), S_OK) << "piano: blocks of 0.2 s";
    ASSERT_EQ(fx->put_TimeRatio(c.ratio), S_OK);
    const RunResult r = RunThrough(fx.fx, Sine(440, c.frames), 1, true, 16384, nullptr, c.frames);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(fx->GetEngine().IsShortMaterial()) << c.frames << " " << c.ratio;
    EXPECT_EQ((long)r.out.size(), (long)(c.frames * c.ratio)) << c.frames << " " << c.ratio;
  }
}

// Answers a ratio per input position; optionally a target position.
class CRatios final : public IStretchRatioSource {
 public:
  HRESULT GetRatio(long pos, double* ratio, int* length, int* target) override {
    calls++;
    *ratio = pos < switchAt ? first : second;
    *length = pos < switchAt ? switchAt - pos : 10 * kRate;
    if (steer > 0) *target = (int)(pos * steer);
    return S_OK;
  }
  long switchAt = 0;
  double first = 1, second = 1, steer = 0;
  int calls = 0;
};

TEST(StretchEngine, ARatioSourceSetsTheRatioWhereItChanges) {
  const int n = 4 * kRate;
  CFx fx;
  CRatios src;
  src.switchAt = 2 * kRate;
  src.first = 1.5;
  src.second = 0.8;
  ASSERT_EQ(fx->SetRatioSource(&src), S_OK);
  const RunResult r = RunThrough(fx.fx, Sine(440, n), 1, true);
  ASSERT_TRUE(r.ok);
  EXPECT_GT(src.calls, 10);
  const double want = 2 * kRate * 1.5 + 2 * kRate * 0.8;
  EXPECT_NEAR((double)r.out.size(), want, 4410) << "within a block";
  EXPECT_NEAR(PeakHz(r.out), 440, 2.2);

  // A target output position steers the output away from the ratio's own.
  CFx g;
  CRatios steer;
  steer.switchAt = 10 * kRate;
  steer.first = 1.5;
  steer.steer = 1.7;
  ASSERT_EQ(g->SetRatioSource(&steer), S_OK);
  const RunResult s = RunThrough(g.fx, Sine(440, n), 1, true);
  ASSERT_TRUE(s.ok);
  EXPECT_NEAR((double)s.out.size(), n * 1.7, 4410);

  // A ratio the stretch cannot take fails the operation.
  CFx h;
  CRatios five;
  five.first = five.second = 5;
  EXPECT_EQ(h->SetRatioSource(&five), E_INVALIDARG);
  CRatios later;
  later.switchAt = kRate;
  later.first = 1.5;
  later.second = 5;
  CFx k;
  ASSERT_EQ(k->SetRatioSource(&later), S_OK);
  EXPECT_FALSE(RunThrough(k.fx, Sine(440, n), 1, true).ok);
}

class CPieces final : public IPitchAdviseSink {
 public:
  void OnPitch(double length, double value) override { pieces.push_back({length, value}); }
  struct P {
    double length, value;
  };
  std::vector<P> pieces;
};

TEST(StretchEngine, TheAnalysisSinkHearsPeriodsOfASawtoothAndNoneOfNoise) {
  CFx fx;
  ASSERT_EQ(fx->put_Algorithm(1), S_OK);
  // The default range (110 ... 1760 Hz) holds twice the saw's period too.
  CPieces sink;
  ASSERT_EQ(fx->SetAnalysisSink(&sink), S_OK);
  const RunResult r = RunThrough(fx.fx, Sawtooth(220, 2 * kRate), 1, true);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.out.empty()) << "an analysis returns no audio";
  int periods = 0, near = 0;
  for (const auto& p : sink.pieces) {
    if (p.value < 0) continue;
    periods++;
    if (std::fabs(p.length - 200) <= 1) near++;
    EXPECT_LE(p.value, 1.0);
    EXPECT_GT(p.value, 0.5 * 0.05);
  }
  EXPECT_GT(periods, 400);
  EXPECT_GE(near, periods * 95 / 100);

  // Silence and a few samples leave nothing to cut, and nothing breaks.
  for (size_t n : {size_t(5), size_t(3000)}) {
    CPieces none;
    ASSERT_EQ(fx->SetAnalysisSink(&none), S_OK);
    const RunResult s = RunThrough(fx.fx, std::vector<float>(n, 0.0f), 1, true);
    EXPECT_TRUE(s.ok) << n;
    EXPECT_TRUE(s.out.empty()) << n;
  }

  CPieces quiet;
  ASSERT_EQ(fx->SetAnalysisSink(&quiet), S_OK);
  ASSERT_TRUE(RunThrough(fx.fx, Noise(2 * kRate, 11), 1, true).ok);
  ASSERT_FALSE(quiet.pieces.empty());
  for (const auto& p : quiet.pieces) EXPECT_EQ(p.value, -1.0);
}

// The sink hears every stretch of the input once, whatever the buffers: a
// pitch follower counts its position with the pieces' lengths, which add up
// to no more than the input's and miss at most the last few periods (too
// short a stretch to try a period on).
TEST(StretchEngine, TheAnalysisSinkHearsEachPieceOnceAcrossBuffers) {
  const std::vector<float> in = Sawtooth(220, 2 * kRate);
  for (int frames : {1024, 4096, 16384, 1 << 17}) {
    CFx fx;
    ASSERT_EQ(fx->put_Algorithm(1), S_OK);
    CPieces sink;
    ASSERT_EQ(fx->SetAnalysisSink(&sink), S_OK);
    ASSERT_TRUE(RunThrough(fx.fx, in, 1, true, frames).ok) << frames;
    double total = 0;
    for (const auto& p : sink.pieces) total += p.length;
    EXPECT_LE(total, (double)in.size()) << frames << " frames a buffer";
    EXPECT_GE(total, (double)in.size() - 6 * 200) << frames << " frames a buffer";
  }
}

// After an unpitched stretch the running period starts again from the
// periods of the new run: a tone that follows noise is weighted towards its
// own period from its fourth period on, whatever sounded before the noise.
TEST(StretchEngine, AfterABreakTheRunningPeriodIsTheNewRunsOwn) {
  for (double before : {220.0, 330.0}) {
    std::vector<float> in = Sawtooth(before, kRate / 2);
    const std::vector<float> noise = Noise(kRate / 10, 3);
    in.insert(in.end(), noise.begin(), noise.end());
    const std::vector<float> after = Sawtooth(220, kRate / 2);
    in.insert(in.end(), after.begin(), after.end());
    CFx fx;
    ASSERT_EQ(fx->put_Algorithm(1), S_OK);
    CPieces sink;
    ASSERT_EQ(fx->SetAnalysisSink(&sink), S_OK);
    ASSERT_TRUE(RunThrough(fx.fx, in, 1, true).ok);
    // The last unpitched piece is the noise's end.
    size_t k = sink.pieces.size();
    while (k > 0 && sink.pieces[k - 1].value >= 0) k--;
    ASSERT_GT(k, 0u) << before;
    ASSERT_GT(sink.pieces.size(), k + 20) << before;
    for (size_t i = k + 3; i < k + 20; i++) {
      EXPECT_NEAR(sink.pieces[i].length, 200, 1) << before << " piece " << i - k;
      EXPECT_GT(sink.pieces[i].value, 0.9) << before << " piece " << i - k;
    }
  }
}

// A wave of three harmonics whose run from one zero crossing matches the run
// that follows it a third of a period on (by its shape, not by repeating):
// its period is the whole period, not the third.
TEST(StretchEngine, AThirdOfAPeriodThatMatchesByShapeIsNoPeriod) {
  const double period = 150;
  std::vector<float> in((size_t)kRate);
  for (size_t i = 0; i < in.size(); i++) {
    const double w = 2 * kPi * (double)i / period;
    in[i] = (float)(0.3 * (std::sin(w) + 0.646 * std::sin(2 * w + 4.212) + 0.472 * std::sin(3 * w + 4.353)));
  }
  for (size_t start : {size_t(0), size_t(40), size_t(73), size_t(100)}) {
    CFx fx;
    ASSERT_EQ(fx->put_Algorithm(1), S_OK);
    CPieces sink;
    ASSERT_EQ(fx->SetAnalysisSink(&sink), S_OK);
    ASSERT_TRUE(RunThrough(fx.fx, std::vector<float>(in.begin() + start, in.end()), 1, true).ok);
    // Every pitched piece, the first ones of the run too.
    int periods = 0;
    for (const auto& p : sink.pieces) {
      if (p.value < 0) continue;
      periods++;
      EXPECT_NEAR(p.length, period, 1) << "from sample " << start << ", piece " << periods;
    }
    EXPECT_GT(periods, 250) << start;
  }
}

// How the input is cut into buffers changes nothing of what the sink hears:
// each call analyses its last piece again in the next as if it had not
// been analysed, breaks and the periods after them included.
TEST(StretchEngine, TheSinkHearsTheSamePiecesWhateverTheBuffers) {
  std::vector<float> in;
  for (int k = 0; k < 12; k++) {
    const std::vector<float> tone = Sawtooth(k % 2 ? 220 : 330, kRate / 8 + 37 * k);
    const std::vector<float> noise = Noise(300 + 53 * k, 3 + k);
    in.insert(in.end(), tone.begin(), tone.end());
    in.insert(in.end(), noise.begin(), noise.end());
  }
  std::vector<CPieces::P> first;
  for (int frames : {1 << 17, 16384, 4096, 1500}) {
    CFx fx;
    ASSERT_EQ(fx->put_Algorithm(1), S_OK);
    CPieces sink;
    ASSERT_EQ(fx->SetAnalysisSink(&sink), S_OK);
    ASSERT_TRUE(RunThrough(fx.fx, in, 1, true, frames).ok) << frames;
    if (first.empty()) {
      first = sink.pieces;
      ASSERT_GT(first.size(), 300u);
      continue;
    }
    // The last few pieces meet the end of the input in another place.
    const size_t n = first.size() - 8;
    ASSERT_GE(sink.pieces.size(), n) << frames;
    for (size_t i = 0; i < n; i++) {
      ASSERT_EQ(sink.pieces[i].length, first[i].length) << frames << " frames a buffer, piece " << i;
      // (The low-passed copy starts afresh on each call's input: a trace.)
      ASSERT_NEAR(sink.pieces[i].value, first[i].value, 1e-4) << frames << " frames a buffer, piece " << i;
    }
  }
}

TEST(StretchEngine, NoiseOfMoreCrossingsThanTheListIsAnalysedInParts) {
  CFx fx;
  ASSERT_EQ(fx->put_Algorithm(1), S_OK);
  CPieces sink;
  ASSERT_EQ(fx->SetAnalysisSink(&sink), S_OK);
  // One buffer of 2^17 samples with a crossing at nearly every third.
  std::vector<float> in = Noise(1 << 17, 5);
  for (size_t i = 0; i < in.size(); i++) in[i] = (i / 3) % 2 ? -std::fabs(in[i]) - 0.01f : std::fabs(in[i]) + 0.01f;
  ASSERT_TRUE(RunThrough(fx.fx, in, 1, true, 1 << 17).ok);
  double covered = 0;
  for (const auto& p : sink.pieces) covered += p.length;
  EXPECT_GT(covered, in.size() * 0.95) << "analysed to the end, part after part";
  ASSERT_EQ(fx->SetAnalysisSink(nullptr), S_OK);
  const RunResult r = RunThrough(fx.fx, in, 1, true, 1 << 17);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.out.size(), in.size());
}

// A 150 Hz pulse train through two fixed band-pass resonators (700 and
// 1800 Hz), added.
std::vector<float> Vowel(int frames, double f0 = 150) {
  std::vector<float> pulses((size_t)frames, 0.0f), x((size_t)frames, 0.0f);
  const double period = kRate / f0;
  for (double t = 0; t < frames; t += period) pulses[(size_t)t] = 1.0f;
  for (double fc : {700.0, 1800.0}) {
    const double r = 0.98, th = 2 * kPi * fc / kRate;
    const double a1 = 2 * r * std::cos(th), a2 = -r * r;
    double y1 = 0, y2 = 0, x1 = 0, x2 = 0;
    for (size_t i = 0; i < x.size(); i++) {
      const double y = (pulses[i] - x2) * (1 - r) + a1 * y1 + a2 * y2;
      x2 = x1;
      x1 = pulses[i];
      y2 = y1;
      y1 = y;
      x[i] += (float)y;
    }
  }
  float peak = 0;
  for (float v : x) peak = std::max(peak, std::fabs(v));
  for (float& v : x) v = v / peak * 0.5f;
  return x;
}

// The fundamental by the autocorrelation: the first lag whose peak comes
// within 10 % of the highest, refined between lags, Hz.
double Fundamental(const std::vector<float>& x) {
  const size_t from = x.size() / 4, n = 16384;
  const int lo = kRate / 600, hi = kRate / 60;
  std::vector<double> r((size_t)hi + 2, 0.0);
  for (int d = lo - 1; d <= hi + 1; d++) {
    double s = 0, e0 = 0, e1 = 0;
    for (size_t i = from; i < from + n; i++) {
      s += x[i] * x[i + d];
      e0 += x[i] * x[i];
      e1 += x[i + d] * x[i + d];
    }
    r[d] = s / std::sqrt(e0 * e1 + 1e-24);
  }
  double best = 0;
  for (int d = lo; d <= hi; d++) best = std::max(best, r[d]);
  for (int d = lo; d <= hi; d++)
    if (r[d] >= 0.9 * best && r[d] >= r[d - 1] && r[d] >= r[d + 1]) {
      const double den = r[d - 1] - 2 * r[d] + r[d + 1];
      const double off = den != 0 ? 0.5 * (r[d - 1] - r[d + 1]) / den : 0;
      return kRate / (d + off);
    }
  return 0;
}

// The two strongest peaks of the spectrum smoothed over 400 Hz.
std::vector<double> EnvelopePeaks(const std::vector<float>& x) {
  const size_t size = 16384;
  std::vector<double> p(size / 2, 0.0);
  for (size_t from = 0; from + size <= x.size(); from += size / 2) {
    const std::vector<double> q = Power(x, from, size);
    for (size_t i = 0; i < p.size(); i++) p[i] += q[i];
  }
  const double bin = (double)kRate / size;
  const int half = (int)(300 / bin);
  std::vector<double> s(p.size(), 0.0);
  for (int i = half; i + half < (int)p.size(); i++) {
    double sum = 0;
    for (int k = -half; k <= half; k++) sum += p[i + k];
    s[i] = sum;
  }
  std::vector<double> peaks;
  const int lo = (int)(300 / bin), hi = (int)(3500 / bin);
  std::vector<std::pair<double, int>> maxima;
  for (int i = lo; i < hi; i++)
    if (s[i] > s[i - 1] && s[i] >= s[i + 1]) maxima.push_back({s[i], i});
  std::sort(maxima.rbegin(), maxima.rend());
  for (size_t k = 0; k < maxima.size() && peaks.size() < 2; k++) {
    const double hz = maxima[k].second * bin;
    bool apart = true;
    for (double q : peaks) apart = apart && std::fabs(q - hz) > 400;
    if (apart) peaks.push_back(hz);
  }
  std::sort(peaks.begin(), peaks.end());
  return peaks;
}

TEST(StretchEngine, FormantModeMovesThePitchAndKeepsTheFormants) {
  const std::vector<float> in = Vowel(10 * kRate);
  const double f0 = Fundamental(in);
  const std::vector<double> a = EnvelopePeaks(in);
  ASSERT_EQ(a.size(), 2u);
  for (double semitones : {5.0, -7.0}) {
    CFx fx;
    ASSERT_EQ(fx->put_Algorithm(1), S_OK);
    ASSERT_EQ(fx->put_Transpose(semitones), S_OK);
    const RunResult r = RunThrough(fx.fx, in, 1, true);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.out.size(), in.size()) << semitones;
    // The output keeps pace with the input to its end: no run of silence
    // stands in for what fell behind.
    size_t silent = 0;
    while (silent < r.out.size() && r.out[r.out.size() - 1 - silent] == 0.0f) silent++;
    EXPECT_LT(silent, 1000u) << semitones;
    const double want = std::pow(2.0, semitones / 12.0);
    EXPECT_NEAR(Fundamental(r.out) / f0, want, 0.01 * want) << semitones;
    const std::vector<double> b = EnvelopePeaks(r.out);
    ASSERT_EQ(b.size(), 2u);
    for (int k = 0; k < 2; k++) EXPECT_NEAR(b[k], a[k], a[k] * 0.05) << semitones << " peak " << k;
  }
}

}  // namespace
