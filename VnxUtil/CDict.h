// A typed dictionary over CPtrToPtrDict: keys in ascending order (keys of 32
// bits or less compare as signed 32-bit integers, pointers by their bits as
// signed pointer-sized integers), distinct, found by bisection. The
// dictionary never deletes what its keys or values point to.
#pragma once

#include "CPtrToPtrDict.h"
#include "CollectionValue.h"

template <CollectionValue K, CollectionValue V>
class CDict : public CCollection {
public:
  explicit CDict(int nGrowBy = 16, int nInitialCapacity = 0) : m_dict(nGrowBy, nInitialCapacity) {}
  ~CDict() override {}

  int GetCount() const { return m_dict.GetCount(); }
  int GetSize() const { return m_dict.GetCount(); }
  BOOL IsEmpty() const { return m_dict.GetCount() == 0; }
  K GetKeyAt(int index) const { return CollFromOrdered<K>(m_dict.GetKeyAt(index)); }
  V GetValueAt(int index) const { return CollFromOrdered<V>(m_dict.GetValueAt(index)); }
  void SetValueAt(int index, V value) { m_dict.SetValueAt(index, CollToOrdered(value)); }

  int FindIndex(K key) const { return m_dict.FindIndex(CollToOrdered(key)); }
  BOOL Lookup(K key, V* pValue = nullptr) const {
    INT_PTR raw = 0;
    if (!m_dict.Lookup(CollToOrdered(key), &raw)) return FALSE;
    if (pValue) *pValue = CollFromOrdered<V>(raw);
    return TRUE;
  }
  BOOL Lookup(K key, V& value) const { return Lookup(key, &value); }
  BOOL Add(K key, V value) { return m_dict.Add(CollToOrdered(key), CollToOrdered(value)); }
  BOOL SetAt(K key, V value) { return m_dict.SetAt(CollToOrdered(key), CollToOrdered(value)); }
  BOOL RemoveKey(K key) { return m_dict.RemoveKey(CollToOrdered(key)); }
  BOOL RemoveAt(int index) { return m_dict.RemoveAt(index); }
  void RemoveAll() { m_dict.RemoveAll(); }

  CPtrToPtrDict& Untyped() { return m_dict; }
  const CPtrToPtrDict& Untyped() const { return m_dict; }

private:
  CPtrToPtrDict m_dict;
};
