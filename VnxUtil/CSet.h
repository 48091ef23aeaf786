// A typed sorted set over CPtrSet: distinct members in ascending order
// (values of 32 bits or less compare as signed 32-bit integers, pointers by
// their bits as signed pointer-sized integers).
#pragma once

#include "CPtrSet.h"
#include "CollectionValue.h"

template <CollectionValue T>
class CSet : public CCollection {
public:
  explicit CSet(int nGrowBy = 16, int nInitialCapacity = 0) : m_set(nGrowBy, nInitialCapacity) {}
  ~CSet() override {}

  int GetCount() const { return m_set.GetCount(); }
  int GetSize() const { return m_set.GetCount(); }
  BOOL IsEmpty() const { return m_set.GetCount() == 0; }
  T GetAt(int index) const { return CollFromOrdered<T>(m_set.GetAt(index)); }
  T operator[](int index) const { return GetAt(index); }

  int FindIndex(T value) const { return m_set.FindIndex(CollToOrdered(value)); }
  BOOL Contains(T value) const { return m_set.Contains(CollToOrdered(value)); }
  BOOL Add(T value, BOOL bFailIfPresent = FALSE) { return m_set.Add(CollToOrdered(value), bFailIfPresent); }
  BOOL Remove(T value) { return m_set.Remove(CollToOrdered(value)); }
  void RemoveAll() { m_set.RemoveAll(); }

  CPtrSet& Untyped() { return m_set; }
  const CPtrSet& Untyped() const { return m_set; }

private:
  CPtrSet m_set;
};
