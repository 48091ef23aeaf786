// The tuner's analysis on power spectra built here and on 8-bit buffers of
// known tones: the peaks' vote names the note, the strongest peak gives the
// cents, the display squeezes large cents, the transform agrees with a plain
// DFT, and content above the decimated rate's half does not fold into the
// notes' band.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "TunerCapture.h"

namespace {

constexpr double kBinHz = 5512.5 / 1024;

// A three-bin peak whose interpolated frequency (the analysis' own rule on
// the bins beside the top one) is exactly freq.
void AddPeak(std::vector<double>& P, double freq, double height) {
  const double pos = freq / kBinHz;
  const int k = (int)std::lround(pos);
  const double d = pos - k;  // -0.5 .. 0.5
  // With a side of 0 and the other s: d = 0.5 (s - 0) / (2h - s) toward s.
  const double s = 2 * height * std::fabs(d) / (0.5 + std::fabs(d));
  P[(size_t)k] = height;
  P[(size_t)(d >= 0 ? k + 1 : k - 1)] = s;
}

std::vector<BYTE> Tone(std::vector<std::pair<double, double>> parts, size_t n = 2058) {
  std::vector<BYTE> out(n);
  for (size_t i = 0; i < n; ++i) {
    double v = 128;
    for (auto [f, amp] : parts) v += amp * std::sin(2 * M_PI * f * (double)i / 11025 + 0.3);
    out[i] = (BYTE)std::lround(std::clamp(v, 0.0, 255.0));
  }
  return out;
}

class TunerAnalysis : public ::testing::Test {
 protected:
  void SetUp() override { TunerResetProcessState(); }
  void TearDown() override { TunerResetProcessState(); }
  std::vector<double> P = std::vector<double>(1024, 0.0);
};

}  // namespace

TEST_F(TunerAnalysis, APeakAt440ReadsAAtNoCentsAnd27HzFarLeft) {
  AddPeak(P, 440.0, 1000);
  ASSERT_GT(P[81] + P[82], 0) << "near bin 81.7";
  EXPECT_NEAR(TunerAnalyzeSpectrum(P.data()), 440.0, 1e-9);
  EXPECT_EQ(TunerPitchClass(440.0), 5);
  EXPECT_EQ(TunerNoteOfClass(5), 1);
  EXPECT_STREQ(TunerGetNoteName(1), "A");
  EXPECT_EQ(TunerGetPeakCents(), 0.0) << "folded, 440 x 32 is the A band's centre";

  std::vector<double> low(1024, 0.0);
  AddPeak(low, 27.0, 1000);
  TunerAnalyzeSpectrum(low.data());
  EXPECT_EQ(TunerGetPeakCents(), -50.0);
  EXPECT_EQ(TunerCompressCents(-50), -43);
}

TEST_F(TunerAnalysis, CentsAgainstTheBandsCentre) {
  struct Case {
    double freq;
    int nClass;
    double cents;  // expected, within 0.01
  };
  const Case cases[] = {
      {440.0 + 3.0 / 32, 5, 0},                         // inside the in-tune zone above
      {440.0 - 3.0 / 32, 5, 0},                         // and below
      {440.0 + 8.3724 * 10 / 32, 5, 10},                // 10 cents of the upper band's Hz
      {440.0 - 7.9024 * 10 / 32, 5, -10},               // and of the lower one's
      {261.625, 2, (8372.0 - 8372.0) / 4.9784},         // C
      {82.41, 6, (82.41 * 128 - 10548.08) / 4.6986 * 0},  // E, folded to 10548.48: inside its zone
      {185.0, 8, (185.0 * 64 - 11839.84) / 7.04 * 0},   // F#: 11840, inside
      {28.0, 0, -50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.freq);
    EXPECT_EQ(TunerPitchClass(c.freq), c.nClass);
    EXPECT_NEAR(TunerCentsOf(c.freq), c.cents, 0.01);
  }
}

TEST_F(TunerAnalysis, TheDisplaySqueezesLargeCents) {
  const std::pair<int, int> cases[] = {{0, 0},   {39, 39}, {40, 40}, {42, 40}, {43, 41}, {45, 41},
                                       {46, 42}, {48, 42}, {49, 43}, {50, 43}, {-39, -39}, {-44, -41},
                                       {-47, -42}, {-60, -43}};
  for (auto [in, out] : cases) EXPECT_EQ(TunerCompressCents(in), out) << in;
}

