// The offline effects over clips: what each does to the samples, what it
// refuses, the analysers' findings, and the equaliser's bands against their
// analogue responses and against scipy running the same coefficients.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "AudLibrary.h"
#include "AudTestPtrs.h"
#include "CAudFx.h"
#include "CAudTrack.h"
#include "CFileRef.h"
#include "ClipTestSupport.h"
#include "CIirFilter.h"
#include "CRegion.h"
#include "TestEnv.h"
#include "WaveTestSupport.h"

namespace {

using namespace wavetest;

constexpr double kRate = 44100.0;

class AudFxTest : public ::testing::Test {
protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    ASSERT_EQ(AudOpen("FmFxTestDriver", FALSE, 0x7FFFFFFF), 0);
    m_dir = fmtest::MakeTempDir("fx");
    m_doc.reset(CAudDocument::Create());
  }
  // Clips go before the document they were made in, and both before the library is closed, as
  // often as it takes until no file system is left. After that no file reference may remain, so a
  // leaked one fails the test.
  void TearDown() override {
    m_clips.clear();
    m_doc.reset();
    while (AudGetFileSys()) AudClose();
    EXPECT_EQ(CFileRef::GetFirst(), nullptr);
  }
  // A 16-bit mono clip of the samples, in a file of its own.
  CAudEvent* Clip(const std::vector<int>& v) {
    // The number of clips so far keeps file names apart. m_path stays at the newest file, which
    // lets a test tell whether its clip still uses it.
    m_path = m_dir + "/in" + std::to_string(m_clips.size()) + ".wav";
    m_clips.emplace_back(cliptest::NewMonoClip(m_doc.get(), m_path, v));
    // m_clips owns the clip; the pointer handed out is good until TearDown.
    return m_clips.back().get();
  }
  static std::vector<int> Samples(const CAudEvent* c) { return cliptest::Samples16(c); }
  std::string m_dir, m_path;
  DocPtr m_doc;
  std::vector<ClipPtr> m_clips;
};

std::vector<int> Constant(int n, int v) { return std::vector<int>((size_t)n, v); }

std::vector<int> Sine(double f, int n, double amp = 0.5) {
  std::vector<int> v((size_t)n);
  // The amplitude is a fraction of 32767, so the default of 0.5 leaves 6 dB of headroom.
  for (int i = 0; i < n; i++) v[(size_t)i] = (int)std::lround(amp * 32767 * std::sin(2 * M_PI * f * i / kRate));
  return v;
}

// The gain in dB at f of a filtered sine, fitted after the transient.
double GainDb(const std::vector<int>& out, double f, double amp = 0.5) {
  double c = 0, s = 0;
  // Skips the first 0.2 s, where the filter is still settling. A one-second clip leaves 0.8 s to
  // measure, a whole number of cycles for any multiple of 50 Hz.
  const int from = 8820, n = (int)out.size() - from;
  for (int i = from; i < (int)out.size(); i++) {
    c += out[(size_t)i] * std::cos(2 * M_PI * f * i / kRate);
    s += out[(size_t)i] * std::sin(2 * M_PI * f * i / kRate);
  }
  // Sums against a sine and a cosine give the amplitude whatever phase shift the filter added.
  const double a = 2 * std::sqrt(c * c + s * s) / n / 32767;
  return 20 * std::log10(a / amp);
}

