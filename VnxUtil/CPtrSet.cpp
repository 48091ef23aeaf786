#include "CPtrSet.h"

#include "SortedSearch.h"

CPtrSet::CPtrSet(int nGrowBy, int nInitialCapacity) : m_arr(nGrowBy, nInitialCapacity) {}

CPtrSet::~CPtrSet() = default;

int CPtrSet::FindIndex(INT_PTR value) const {
  return SortedLowerBound(m_arr.GetSize(), value, [this](int i) { return m_arr.GetAt(i); });
}

BOOL CPtrSet::Contains(INT_PTR value) const {
  const int i = FindIndex(value);
  return i < m_arr.GetSize() && m_arr.GetAt(i) == value;
}

BOOL CPtrSet::Add(INT_PTR value, BOOL bFailIfPresent) {
  const int i = FindIndex(value);
  if (i < m_arr.GetSize() && m_arr.GetAt(i) == value) return bFailIfPresent ? FALSE : TRUE;
  return m_arr.InsertAt(i, value);
}

BOOL CPtrSet::Remove(INT_PTR value) {
  const int i = FindIndex(value);
  if (i >= m_arr.GetSize() || m_arr.GetAt(i) != value) return FALSE;
  return m_arr.RemoveAt(i, 1);
}
