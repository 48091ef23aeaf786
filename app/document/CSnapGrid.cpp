/*
 * Rounds times and lengths to a grid that restarts at each measure, and moves sample positions to
 * a nearby zero crossing. SnapTime, SnapLength and GetStep treat negative input as 0 and, while
 * the grid is active, take the measure's bounds and the step from MeasureFrame. The zero-crossing
 * search reads into a buffer that EnableZeroCrossing must have allocated beforehand. DoSnapDialog
 * and OnTimebaseChange replace the stored length.
 */
#include "CSnapGrid.h"

#include <algorithm>
#include <cstdlib>

#include "CAudEvent.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CSnapDlg.h"
#include "CTarvelinDoc.h"

CSnapGrid::CSnapGrid(BOOL bAllowNone, BOOL bAllowEvents) : m_bAllowNone(bAllowNone), m_bAllowEvents(bAllowEvents) {}

CSnapGrid::~CSnapGrid() { delete[] m_pSamples; }

CSeq* CSnapGrid::Song() const { return m_pDoc ? m_pDoc->GetSeq() : nullptr; }

void CSnapGrid::MeasureFrame(LONG t, LONG* pM0, LONG* pM1, LONG* pStep) const {
  CSeq* pSeq = Song();
  const CMeterKeyMap* pMap = pSeq ? pSeq->GetMeterKeyMap() : nullptr;
  const int nSongTimebase = pSeq ? pSeq->m_nTimebase : m_nTimebase;
  if (pMap && pMap->GetCount() > 0) {
    *pM0 = pMap->MbtToTicks(pMap->TicksToMeasure(t), 1, 0);
    *pM1 = pMap->NextMeasure(t);
  } else {
    // A song without a meter counts in 4/4.
    const LONG nMeasure = 4L * nSongTimebase;
    *pM0 = t - t % nMeasure;
    *pM1 = *pM0 + nMeasure;
  }
  *pStep = m_nLength == MeasureValue(nSongTimebase) ? *pM1 - *pM0 : m_nLength;
  // The snap methods divide by this step, so it is kept at 1 or more.
  if (*pStep < 1) *pStep = 1;
}

// In 4/4 at 120 ticks a beat with a step of 190, time 475 rounds to 570, which the final minimum
// pulls back to the bar line at 480.
LONG CSnapGrid::SnapTime(LONG t) const {
  t = std::max<LONG>(t, 0);
  if (!IsActive()) return t;
  LONG m0, m1, s;
  MeasureFrame(t, &m0, &m1, &s);
  // Half a step exactly goes to the later point.
  const LONG r = m0 + ((s / 2 - m0 + t) / s) * s;
  return std::min(r, m1);
}

LONG CSnapGrid::SnapLength(LONG nLength) const {
  nLength = std::max<LONG>(nLength, 0);
  if (!IsActive()) return nLength;
  LONG m0, m1, s;
  MeasureFrame(nLength, &m0, &m1, &s);
  const LONG r = ((s / 2 + nLength) / s) * s;
  return std::min(r, m1);
}

LONG CSnapGrid::GetStep(LONG t) const {
  if (!IsActive()) return 0;
  LONG m0, m1, s;
  MeasureFrame(std::max<LONG>(t, 0), &m0, &m1, &s);
  // The whole-measure marker is far longer than a real measure, so in 4/4 at timebase 120 the
  // minimum turns 480000 into 480.
  return std::min(m_nLength, m1 - m0);
}

void CSnapGrid::OnTimebaseChange(int nOld, int nNew) {
  if (m_nTimebase != nOld || nOld == nNew || nOld <= 0) return;
  // Lengths -1, 0 and 1 keep their value. The whole-measure marker scales along and stays the
  // marker: 480000 at 120 becomes 960000 at 240.
  if (m_nLength > 1) m_nLength = MulDiv(m_nLength, nNew, nOld);
  m_nTimebase = nNew;
}

void CSnapGrid::EnableZeroCrossing(BOOL bOn) {
  m_bZeroCrossing = bOn;
  if (!bOn) {
    delete[] m_pSamples;
    m_pSamples = nullptr;
  } else if (!m_pSamples) {
    // A failed allocation leaves the buffer null, and SnapToZeroCrossing then returns positions
    // unchanged.
    m_pSamples = new (std::nothrow) LONG[kZeroCrossingSamples];
  }
}

LONG CSnapGrid::SnapToZeroCrossing(const CAudEvent* pEvent, LONG nPos) {
  if (!pEvent) return nPos;
  return SnapToZeroCrossing(
      pEvent->GetDuration(), [pEvent](LONG lo, LONG hi, LONG* pBuf) { return pEvent->GetWaveDataLong(lo, hi, pBuf); },
      nPos);
}

LONG CSnapGrid::SnapToZeroCrossing(LONG nLength, const SampleReader& fnRead, LONG nPos) {
  if (!m_bZeroCrossing || !m_pSamples) return nPos;
  // The window lies inside the event: a position outside it is taken at the
  // nearest end first, and an empty window finds nothing.
  const LONG p = std::clamp<LONG>(nPos, 0, std::max<LONG>(nLength, 0));
  const LONG lo = p - kZeroCrossingWindow > 0 ? p - kZeroCrossingWindow : 0;
  const LONG hi = std::min<LONG>(p + kZeroCrossingWindow, nLength);
  const LONG n = hi - lo;
  if (n <= 0 || !fnRead(lo, hi, m_pSamples)) return p;
  const LONG* s = m_pSamples;
  auto side = [](LONG v) { return v > 0; };
  // A position at the event's very end has no sample of its own, so the search begins at the last
  // one read.
  const LONG at = std::min(p - lo, n - 1);
  // Going forward, a sign change is reported at the sample before it; going backward, at the
  // sample after it.
  LONG fwd = -1;
  for (LONG i = at; i < n; ++i)
    if (s[i] == 0 || (i + 1 < n && side(s[i]) != side(s[i + 1]))) {
      fwd = i;
      break;
    }
  LONG back = -1;
  for (LONG j = at; j >= 0; --j)
    if (s[j] == 0 || (j > 0 && side(s[j]) != side(s[j - 1]))) {
      back = j;
      break;
    }
  if (fwd < 0 && back < 0) return p;
  if (back < 0) return lo + fwd;
  if (fwd < 0) return lo + back;
  return (fwd - at) < (at - back) ? lo + fwd : lo + back;
}

BOOL CSnapGrid::DoSnapDialog(int nFirst, int nLast, BOOL* pbMoveTo, const POINT* pAt, CWnd* pParent) {
  CSnapDlg dlg(m_nLength, m_bAllowNone, m_bAllowEvents, m_nTimebase, nFirst, nLast, pbMoveTo, pAt, pParent);
  if (dlg.DoModal() != IDOK) return FALSE;
  m_nLength = dlg.m_nLength;
  return TRUE;
}