TEST_F(AudFxTest, StockFadesRiseEvenlyAndSaturate) {
  // Stock fades are looked up by index; one outside the table gives null.
  EXPECT_EQ(AudGetStockFade(8), nullptr);
  EXPECT_EQ(AudGetStockFade(-1), nullptr);
  CAudEvent* c = Clip(Constant(200, 10000));
  CAudFxFade in(AudGetStockFade(2));
  ASSERT_TRUE(in.Apply(m_doc.get(), 0, c, 0, -1));
  std::vector<int> v = Samples(c);
  // The level rises by a hundredth every two samples: 0 at samples 0 and 1, 100 at 2 and 3, 9900
  // at the last.
  for (int i = 0; i < 200; i++) ASSERT_EQ(v[(size_t)i], 10000 * (i / 2) / 100) << i;
  // The result goes to a new file and the clip's region is pointed at it; the source file is not
  // edited in place.
  EXPECT_NE(c->GetRegion(0).GetFileRef()->GetFileName(), m_path);

  CAudEvent* d = Clip(Constant(100, 30000));
  CAudFxFade up(AudGetStockFade(0));
  // The range includes its start and excludes its end, so samples 9 and 20 keep their value. An
  // end of -1 means up to the end of the clip.
  ASSERT_TRUE(up.Apply(m_doc.get(), 0, d, 10, 20));
  v = Samples(d);
  EXPECT_EQ(v[9], 30000);
  EXPECT_EQ(v[10], 32767) << "saturated";
  EXPECT_EQ(v[19], 32767);
  EXPECT_EQ(v[20], 30000);

  // A slow fade-out of nine segments over a track, from 900 to 1800.
  CAudTrack* t = m_doc->GetTrack(1, TRUE);
  // 25600 is 100 times 256, so levels of 1/2 and 1/256 come out as the whole numbers 12800 and
  // 100.
  ASSERT_TRUE(t->Add(0, Clip(Constant(1800, 25600))));
  CAudFxFade out(AudGetStockFade(5));
  ASSERT_TRUE(out.Apply(t, FALSE, 900, -1));
  v = Samples(t->GetAt(0));
  EXPECT_EQ(v[899], 25600);
  EXPECT_EQ(v[900], 25600);
  EXPECT_EQ(v[1000], 12800) << "the second segment starts at half";
  EXPECT_EQ(v[1799], 100) << "1/256: the walk ends one step before its end level";
}

TEST_F(AudFxTest, NormalizeDoublesAHalfScalePartAndLeavesSilence) {
  std::vector<int> x(400);
  // The other samples reach at most 399 * 41 = 16359, so the one at index 0 sets the gain of 2.
  // Doubled, it would be 32768, one above the largest 16-bit value, which the tolerance of 1
  // allows for.
  for (int i = 0; i < 400; i++) x[(size_t)i] = (i % 2 ? -1 : 1) * (i * 41);
  x[0] = 16384;   // the peak: exactly half scale
  CAudEvent* c = Clip(x);
  CAudFxNormalize n;
  ASSERT_TRUE(n.Apply(m_doc.get(), 0, c, 0, -1));
  std::vector<int> v = Samples(c);
  for (int i = 0; i < 400; i++) ASSERT_NEAR(v[(size_t)i], 2 * x[(size_t)i], 1) << i;

  // Silence has no peak to scale from; the effect still reports success and leaves the zeros
  // alone.
  ClipPtr silent(CAudEvent::Create());
  ASSERT_TRUE(silent->InsertSilence(0, 300));
  ASSERT_TRUE(n.Apply(m_doc.get(), 0, silent.get(), 0, -1));
  EXPECT_EQ(Samples(silent.get()), Constant(300, 0));
}

TEST_F(AudFxTest, ReverseEqualsSox) {
  FM_NEED(HaveTool("sox") && HaveTool("sndfile-cmp"), "sox and sndfile-cmp (packages sox and sndfile-programs)");
  CAudEvent* c = Clip(Sine(330, 70000, 0.3));
  const std::string in = m_path, ref = m_dir + "/ref.wav", got = m_dir + "/got.wav";
  // sox has to read the input before Apply, which moves the clip to a new file and lets this one
  // go.
  ASSERT_EQ(RunCommand("sox " + in + " " + ref + " reverse"), 0);
  CAudFxReverse r;
  ASSERT_TRUE(r.Apply(m_doc.get(), 0, c, 0, -1));
  ASSERT_TRUE(c->ExportRiffWave(44100, got.c_str()));
  std::string out;
  EXPECT_EQ(RunCommand("sndfile-cmp " + ref + " " + got, &out), 0) << out;
}

