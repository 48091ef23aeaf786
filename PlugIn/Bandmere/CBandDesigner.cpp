#include "CBandDesigner.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace {
constexpr double kPi = 3.14159265358979323846;
}

BandSection CBandDesigner::Design(double freq, double gainDb, double q, double type) const {
  const double R = m_nRate;
  const double A = std::pow(10.0, gainDb / 20.0);
  // 0 dB (and anything without a finite gain or corner) passes the signal
  // unchanged: k0 = 1, the rest 0, rather than a pole on the unit circle.
  if (!(R > 0) || std::isnan(freq) || !std::isfinite(A) || A == 1.0 || !(A > 0)) return BandSection{};
  const double f = std::clamp(freq, kLowest, kTopOfRate * R);
  const double rootA = std::sqrt(A);
  BandSection s;
  if (type == kBandLowShelf) {
    // Gain A at 0 Hz, 1 at R/2.
    const double t = std::tan(kPi * f / R) / rootA;
    const double d = t * A;
    const double n = t + 1;
    s.k0 = (1 + d) / n;
    s.k1 = -(1 - d) / n;
    s.k2 = 0;
    s.c1 = (1 - t) / n;
    s.c2 = 0;
  } else if (type == kBandHighShelf) {
    // Gain 1 at 0 Hz, A at R/2.
    const double t = std::tan((kPi - 2 * kPi * f / R) / 2) / rootA;
    const double d = t * A;
    const double n = t + 1;
    s.k0 = (1 + d) / n;
    s.k1 = (1 - d) / n;
    s.k2 = 0;
    s.c1 = -(1 - t) / n;
    s.c2 = 0;
  } else {
    // A peak of gain A at f, f / Q wide.
    if (!(q > 0) || !std::isfinite(q)) return BandSection{};
    // A band wider than the rate allows is held just below half of it, as
    // the frequency is.
    const double t = std::tan(kPi * std::min(f / q, kTopOfRate * R) / R) / rootA;
    const double d = t * A;
    const double n = t + 1;
    const double co = std::cos(2 * kPi * f / R);
    s.k0 = (1 + d) / n;
    s.k1 = -2 * co / n;
    s.k2 = (1 - d) / n;
    s.c1 = 2 * co / n;
    s.c2 = -(1 - t) / n;
  }
  return s;
}

double CBandDesigner::Magnitude(const BandSection& s, double freq) const {
  const std::complex<double> z1 = std::polar(1.0, -2 * kPi * freq / m_nRate);
  const std::complex<double> z2 = z1 * z1;
  return std::abs((s.k0 + s.k1 * z1 + s.k2 * z2) / (1.0 - s.c1 * z1 - s.c2 * z2));
}
