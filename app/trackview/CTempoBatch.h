// Tempo entries gathered for one map and put in at once: each insertion
// replaces a gathered entry at the same tick, and Commit merges them into
// the map (replacing its entries at the same ticks) and recomputes the
// elapsed times once, so that a ramp of thousands of tempos costs one pass
// over the map rather than one per tempo.
#pragma once

#include <vector>

#include "CTempoMap.h"

class CTempoBatch {
 public:
  explicit CTempoBatch(CTempoMap* pMap) : m_pMap(pMap) {}

  // FALSE when memory fails (nothing gathered then).
  BOOL Insert(LONG nTick, DWORD nTempo);
  // FALSE when memory fails; the map is then as it was.
  BOOL Commit();
  int GetCount() const { return (int)m_pending.size(); }

 private:
  CTempoMap* m_pMap;
  std::vector<CTempoEntry> m_pending;  // ascending ticks
};
