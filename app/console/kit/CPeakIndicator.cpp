/*
 * Fourteen lower levels in a row (14 x 3 = 42) switch it off.
 */
#include "CPeakIndicator.h"

void CPeakIndicator::SetLevel(float dB) {
  if (dB >= m_fThreshold) {
    SetOn(TRUE);
    m_nCount = 0;
    return;
  }
  m_nCount += 3;
  if (m_nCount > kOffCount) {
    SetOn(FALSE);
    m_nCount = 0;
  }
}
