#include "CTempoBatch.h"

#include <algorithm>
#include <new>

BOOL CTempoBatch::Insert(LONG nTick, DWORD nTempo) {
  const CTempoEntry e{nTick, nTempo, 0};
  try {
    // The walks of the edits go forward: the end is the usual place.
    if (m_pending.empty() || m_pending.back().nTick < nTick) {
      m_pending.push_back(e);
      return TRUE;
    }
    auto at = std::lower_bound(m_pending.begin(), m_pending.end(), nTick,
                               [](const CTempoEntry& a, LONG t) { return a.nTick < t; });
    if (at != m_pending.end() && at->nTick == nTick)
      *at = e;
    else
      m_pending.insert(at, e);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  return TRUE;
}

BOOL CTempoBatch::Commit() {
  if (!m_pMap) return FALSE;
  if (m_pending.empty()) return TRUE;
  // The merged count first (a gathered entry at a tick the map has takes
  // that entry's place), then a merge from the back within the map itself,
  // so that no second copy of the entries is made.
  const int nOld = m_pMap->GetCount();
  int nSame = 0;
  for (int i = 0, p = 0; i < nOld && p < (int)m_pending.size();) {
    const LONG a = m_pMap->GetEntry(i)->nTick, b = m_pending[(size_t)p].nTick;
    if (a < b) {
      i++;
    } else if (b < a) {
      p++;
    } else {
      nSame++;
      i++;
      p++;
    }
  }
  const int nNew = nOld + (int)m_pending.size() - nSame;
  if (!m_pMap->SetCount(nNew)) return FALSE;
  int i = nOld - 1, p = (int)m_pending.size() - 1, out = nNew - 1, first = 0;
  while (p >= 0) {
    const CTempoEntry& g = m_pending[(size_t)p];
    if (i >= 0 && m_pMap->GetEntry(i)->nTick > g.nTick) {
      *m_pMap->GetEntry(out--) = *m_pMap->GetEntry(i--);
      continue;
    }
    if (i >= 0 && m_pMap->GetEntry(i)->nTick == g.nTick) i--;
    first = out;
    *m_pMap->GetEntry(out--) = g;
    p--;
  }
  m_pMap->RecalcElapsed(0);
  m_pMap->NotifyTempoChange(first);
  m_pending.clear();
  return TRUE;
}
