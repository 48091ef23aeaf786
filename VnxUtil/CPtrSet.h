// A sorted set of distinct pointer-sized values, searched by bisection.
// Members are kept in ascending signed order (see CollectionValue.h for how
// typed values map to that order).
#pragma once

#include "CCollection.h"
#include "CWPtrArray.h"

class CPtrSet : public CCollection {
public:
  explicit CPtrSet(int nGrowBy = 16, int nInitialCapacity = 0);
  ~CPtrSet() override;

  int GetCount() const { return m_arr.GetSize(); }
  int GetSize() const { return m_arr.GetSize(); }
  // Member by index, ascending; the index must be in range.
  INT_PTR GetAt(int index) const { return m_arr.GetAt(index); }

  // The lower bound: index of the first member not less than value (the
  // count when every member is less).
  int FindIndex(INT_PTR value) const;
  BOOL Contains(INT_PTR value) const;
  // A present value changes nothing: FALSE when bFailIfPresent, else TRUE.
  BOOL Add(INT_PTR value, BOOL bFailIfPresent = FALSE);
  BOOL Remove(INT_PTR value);
  void RemoveAll() { m_arr.RemoveAll(); }

private:
  CWPtrArray m_arr;
};
