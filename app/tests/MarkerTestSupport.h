// The song's markers as tests make and read them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CMarkerList.h"
#include "CSeq.h"

namespace markertest {

inline void AddMarker(CSeq* pSeq, LONG t, const char* name) {
  CMarkerEntry e;
  e.strName = name;
  pSeq->GetMarkers()->SetTime(e, t);
  ASSERT_TRUE(pSeq->GetMarkers()->Add(e));
}

// (time, name) of each marker, in the list's order.
inline std::vector<std::pair<LONG, std::string>> Markers(CSeq* pSeq) {
  std::vector<std::pair<LONG, std::string>> out;
  CMarkerList* m = pSeq->GetMarkers();
  for (int i = 0; i < m->GetCount(); ++i) out.push_back({m->GetTicks(*m->GetAt(i)), m->GetAt(i)->strName});
  return out;
}

}  // namespace markertest
