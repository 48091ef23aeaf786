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
  std::vector<CTempoEntry> merged;
  try {
    merged.reserve((size_t)m_pMap->GetCount() + m_pending.size());
    size_t p = 0;
    for (int i = 0; i < m_pMap->GetCount(); i++) {
      const CTempoEntry& old = *m_pMap->GetEntry(i);
      while (p < m_pending.size() && m_pending[p].nTick < old.nTick) merged.push_back(m_pending[p++]);
      if (p < m_pending.size() && m_pending[p].nTick == old.nTick)
        merged.push_back(m_pending[p++]);
      else
        merged.push_back(old);
    }
    while (p < m_pending.size()) merged.push_back(m_pending[p++]);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  if (!m_pMap->SetCount((int)merged.size())) return FALSE;
  for (int i = 0; i < (int)merged.size(); i++) m_pMap->SetEntry(i, merged[(size_t)i], FALSE);
  m_pMap->RecalcElapsed(0);
  m_pending.clear();
  return TRUE;
}