TEST_F(AudFxTest, ParametersThatCannotRunAreRefusedAndChangeNothing) {
  CAudEvent* c = Clip(Sine(440, 1000));
  const std::vector<int> before = Samples(c);
  const AudFadeParams noLength[] = {{0, 0, 0, 0}};
  const AudGateParams fine{-48, -48, 0, 0, 0, 0};
  const EqParams order0[] = {{1, 1, 1000, 0, 0, 0, -400}, {0, 0, 0, 0, 0, 0, 0}};
  // The first band is valid and the second lies above 22050 Hz, half the sample rate, so one bad
  // band refuses the whole set.
  const EqParams above[] = {{1, 1, 1000, 0, 2, 0, -400}, {1, 0, 30000, 0, 2, 0, -400}, {0, 0, 0, 0, 0, 0, 0}};
  CAudFxFade f(noLength);
  CAudFxGate g(44100, &fine);
  CAudFxEq e0(44100, order0), e1(44100, above);
  for (CAudFx* fx : std::vector<CAudFx*>{&f, &g, &e0, &e1}) {
    // Cleared before each effect, so that an error found afterwards belongs to this one. The
    // exchange below reads the error and clears it again in one step.
    theAudHR = S_OK;
    EXPECT_FALSE(fx->Apply(m_doc.get(), 0, c, 0, -1));
    EXPECT_EQ(Samples(c), before);
    // For the band above half the rate just the refusal is checked, not the error code.
    if (fx != &e1) {
      EXPECT_EQ(theAudHR.exchange(S_OK), E_INVALIDARG);
    }
  }
  EXPECT_EQ(c->GetRegion(0).GetFileRef()->GetFileName(), m_path);
  CAudFxReverse r;
  // A range that ends before it starts is refused, while an empty one succeeds with nothing to do.
  EXPECT_FALSE(r.Apply(m_doc->GetTrack(1, TRUE), FALSE, 10, 5));
  EXPECT_TRUE(r.Apply(m_doc->GetTrack(1, TRUE), FALSE, 10, 10));
}

TEST_F(AudFxTest, TheGateFindsTheSilenceBetweenTwoLoudParts) {
  std::vector<int> x = Sine(500, 22050);
  const int l1 = 22050, l2 = l1 + 44100;
  // Half a second of tone, one second of zeros up to sample 66150, then the same tone again.
  x.resize((size_t)l2, 0);
  std::vector<int> tail = Sine(500, 22050);
  x.insert(x.end(), tail.begin(), tail.end());
  CAudEvent* c = Clip(x);
  CAudFxGate g(44100, AudGetStockGate(0));
  ASSERT_TRUE(g.Apply(m_doc.get(), 0, c, 0, -1));
  // A reference into the effect, valid as long as the effect itself.
  const std::vector<LONG>& p = g.GetTransitionPoints();
  ASSERT_EQ(p.size(), 2u);
  // The 10 ms average falls below -48 dB as the window leaves the sound, and
  // rises within a few samples of its return; the pair ends a window before.
  EXPECT_GE(p[0], l1 + 400);
  // 441 samples are the 10 ms window at 44100 Hz, so the start of the silence is found between
  // samples 22450 and 22491.
  EXPECT_LE(p[0], l1 + 441);
  EXPECT_GE(p[1], l2 - 441);
  EXPECT_LE(p[1], l2 - 441 + 10);
  EXPECT_EQ(Samples(c), x) << "analysis only";
}

TEST_F(AudFxTest, ThePulseFinderKeepsItsMinimumDistance) {
  std::vector<int> x((size_t)44100, 0);
  // Clicks at 100, 150 and 400 ms. The second comes 50 ms after the first, the third 300 ms after
  // it.
  for (int at : {4410, 6615, 17640})
    for (int k = 0; k < 100; k++) x[(size_t)(at + k)] = 16384;
  CAudEvent* c = Clip(x);
  CAudFxFindPulse p(44100, AudGetStockPulse(0));
  ASSERT_TRUE(p.Apply(m_doc.get(), 0, c, 0, -1));
  // The chunk ends of the first and third clicks; the second lies within 120 ms.
  EXPECT_EQ(p.GetPulsePoints(), (std::vector<LONG>{4851, 16383, 18081, 16383}));
}

