// The effect libraries' form of the designer: a design record in whole
// hertz and the sections as 16.16 cells. Built into the effect libraries
// together with CIirFilter.cpp.
#include <cmath>

#include "CAudFx.h"
#include "CIirFilter.h"

void CIirFilter::FreeCoefficients() {
  m_aSection.clear();
  m_aSection.shrink_to_fit();
  m_aCells.clear();
  m_aCells.shrink_to_fit();
}

BOOL CIirFilter::Design(int rate, const IirDesignRecord& r) {
  m_aCells.clear();
  m_aSection.clear();
  if (rate <= 0 || r.nOrder <= 0) return FALSE;
  // Both corners are checked whatever the type uses (twice the corner
  // against the rate: no rounding of rate / 2 for odd rates).
  if ((int64_t)r.nFreq1 * 2 > rate || (int64_t)r.nFreq2 * 2 > rate || r.nFreq1 < 0 || r.nFreq2 < 0) return FALSE;
  const bool bBand = r.nType == 2 || r.nType == 3;
  // A corner the band uses must be a frequency: 0 Hz has no design.
  if (r.nFreq1 < 1 || (bBand && r.nFreq2 < 1)) return FALSE;
  auto corner = [rate](int f) -> LONG {
    // rate / 2 itself would prewarp to infinity.
    return (int64_t)f * 2 == rate ? (LONG)(rate * 0.49) : (LONG)f;
  };
  EqParams band{};
  band.nApprox = (r.nKind == 1 || r.nKind == 3) ? r.nKind : 2;
  band.nResponse = r.nType;
  band.nFreq1 = corner(r.nFreq1);
  band.nFreq2 = bBand ? corner(r.nFreq2) : band.nFreq1;
  band.nOrder = r.nOrder;
  band.nPassGain = r.nPassDb;
  band.nStopGain = r.nStopDb;
  if (!Design(band, (double)rate)) return FALSE;
  m_aCells.reserve(m_aSection.size() * kCells);
  for (const Section& q : m_aSection) {
    for (double v : {q.a1, q.a2, q.b1, q.b2, q.g}) {
      // The coefficients are 16.16 already: the scaling is exact.
      const double s = v * 65536.0;
      m_aCells.push_back(s >= 2147483647.0 ? INT32_MAX : s <= -2147483648.0 ? INT32_MIN : (int32_t)s);
    }
    m_aCells.push_back(0);
    m_aCells.push_back(0);
  }
  return TRUE;
}
