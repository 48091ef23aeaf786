/*
 * Keeps the envelopes of one filter in step with a sorted list of their point positions: an
 * envelope reports a new point through OnPointAdded, Seek moves the list index and the envelopes
 * together, and GetNextChangePosition then tells where the next segment ends.
 */
#include "CAutomationColl.h"

namespace sonadrive {

CAutomationColl::CAutomationColl(int nCount, const float* pDefaults) {
  m_tracks.reserve((size_t)(nCount > 0 ? nCount : 0));
  for (int i = 0; i < nCount; i++) {
    m_tracks.push_back(std::make_unique<CAutomationTrack>(pDefaults ? pDefaults[i] : 0.0f));
    m_tracks.back()->SetParent(this);
    // Off without a clean-up run: removing every point must leave none.
    m_tracks.back()->SetAutoCleanup(FALSE);
  }
}

CAutomationColl::~CAutomationColl() {
  for (auto& t : m_tracks) t->SetParent(nullptr);
}

void CAutomationColl::OnPointAdded(CAutomationTrack*, LONG lSample) { m_positions.Add(lSample); }

BOOL CAutomationColl::RemoveAll() {
  m_positions.RemoveAll();
  for (auto& t : m_tracks) t->RemoveAll();
  return TRUE;
}

void CAutomationColl::Cleanup() {
  for (auto& t : m_tracks) t->Cleanup();
}

BOOL CAutomationColl::Seek(LONG lSample, BOOL bRelative) {
  LONGLONG p = (LONGLONG)lSample + (bRelative ? m_lPosition : 0);
  if (p < 1) p = 0;
  if (p > 0x7FFFFFFF) p = 0x7FFFFFFF;
  m_lPosition = (LONG)p;
  const int n = m_positions.GetCount();
  if (n == 0) return FALSE;
  // The last entry not above the position (-1 before the first).
  int lo = 0, hi = n;
  // Positions 0, 100, 200 and a seek to 150: lo ends at 2, so the index is 1 and the next change
  // lies at 200.
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (m_positions[mid] <= m_lPosition)
      lo = mid + 1;
    else
      hi = mid;
  }
  m_nIndex = lo - 1;
  for (auto& t : m_tracks) t->Seek(lSample, bRelative);
  return TRUE;
}

// m_nIndex is not moved when points are added, so Seek comes first.
LONG CAutomationColl::GetNextChangePosition() const {
  const int n = m_positions.GetCount();
  if (m_nIndex + 1 >= n) return 0x7FFFFFFF;
  return m_positions[m_nIndex + 1];
}

}  // namespace sonadrive