TEST_F(TunerAnalysis, NotesByClassAndNames) {
  const char* const names[] = {"-", "A", "A#", "B", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#"};
  // The circle of fifths from F: F C G D A E B F# C# G# D# A#.
  const char* const fifths[] = {"F", "C", "G", "D", "A", "E", "B", "F#", "C#", "G#", "D#", "A#"};
  for (int c = 1; c <= 12; ++c) EXPECT_STREQ(TunerGetNoteName(TunerNoteOfClass(c)), fifths[c - 1]) << c;
  for (int i = 0; i <= 12; ++i) EXPECT_STREQ(TunerGetNoteName(i), names[i]);
  EXPECT_STREQ(TunerGetNoteName(13), "-");
  EXPECT_STREQ(TunerGetNoteName(-1), "-");
  EXPECT_EQ(TunerNoteOfClass(0), 0);
}

TEST_F(TunerAnalysis, TwoClassesOfThreeVotesGoToTheLowerCircleNumber) {
  // The strongest peak is an A; C (class 2) and A (class 5) have three
  // peaks each: C wins, and the frequency is the last C peak's.
  AddPeak(P, 880.0, 1000);
  AddPeak(P, 1046.5, 600);  // the strongest above the strongest
  AddPeak(P, 523.25, 500);
  AddPeak(P, 440.0, 400);
  AddPeak(P, 261.63, 300);
  AddPeak(P, 220.0, 200);
  EXPECT_NEAR(TunerAnalyzeSpectrum(P.data()), 261.63, 1e-6);
  EXPECT_EQ(TunerGetPeakCents(), 0.0) << "the cents are the strongest peak's";
}

TEST_F(TunerAnalysis, WithoutTwoVotesTheStrongestPeaksClassWins) {
  AddPeak(P, 392.0, 1000);  // G
  AddPeak(P, 311.13, 500);  // D#
  AddPeak(P, 246.94, 300);  // B
  EXPECT_NEAR(TunerAnalyzeSpectrum(P.data()), 392.0, 1e-6);
  EXPECT_EQ(TunerPitchClass(392.0), 3);
}

TEST_F(TunerAnalysis, TheTransformIsTheDft) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> d(-1, 1);
  std::vector<double> in(2048), out(2048);
  for (double& v : in) v = d(rng);
  TunerFft(in.data(), out.data());
  double worst = 0;
  for (int k : {0, 1, 7, 81, 255, 512, 700, 1023}) {
    std::complex<double> sum = 0;
    for (int j = 0; j < 1024; ++j)
      sum += std::complex<double>(in[2 * j], in[2 * j + 1]) * std::polar(1.0, -2 * M_PI * j * k / 1024);
    worst = std::max(worst, std::abs(sum - std::complex<double>(out[2 * k], out[2 * k + 1])));
  }
  EXPECT_LT(worst, 1e-9);
}

TEST_F(TunerAnalysis, TonesReadTheirNotes) {
  struct Case {
    double freq;
    const char* note;
  };
  const Case cases[] = {{440.0, "A"}, {466.16, "A#"}, {329.63, "E"}, {196.0, "G"}, {261.63, "C"}, {146.83, "D"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.freq);
    const std::vector<BYTE> b = Tone({{c.freq, 90}});
    TunerAnalyzeBuffer(b.data());
    EXPECT_STREQ(TunerGetNoteName(TunerGetNote()), c.note);
    EXPECT_LE(std::abs(TunerGetCents()), 8);
    EXPECT_NEAR(TunerGetInputLevel(), 90 * 256, 2 * 256);
  }
  const std::vector<BYTE> a = Tone({{440.0, 90}});
  TunerAnalyzeBuffer(a.data());
  EXPECT_LE(std::abs(TunerGetPeakCents()), 5.0);
}

TEST_F(TunerAnalysis, ContentAboveTheHalfRateDoesNotFoldIntoTheBand) {
  // A 5000 Hz whistle louder than the 440 Hz note: taking every second
  // sample alone would fold it to 512.5 Hz, the strongest peak.
  const std::vector<BYTE> b = Tone({{440.0, 40}, {5000.0, 60}});
  TunerAnalyzeBuffer(b.data());
  EXPECT_STREQ(TunerGetNoteName(TunerGetNote()), "A");
  EXPECT_LE(std::abs(TunerGetPeakCents()), 10.0);
}

TEST_F(TunerAnalysis, TheFirstSixtyLowReadingsRaiseTheGate) {
  const std::vector<BYTE> silence(2058, 128);
  const std::vector<BYTE> tone = Tone({{440.0, 90}});
  ASSERT_EQ(TunerGetGateLevel(), 131);
  TunerAnalyzeBuffer(tone.data());
  EXPECT_EQ(TunerGetGateLevel(), 131) << "440 Hz is not below 61 Hz";
  EXPECT_EQ(TunerGetCalibrationCount(), 1);
  for (int i = 0; i < 70; ++i) TunerAnalyzeBuffer(silence.data());
  EXPECT_EQ(TunerGetCalibrationCount(), 60);
  EXPECT_EQ(TunerGetGateLevel(), 131 + 59) << "59 of the first 60 analyses read below 61 Hz";
}
