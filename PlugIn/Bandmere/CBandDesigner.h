// The equaliser's band designer: one second-order section per band in
// closed form, a low shelf, a high shelf or a peak. The effect and its
// response graph share it, so that the graph draws what the effect plays.
#pragma once

// A band's section: y = k0 w + k1 s1 + k2 s2 with w = x + c1 s1 + c2 s2, so
// H(z) = (k0 + k1 z^-1 + k2 z^-2) / (1 - c1 z^-1 - c2 z^-2).
struct BandSection {
  double k0 = 1, k1 = 0, k2 = 0, c1 = 0, c2 = 0;
};

// The band kinds as the state block keeps them (character codes); any other
// code is a peak.
constexpr double kBandLowShelf = 76;    // 'L'
constexpr double kBandHighShelf = 72;   // 'H'
constexpr double kBandPeak = 66;        // 'B', what presets and page write

class CBandDesigner {
 public:
  // The highest frequency designed, as a part of the rate: just below half
  // of it, where the prewarp tan(pi f / R) is still finite.
  static constexpr double kTopOfRate = 0.49;
  // The lowest frequency designed (Hz): at 0 a shelf's pole would sit on
  // the unit circle.
  static constexpr double kLowest = 1.0;

  explicit CBandDesigner(int rate) : m_nRate(rate) {}
  int GetRate() const { return m_nRate; }

  // freq in Hz (clamped to 1 Hz .. 0.49 R; NaN designs the identity), gain in dB, q the peak's quality (the shelves
  // ignore it; a non-positive or non-finite q designs the identity). A
  // 0 dB band is the identity section, for every kind.
  BandSection Design(double freq, double gainDb, double q, double type) const;

  // |H| of a section at freq Hz for the designer's rate.
  double Magnitude(const BandSection& s, double freq) const;

 private:
  int m_nRate;
};
