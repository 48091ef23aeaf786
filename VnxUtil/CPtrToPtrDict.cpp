#include "CPtrToPtrDict.h"

#include "SortedSearch.h"

static_assert(sizeof(CPtrToPtrDict::Pair) == 2 * sizeof(INT_PTR));

CPtrToPtrDict::CPtrToPtrDict(int nGrowBy, int nInitialCapacity) : m_arr(sizeof(Pair), nGrowBy, nInitialCapacity) {}

CPtrToPtrDict::~CPtrToPtrDict() = default;

int CPtrToPtrDict::FindIndex(INT_PTR key) const {
  return SortedLowerBound(m_arr.GetSize(), key, [this](int i) { return PairAt(i)->key; });
}

BOOL CPtrToPtrDict::Lookup(INT_PTR key, INT_PTR* pValue) const {
  const int i = FindIndex(key);
  if (i >= m_arr.GetSize() || PairAt(i)->key != key) return FALSE;
  if (pValue) *pValue = PairAt(i)->value;
  return TRUE;
}

BOOL CPtrToPtrDict::InsertPair(int index, INT_PTR key, INT_PTR value) {
  if (!m_arr.InsertSpace(index, 1)) return FALSE;
  Pair* p = PairAt(index);
  p->key = key;
  p->value = value;
  return TRUE;
}

BOOL CPtrToPtrDict::Add(INT_PTR key, INT_PTR value) {
  const int i = FindIndex(key);
  if (i < m_arr.GetSize() && PairAt(i)->key == key) return FALSE;
  return InsertPair(i, key, value);
}

BOOL CPtrToPtrDict::SetAt(INT_PTR key, INT_PTR value) {
  const int i = FindIndex(key);
  if (i < m_arr.GetSize() && PairAt(i)->key == key) {
    PairAt(i)->value = value;
    return TRUE;
  }
  return InsertPair(i, key, value);
}

BOOL CPtrToPtrDict::RemoveKey(INT_PTR key) {
  const int i = FindIndex(key);
  if (i >= m_arr.GetSize() || PairAt(i)->key != key) return FALSE;
  return m_arr.RemoveSpace(i, 1);
}

BOOL CPtrToPtrDict::RemoveAt(int index) { return m_arr.RemoveSpace(index, 1); }
