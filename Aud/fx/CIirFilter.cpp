/*
 * Turns one equaliser band into second-order sections for a recursive filter. Design checks the
 * band, then either computes a single resonator directly or builds prototype poles, maps them to
 * the z-plane with Bilinear or BandRoots, joins each with its conjugate in one section, sets the
 * gains through SectionMagnitude and quantises last. The result stays in m_aSection, which is
 * emptied on entry, so a refused band leaves no sections behind.
 */
#include "CIirFilter.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "CAudFx.h"

namespace {

using cplx = std::complex<double>;

enum { kHighPass = 0, kLowPass = 1, kBandPass = 2, kBandStop = 3 };

// The two digital roots of one analogue root s under the band transform
// s = (z^2 - 2 alpha z + 1) / (K (z^2 - 1)).
void BandRoots(cplx s, double alpha, double K, cplx* z1, cplx* z2) {
  // Multiplied out, the transform is (1 - K s) z^2 - 2 alpha z + (1 + K s) = 0; a and c are the
  // outer coefficients, and the even middle one cancels the usual factors 2 and 4 of the root
  // formula.
  const cplx a = 1.0 - K * s, c = 1.0 + K * s;
  const cplx d = std::sqrt(alpha * alpha - a * c);
  *z1 = (alpha + d) / a;
  *z2 = (alpha - d) / a;
}

cplx Bilinear(cplx s) { return (1.0 + s) / (1.0 - s); }

// |H| of a section without its gain at z0.
double SectionMagnitude(const CIirFilter::Section& q, cplx z0) {
  const cplx zi = 1.0 / z0;
  const cplx num = 1.0 + q.b1 * zi + q.b2 * zi * zi;
  const cplx den = 1.0 - q.a1 * zi - q.a2 * zi * zi;
  return std::abs(num / den);
}

}  // namespace

double CIirFilter::Quantise(double v) {
  const double a = std::fabs(v);
  const double q = std::trunc(a * 65536.0) / 65536.0;
  return v < 0 ? -q : q;
}

