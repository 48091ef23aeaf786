/*
 * Checks the designer's sections from outside, through the gain Magnitude reports and through the
 * five coefficients. Measured gains are compared in dB within a tolerance, while sections that
 * must be the same are compared exactly. The cases run from ordinary settings to the edges: zero
 * gain, unknown kinds, frequencies past half the rate and values that are not finite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CBandDesigner.h"

namespace {

double Db(double magnitude) { return 20 * std::log10(magnitude); }

// Compares without a tolerance; a NaN in either section makes it false, since NaN never equals
// itself.
bool SameSection(const BandSection& a, const BandSection& b) {
  return a.k0 == b.k0 && a.k1 == b.k1 && a.k2 == b.k2 && a.c1 == b.c1 && a.c2 == b.c2;
}

// The poles of 1 - c1 z^-1 - c2 z^-2 inside the unit circle.
bool Stable(const BandSection& s) { return std::fabs(s.c2) < 1 && std::fabs(s.c1) < 1 - s.c2; }

TEST(BandDesigner, HumRemovalCutsSixtyHertzByTwelveDecibelsThreeHertzWide) {
  const CBandDesigner d(44100);
  const BandSection s = d.Design(60, -12, 20, kBandPeak);
  EXPECT_NEAR(Db(d.Magnitude(s, 60)), -12, 0.05);
  // The band's edges lie where the cut is half (in dB), 60 / Q apart.
  auto edge = [&](double lo, double hi) {
    // Notes which side of -6 dB lo starts on, so the bisection works whether lo is above or below
    // hi: edge(80, 60) starts from the flat side at the higher frequency, edge(40, 60) at the
    // lower.
    const bool loAbove = Db(d.Magnitude(s, lo)) > -6;
    for (int i = 0; i < 200; i++) {
      const double m = (lo + hi) / 2;
      ((Db(d.Magnitude(s, m)) > -6) == loAbove ? lo : hi) = m;
    }
    return lo;
  };
  // Upper edge less lower edge; 60 / 20 gives the 3 Hz.
  EXPECT_NEAR(edge(80, 60) - edge(40, 60), 3.0, 0.01);
  EXPECT_NEAR(Db(d.Magnitude(s, 1000)), 0, 0.01) << "far from the band nothing changes";
}

TEST(BandDesigner, ShelvesSetTheirGainAtOneEndAndLeaveTheOther) {
  const struct {
    double type, freq, gain, dcDb, topDb;
  } cases[] = {
      {kBandLowShelf, 200, -6, -6, 0},   {kBandHighShelf, 3500, -6, 0, -6},
      {kBandLowShelf, 1000, 9, 9, 0},    {kBandHighShelf, 8000, 4, 0, 4},
  };
  for (int rate : {44100, 48000}) {
    const CBandDesigner d(rate);
    for (const auto& c : cases) {
      const BandSection s = d.Design(c.freq, c.gain, 3, c.type);
      // 0 Hz and half the rate are the two ends of the response, where a shelf has its full gain
      // or none, hence the tight tolerance.
      EXPECT_NEAR(Db(d.Magnitude(s, 0)), c.dcDb, 1e-9) << c.type << " " << c.freq << " at " << rate;
      EXPECT_NEAR(Db(d.Magnitude(s, rate / 2.0)), c.topDb, 1e-9) << c.type << " " << c.freq << " at " << rate;
      EXPECT_TRUE(Stable(s));
    }
  }
}

TEST(BandDesigner, ZeroDecibelsIsTheIdentityForEveryKind) {
  const CBandDesigner d(44100);
  for (double type : {kBandLowShelf, kBandHighShelf, kBandPeak, 80.0})
    for (double freq : {16.0, 1000.0, 21000.0}) {
      const BandSection s = d.Design(freq, 0, 3, type);
      EXPECT_TRUE(SameSection(s, BandSection{1, 0, 0, 0, 0})) << type << " " << freq;
    }
}

TEST(BandDesigner, AnyOtherKindIsAPeak) {
  const CBandDesigner d(44100);
  for (double type : {80.0, 0.0, 75.0, -1.0})
    EXPECT_TRUE(SameSection(d.Design(2000, 6, 2, type), d.Design(2000, 6, 2, kBandPeak))) << type;
  // Equality alone would also hold if both were flat; this shows the section really boosts by 6 dB
  // at its centre.
  const BandSection peak = d.Design(2000, 6, 2, 80);
  EXPECT_NEAR(Db(d.Magnitude(peak, 2000)), 6, 1e-9);
}

TEST(BandDesigner, BandsAboveHalfTheRateAreDesignedJustBelowIt) {
  for (int rate : {22050, 44100, 96000}) {
    const CBandDesigner d(rate);
    const double top = CBandDesigner::kTopOfRate * rate;
    for (double type : {kBandLowShelf, kBandHighShelf, kBandPeak}) {
      const BandSection at = d.Design(top, -9, 3, type);
      // Infinity is clamped like the other high frequencies, unlike a NaN frequency, which a later
      // test expects to give the identity.
      for (double freq : {rate / 2.0, rate * 0.7, 1e9, std::numeric_limits<double>::infinity()}) {
        const BandSection s = d.Design(freq, -9, 3, type);
        EXPECT_TRUE(SameSection(s, at)) << type << " " << freq << " at " << rate;
        EXPECT_TRUE(std::isfinite(s.k0) && std::isfinite(s.c1) && std::isfinite(s.c2));
        EXPECT_TRUE(Stable(s)) << type << " " << freq << " at " << rate;
      }
    }
  }
}

TEST(BandDesigner, EverySectionIsStableAndFinite) {
  // Over the page's whole range and beyond: gains to +-24 dB, Q from very
  // wide (whose bandwidth would pass half the rate) to very narrow.
  const CBandDesigner d(44100);
  for (double type : {kBandLowShelf, kBandHighShelf, kBandPeak})
    for (double freq : {0.0, 16.0, 60.0, 1000.0, 15000.0, 21600.0, 40000.0})
      for (double gain : {-24.0, -0.01, 0.01, 12.0, 24.0})
        for (double q : {0.05, 0.5, 3.0, 100.0}) {
          const BandSection s = d.Design(freq, gain, q, type);
          // Checked apart from Stable, which looks at c1 and c2 alone and would pass a NaN in k0,
          // k1 or k2.
          EXPECT_TRUE(std::isfinite(s.k0) && std::isfinite(s.k1) && std::isfinite(s.k2) && std::isfinite(s.c1) &&
                      std::isfinite(s.c2))
              << type << " " << freq << " " << gain << " " << q;
          EXPECT_TRUE(Stable(s)) << type << " " << freq << " " << gain << " " << q;
        }
}

TEST(BandDesigner, ValuesThatAreNotFiniteDesignTheIdentity) {
  const CBandDesigner d(44100);
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // Q values of 0 and -2 are finite but belong here too: they must give the default section as
  // well.
  const struct {
    double freq, gain, q;
  } cases[] = {{nan, 6, 3}, {1000, nan, 3}, {1000, inf, 3}, {1000, -inf, 3}, {1000, 6, nan}, {1000, 6, 0}, {1000, 6, -2}};
  for (const auto& c : cases)
    EXPECT_TRUE(SameSection(d.Design(c.freq, c.gain, c.q, kBandPeak), BandSection{}))
        << c.freq << " " << c.gain << " " << c.q;
}

}  // namespace
