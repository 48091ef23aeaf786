// The design of one equaliser band as a cascade of second-order sections:
// an analogue prototype (Butterworth, or Chebyshev with 0.5 dB ripple, or a
// single resonator), turned into the band's response and mapped to the
// sample rate by the prewarped bilinear transform. Every coefficient and
// gain is quantised to 16.16 fixed point (truncated toward zero), the
// precision the equaliser plug-ins share.
//
// A section, with w the state: w0 = x + a1 w1 + a2 w2;
// y = (w0 + b1 w1 + b2 w2) g, that is
// H(z) = g (1 + b1 z^-1 + b2 z^-2) / (1 - a1 z^-1 - a2 z^-2).
#pragma once

#include <vector>

#include "win32/Win32Types.h"

struct EqParams;

class CIirFilter {
 public:
  struct Section {
    double a1, a2, b1, b2, g;
  };

  // FALSE for an order below 1, a frequency above fs / 2, an unknown kind or
  // a band of no width.
  BOOL Design(const EqParams& band, double fs);
  const std::vector<Section>& GetSections() const { return m_aSection; }

  // v to 16.16 fixed point and back: trunc(|v| x 65536) / 65536 with v's sign.
  static double Quantise(double v);

 private:
  std::vector<Section> m_aSection;
};
