// The lower-bound search shared by the sorted set and the dictionary.
#pragma once

#include "win32/Win32Types.h"

// Index of the first element not less than v among count elements, where
// keyAt(i) reads element i's key. A value above the last element costs one
// comparison, so appending in ascending order needs no search.
template <class KeyAt>
int SortedLowerBound(int count, INT_PTR v, KeyAt keyAt) {
  if (count == 0) return 0;
  if (keyAt(count - 1) < v) return count;
  int lo = 0, hi = count - 1;
  while (lo < hi) {  // invariant: the answer lies in [lo, hi]
    const int mid = lo + (hi - lo) / 2;
    if (keyAt(mid) < v)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}
