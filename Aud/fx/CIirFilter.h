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

#include <cstdint>
#include <vector>

#include "win32/Win32Types.h"

struct EqParams;

// The design record of the effect libraries' form (int fields, in order).
struct IirDesignRecord {
  int nKind;      // 1 Butterworth, 3 one section computed directly, else Chebyshev (0.5 dB ripple)
  int nType;      // 0 high-pass, 1 low-pass, 2 band-pass, 3 band-stop
  int nFreq1;     // Hz
  int nFreq2;     // Hz; band kinds take the lower and the higher corner
  int nOrder;     // the prototype has 2 x order poles
  int nPassDb;    // pass-band level
  int nStopDb;    // stop-band level; above -320 dB the stop band has a finite floor
};

class CIirFilter {
 public:
  struct Section {
    double a1, a2, b1, b2, g;
  };

  // FALSE for an order below 1, a frequency above fs / 2, an unknown kind or
  // a band of no width.
  BOOL Design(const EqParams& band, double fs);
  const std::vector<Section>& GetSections() const { return m_aSection; }

  // The effect libraries' form: the sections as seven 32-bit cells each
  // (c0 .. c4 in 16.16 for w = x + c0 w1 + c1 w2, y = c4 (w + c2 w1 + c3 w2),
  // then the state w1, w2, zeroed). FALSE, with no sections, for an order
  // below 1, a corner (either one, for every type) above rate / 2, or a
  // corner the type uses below 1 Hz. A
  // corner at rate / 2 exactly is designed at 0.49 x rate: the prewarp of
  // the Nyquist frequency itself is infinite.
  BOOL Design(int rate, const IirDesignRecord& record);
  int GetSectionCount() const { return (int)(m_aCells.size() / kCells); }
  const int32_t* GetSectionCells() const { return m_aCells.data(); }
  // Forgets the sections; safe when none are held.
  void FreeCoefficients();
  static constexpr int kCells = 7;

  // v to 16.16 fixed point and back: trunc(|v| x 65536) / 65536 with v's sign.
  static double Quantise(double v);

 private:
  std::vector<Section> m_aSection;
  std::vector<int32_t> m_aCells;
};
