// A typed doubly linked list over CWPtrList, with its cursor: sequential
// access by index, forward or backward, costs one step per element.
#pragma once

#include "CWPtrList.h"
#include "CollectionValue.h"

template <CollectionValue T>
class CWList : public CCollection {
public:
  CWList() = default;
  ~CWList() override {}

  int GetCount() const { return m_list.GetCount(); }
  BOOL IsEmpty() const { return m_list.IsEmpty(); }
  // T{} (0, null) when the index is out of range.
  T GetAt(int index) { return CollFromSlot<T>(m_list.GetAt(index)); }
  // Out of range: a dummy slot that belongs to no list.
  T& ElementAt(int index) { return *static_cast<T*>(m_list.SlotAt(index)); }
  T& operator[](int index) { return ElementAt(index); }

  BOOL InsertAt(int index, T value) { return m_list.InsertAt(index, CollToSlot(value)); }
  BOOL AddTail(T value) { return m_list.InsertAt(-1, CollToSlot(value)); }
  BOOL RemoveAt(int index) { return m_list.RemoveAt(index); }
  BOOL Find(T value, int* pIndex = nullptr) { return m_list.Find(CollToSlot(value), pIndex); }
  BOOL Find(T value, int& index) { return Find(value, &index); }
  BOOL Remove(T value) { return m_list.Remove(CollToSlot(value)); }
  void RemoveAll() { m_list.RemoveAll(); }

  CWPtrList& Untyped() { return m_list; }

private:
  CWPtrList m_list;
};
