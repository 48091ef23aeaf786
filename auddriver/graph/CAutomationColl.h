// The envelopes of one automatable filter, one per parameter, and the sorted
// set of every point position any of them holds: a mixer cuts each block
// into segments at these positions, so that gains are evaluated once per
// segment. The envelopes report new points to the collection; the set only
// grows until RemoveAll.
#pragma once

#include <memory>
#include <vector>

#include "CAutomationTrack.h"
#include "CSet.h"
#include "IAutomationColl.h"

namespace sonadrive {

class CAutomationColl : public IAutomationColl {
 public:
  // nCount envelopes, envelope i starting at pDefaults[i] (0.0 without
  // defaults); their automatic clean-up is off.
  explicit CAutomationColl(int nCount, const float* pDefaults = nullptr);
  virtual ~CAutomationColl();
  CAutomationColl(const CAutomationColl&) = delete;
  CAutomationColl& operator=(const CAutomationColl&) = delete;

  void OnPointAdded(CAutomationTrack* pTrack, LONG lSample) override;

  int GetCount() const { return (int)m_tracks.size(); }
  CAutomationTrack* GetAt(int i) const { return m_tracks[(size_t)i].get(); }

  // Empties the position set and every envelope; TRUE.
  BOOL RemoveAll();
  void Cleanup();
  // Positions the collection and every envelope at lSample (plus the current
  // position when bRelative; at least 0). FALSE, the envelopes untouched,
  // when no envelope holds a point.
  BOOL Seek(LONG lSample, BOOL bRelative);
  // The position after the current index: the first one when the position
  // lies before every entry, 0x7FFFFFFF after the last (or with none).
  LONG GetNextChangePosition() const;
  LONG GetPosition() const { return m_lPosition; }
  int GetIndex() const { return m_nIndex; }
  const CSet<LONG>& GetPositions() const { return m_positions; }

 private:
  CSet<LONG> m_positions;
  LONG m_lPosition = 0;
  int m_nIndex = -1;
  std::vector<std::unique_ptr<CAutomationTrack>> m_tracks;
};

}  // namespace sonadrive