// Sines through a band, compared with the analogue response mapped by the
// same prewarped bilinear transform.
TEST_F(AudFxTest, AButterworthLowPassFollowsItsAnalogueResponse) {
  // The row whose first field is zero ends the list of bands.
  const EqParams lp[] = {{1, 1, 1000, 0, 2, 0, -400}, {0, 0, 0, 0, 0, 0, 0}};
  for (double f : {100.0, 500.0, 800.0, 1000.0, 1300.0, 2000.0}) {
    CAudEvent* c = Clip(Sine(f, 44100));
    CAudFxEq eq(44100, lp);
    ASSERT_TRUE(eq.Apply(m_doc.get(), 0, c, 0, -1));
    // Both frequencies go through the tangent that the bilinear transform applies, so w is 1 at
    // the 1000 Hz corner and about 2.01 at 2000 Hz.
    const double w = std::tan(M_PI * f / kRate) / std::tan(M_PI * 1000 / kRate);
    // The exponent 8 belongs to a filter of order four. It gives -3.01 dB at the corner and about
    // -24.3 dB at 2000 Hz.
    const double want = -10 * std::log10(1 + std::pow(w, 8));
    EXPECT_NEAR(GainDb(Samples(c), f), want, 0.1) << f << " Hz";
    if (f == 1000.0) {
      EXPECT_NEAR(GainDb(Samples(c), f), -3.01, 0.1);
    }
  }
}

TEST_F(AudFxTest, ShelvesPeaksAndRipple) {
  // A band-stop of +6 dB stop gain: a peak of +6 dB at the band's centre.
  const EqParams peak[] = {{1, 3, 800, 1250, 1, 0, 6}, {0, 0, 0, 0, 0, 0, 0}};
  // 2050 and 450 are the sum and the difference of the band edges 800 and 1250. This is the band
  // transform's centre, about 1000 Hz here, where the gain reaches its full value.
  const double alpha = std::cos(M_PI * 2050 / kRate) / std::cos(M_PI * 450 / kRate);
  const double f0 = std::acos(alpha) * kRate / (2 * M_PI);
  {
    // A quarter of full scale, because +6 dB doubles it and the result must not clip.
    CAudEvent* c = Clip(Sine(f0, 44100, 0.25));
    CAudFxEq eq(44100, peak);
    ASSERT_TRUE(eq.Apply(m_doc.get(), 0, c, 0, -1));
    EXPECT_NEAR(GainDb(Samples(c), f0, 0.25), 6.0, 0.1);
    // 100 Hz lies well outside the band and has to pass unchanged, through the same effect object
    // used a second time.
    CAudEvent* far = Clip(Sine(100, 44100, 0.25));
    ASSERT_TRUE(eq.Apply(m_doc.get(), 0, far, 0, -1));
    EXPECT_NEAR(GainDb(Samples(far), 100, 0.25), 0.0, 0.1);
  }
  // Chebyshev: the pass band stays between -0.5 dB and 0 dB and ripples.
  const EqParams cheby[] = {{2, 1, 2000, 0, 2, 0, -400}, {0, 0, 0, 0, 0, 0, 0}};
  // One run over a track of one clip per frequency, each clip a range of its own.
  CAudTrack* t = m_doc->GetTrack(1, TRUE);
  std::vector<double> freqs;
  // 100, 250 and so on up to 1900 Hz: 13 clips of one second, laid end to end.
  for (double f = 100; f < 2000; f += 150) {
    ASSERT_TRUE(t->Add((LONG)freqs.size() * 44100, Clip(Sine(f, 44100))));
    freqs.push_back(f);
  }
  CAudFxEq eq(44100, cheby);
  ASSERT_TRUE(eq.Apply(t, TRUE, 0, -1));
  double lo = 0, hi = -100;
  for (size_t k = 0; k < freqs.size(); k++) {
    const double g = GainDb(Samples(t->GetAt((int)k)), freqs[k]);
    // The lowest and the highest gain over all clips; the limits below allow 0.1 dB beyond the
    // -0.5 to 0 dB of the design.
    lo = std::min(lo, g);
    hi = std::max(hi, g);
  }
  EXPECT_GE(lo, -0.6);
  EXPECT_LE(hi, 0.1);
  EXPECT_LT(lo, -0.3) << "the ripple is there";
}