BOOL CIirFilter::Design(const EqParams& band, double fs) {
  m_aSection.clear();
  const double dPass = std::pow(10.0, band.nPassGain / 20.0);
  const double dStop = std::pow(10.0, band.nStopGain / 20.0);
  const int N = 2 * band.nOrder;
  const int nKind = band.nResponse;
  if (N <= 0 || fs <= 0 || nKind < kHighPass || nKind > kBandStop || band.nFreq1 < 0 || band.nFreq2 < 0 ||
      band.nFreq1 > fs / 2 || ((nKind == kBandPass || nKind == kBandStop) && band.nFreq2 > fs / 2))
    return FALSE;
  const bool bBand = nKind == kBandPass || nKind == kBandStop;
  const double fLo = bBand ? std::min(band.nFreq1, band.nFreq2) : 0.0;
  const double fHi = bBand ? std::max(band.nFreq1, band.nFreq2) : band.nFreq1;
  // Low-pass and high-pass have fLo = 0, so this refuses a 0 Hz corner for them and equal corners
  // for the band kinds.
  if (fHi <= fLo) return FALSE;

  if (band.nApprox == 3) {
    const double w = M_PI * (fLo + fHi) / fs;
    const double twoQ = (fLo + fHi) * 0.5 * 0.70710678 * 2.0 / (fHi - fLo);
    const double r = std::tan(w / twoQ);
    const double t = (1.0 - r) / (1.0 + r) * 0.5;
    // The zeros lie at z = +1 and -1. At the centre angle w the section without its gain has
    // magnitude 1 / (0.5 - t), so this gain puts the peak at dPass, apart from rounding.
    m_aSection.push_back(Section{Quantise(2.0 * (t + 0.5) * std::cos(w)), Quantise(-2.0 * t), 0.0, Quantise(-1.0),
                                 Quantise((0.5 - t) * dPass)});
    return TRUE;
  }
  if (band.nApprox != 1 && band.nApprox != 2) return FALSE;

  // The prototype's upper poles (the others are their conjugates), cutoff 1.
  double e = 1.0, d = 1.0, dRipple = 1.0;
  if (band.nApprox == 2) {
    dRipple = std::pow(10.0, 0.5 / 20.0);
    const double h = std::pow((dRipple + 1.0) / std::sqrt((dRipple + 1.0) * (dRipple - 1.0)), 1.0 / N);
    e = (h - 1.0 / h) / 2.0;
    d = (h + 1.0 / h) / 2.0;
  }
  const bool bShelf = dStop > 1e-16;
  // Zeros at the poles moved in so that the far side has the stop gain.
  const double dZeroScale = bShelf ? std::pow(dStop, 1.0 / N) : 1.0;
  std::vector<cplx> aPole, aZero;
  for (int k = 0; k < N / 2; ++k) {
    const double th = M_PI * (2 * k + 1) / (2.0 * N);
    const cplx p(-e * std::cos(th), d * std::sin(th));
    aPole.push_back(p);
    // At -40 dB and order 1, dStop is 0.01 and N is 2, so the zeros lie ten times as far out as
    // the poles: the ratio is 100 at s = 0 and 1 at infinity, 40 dB apart.
    if (bShelf) aZero.push_back(p / dZeroScale);
  }
  // High-pass and band-stop invert the prototype.
  if (nKind == kHighPass || nKind == kBandStop) {
    for (cplx& p : aPole) p = 1.0 / p;
    for (cplx& z : aZero) z = 1.0 / z;
  }

  auto addSection = [&](cplx p, cplx z, bool bZero, double b1Plain, double b2Plain) {
    // (1 - p z^-1)(1 - conj(p) z^-1) has the terms -2 Re(p) and |p|^2; a1 and a2 take them negated
    // because the section adds its feedback. For p = 0.5 + 0.5i that is a1 = 1, a2 = -0.5.
    Section q{2.0 * p.real(), -std::norm(p), bZero ? -2.0 * z.real() : b1Plain, bZero ? std::norm(z) : b2Plain, 1.0};
    m_aSection.push_back(q);
  };
  if (!bBand) {
    // The prewarp makes the corner land exactly on fHi after Bilinear: a quarter of the sample
    // rate gives W = tan(pi / 4) = 1.
    const double W = std::tan(M_PI * fHi / fs);
    for (size_t k = 0; k < aPole.size(); ++k) {
      const cplx zp = Bilinear(W * aPole[k]);
      const cplx zz = bShelf ? Bilinear(W * aZero[k]) : cplx();
      // Plain zeros: at z = -1 for low-pass, z = +1 for high-pass.
      addSection(zp, zz, bShelf, nKind == kLowPass ? 2.0 : -2.0, 1.0);
    }
  } else {
    const double K = std::tan(M_PI * (fHi - fLo) / fs);
    const double alpha = std::cos(M_PI * (fLo + fHi) / fs) / std::cos(M_PI * (fHi - fLo) / fs);
    for (size_t k = 0; k < aPole.size(); ++k) {
      cplx p1, p2, z1, z2;
      BandRoots(aPole[k], alpha, K, &p1, &p2);
      if (bShelf) BandRoots(aZero[k], alpha, K, &z1, &z2);
      // Plain zeros: z = +1 and -1 for band-pass, the band centre for band-stop.
      const double b1 = nKind == kBandPass ? 0.0 : -2.0 * alpha, b2 = nKind == kBandPass ? -1.0 : 1.0;
      addSection(p1, z1, bShelf, b1, b2);
      addSection(p2, z2, bShelf, b1, b2);
    }
  }

  // Unit gain at the reference point, section by section.
  cplx z0(1.0, 0.0);
  if (nKind == kHighPass) z0 = -1.0;
  if (nKind == kBandPass) z0 = std::polar(1.0, M_PI * (fLo + fHi) / fs);
  // Band-stop is measured at the end of the spectrum farther from the notch: a band centred on 2
  // kHz at 48 kHz uses half the sample rate (z = -1).
  if (nKind == kBandStop) z0 = fs / 4 > (fLo + fHi) / 2 ? -1.0 : 1.0;
  const int M = 2 * (int)m_aSection.size();
  for (Section& q : m_aSection) {
    q.g = 1.0 / SectionMagnitude(q, z0);
    // With an even number of poles the reference point is a trough of the ripple, so the cascade
    // is lowered by the ripple to bring its crests to 1. The exponents 2 / M over M / 2 sections
    // add up to one whole dRipple.
    if (band.nApprox == 2) q.g /= std::pow(dRipple, 2.0 / M);
  }
  m_aSection.back().g *= dPass;
  for (Section& q : m_aSection) {
    q.a1 = Quantise(q.a1);
    q.a2 = Quantise(q.a2);
    q.b1 = Quantise(q.b1);
    q.b2 = Quantise(q.b2);
    q.g = Quantise(q.g);
  }
  return TRUE;
}
