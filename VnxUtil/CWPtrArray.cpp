/*
 * Handles pointer-sized slots on top of a raw array: the raw array makes room first, and only then
 * is the value copied into its slot.
 */
#include "CWPtrArray.h"

#include <cstring>

CWPtrArray::CWPtrArray(int nGrowBy, int nInitialCapacity) : m_arr(sizeof(INT_PTR), nGrowBy, nInitialCapacity) {}

CWPtrArray::~CWPtrArray() = default;

BOOL CWPtrArray::SetAtGrow(int index, INT_PTR value) {
  if (index < 0) return FALSE;
  // With 2 elements and index 5, the size becomes 6, slots 2 to 4 are zeroed and slot 5 takes the
  // value.
  if (index >= m_arr.GetSize()) {
    const int oldCount = m_arr.GetSize();
    if (!m_arr.SetSize(index + 1)) return FALSE;
    // Elements between the old count and index would otherwise keep stale bytes.
    std::memset(m_arr.ElementAt(oldCount), 0, (size_t)(index - oldCount) * sizeof(INT_PTR));
  }
  SetAt(index, value);
  return TRUE;
}

BOOL CWPtrArray::InsertAt(int index, INT_PTR value) {
  if (index == -1) index = m_arr.GetSize();
  if (!m_arr.InsertSpace(index, 1)) return FALSE;
  SetAt(index, value);
  return TRUE;
}

BOOL CWPtrArray::Find(INT_PTR value, int* pIndex) const {
  // A negative start counts as 0; when nothing matches, *pIndex keeps its old value.
  int i = pIndex && *pIndex > 0 ? *pIndex : 0;
  for (const int n = m_arr.GetSize(); i < n; ++i)
    if (GetAt(i) == value) {
      if (pIndex) *pIndex = i;
      return TRUE;
    }
  return FALSE;
}

BOOL CWPtrArray::Remove(INT_PTR value) {
  int i = 0;
  return Find(value, &i) && RemoveAt(i, 1);
}