// The same quantised sections run by scipy in double precision.
TEST_F(AudFxTest, TheCascadeEqualsScipyOnTheSameCoefficients) {
  FM_NEED(fmtest::HavePythonModule("scipy.signal"), "the Python module scipy (package python3-scipy)");
  const EqParams bands[] = {{1, 1, 1000, 0, 2, 0, -400}, {1, 2, 300, 3000, 1, 3, -400}, {0, 0, 0, 0, 0, 0, 0}};
  // Two tones of 0.4 and 0.3 of full scale add up to at most 0.7, so the input itself does not
  // clip.
  std::vector<int> x = Sine(700, 20000, 0.4);
  std::vector<int> noise = Sine(5300, 20000, 0.3);
  for (size_t i = 0; i < x.size(); i++) x[i] += noise[i];
  CAudEvent* c = Clip(x);
  // A copy for scipy: the clip's file goes when the clip moves to the new one.
  const std::string in = m_dir + "/scipy.wav";
  fmtest::WriteFile(in, fmtest::ReadFile(m_path));
  CAudFxEq eq(44100, bands);
  ASSERT_TRUE(eq.Apply(m_doc.get(), 0, c, 0, -1));
  std::string sos;
  // Designs each band again outside the effect, to get the sections that the effect should be
  // running.
  for (const EqParams* b = bands; b->nApprox; b++) {
    CIirFilter f;
    ASSERT_TRUE(f.Design(*b, kRate));
    for (const CIirFilter::Section& q : f.GetSections()) {
      // Quantising a coefficient again must not change it, which shows that scipy gets the values
      // already rounded. Seventeen digits carry a double through text without loss.
      for (double v : {q.a1, q.a2, q.b1, q.b2, q.g}) EXPECT_EQ(v, CIirFilter::Quantise(v));
      char s[200];
      // scipy expects b0, b1, b2, a0, a1, a2. The section's gain is multiplied into the first
      // three, and its feedback terms change sign because scipy subtracts them.
      snprintf(s, sizeof s, "[%.17g,%.17g,%.17g,1,%.17g,%.17g],", q.g, q.g * q.b1, q.g * q.b2, -q.a1, -q.a2);
      sos += s;
    }
  }
  const std::string script = m_dir + "/ref.py", out = m_dir + "/ref.txt";
  fmtest::WriteFile(script, "import numpy, scipy.signal, wave\n"
                            "w = wave.open('" + in + "')\n"
                            "x = numpy.frombuffer(w.readframes(w.getnframes()), '<i2') / 32768.0\n"
                            "y = scipy.signal.sosfilt(numpy.array([" + sos + "]), x)\n"
                            "open('" + out + "', 'w').write(' '.join('%.9g' % v for v in y))\n");
  std::string log;
  ASSERT_EQ(RunCommand("/usr/bin/python3 " + script, &log), 0) << log;
  std::vector<double> want;
  const std::string text = fmtest::ReadFile(out);
  // The script writes no blank after the last number, so the loop ends on the terminator. A
  // trailing blank would add a surplus zero and fail the size check.
  for (const char* p = text.c_str(); *p;) {
    char* end = nullptr;
    want.push_back(std::strtod(p, &end));
    if (end == p) break;
    p = end;
  }
  std::vector<int> got = Samples(c);
  ASSERT_EQ(want.size(), got.size());
  // scipy's output is not limited, so it is clamped to the 16-bit range before the comparison.
  for (size_t i = 0; i < got.size(); i++) ASSERT_NEAR(got[i], std::clamp(want[i] * 32768.0, -32768.0, 32767.0), 1.0) << i;
}

}  // namespace
