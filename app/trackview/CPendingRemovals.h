// Events an edit has decided to remove while it still walks a clip by
// index. Removing at once would shift the indexes the walk relies on, and
// removing a clip's first record while split-off audio tails wait unsorted
// at the end would re-base the clip on the wrong record. So the edit marks
// the records here (the marks follow inserts, removals and sorting, as a
// selection's do) and removes them all once the walk is over: each clip is
// sorted first, then its marked records go from the last to the first.
#pragma once

#include "CDict.h"
#include "win32/Win32Types.h"

class CStream;
class CEvtSel;

class CPendingRemovals {
 public:
  CPendingRemovals() = default;
  ~CPendingRemovals() { Clear(); }
  CPendingRemovals(const CPendingRemovals&) = delete;
  CPendingRemovals& operator=(const CPendingRemovals&) = delete;

  // FALSE when memory fails (nothing marked).
  BOOL Mark(CStream* pClip, int nIndex);
  BOOL IsMarked(CStream* pClip, int nIndex) const;
  // Sorts the clip and removes its marked records; TRUE when any went.
  BOOL Apply(CStream* pClip);
  void ApplyAll();
  // Forgets every mark (before a clip is destroyed, for instance).
  void Forget(CStream* pClip);
  void Clear();

 private:
  CDict<CStream*, CEvtSel*> m_marks;  // owned records
};
