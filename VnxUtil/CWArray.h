// A typed growable array over CWPtrArray. Elements can be read and written
// in place (operator[], ElementAt); the array never deletes what they point to.
#pragma once

#include "CWPtrArray.h"
#include "CollectionValue.h"

// Values enter the untyped array through CollToSlot, which copies their bytes into the low end of
// a zeroed INT_PTR, and come back through CollFromSlot. A short of -1 is thus held as 0xFFFF, not
// sign-extended as in the ordered collections.
template <CollectionValue T>
class CWArray : public CCollection {
public:
  explicit CWArray(int nGrowBy = 16, int nInitialCapacity = 0) : m_arr(nGrowBy, nInitialCapacity) {}
  ~CWArray() override {}

  int GetSize() const { return m_arr.GetSize(); }
  int GetCount() const { return m_arr.GetSize(); }
  int GetCapacity() const { return m_arr.GetCapacity(); }
  BOOL IsEmpty() const { return m_arr.GetSize() == 0; }
  // The index must be in range.
  T GetAt(int index) const { return CollFromSlot<T>(m_arr.GetAt(index)); }
  void SetAt(int index, T value) { m_arr.SetAt(index, CollToSlot(value)); }
  // The reference points straight into the array's storage, so it must not be kept across a call
  // that resizes the array or shifts its elements.
  T& ElementAt(int index) { return *static_cast<T*>(m_arr.SlotAt(index)); }
  T& operator[](int index) { return ElementAt(index); }
  T operator[](int index) const { return GetAt(index); }

  BOOL SetSize(int n) { return m_arr.SetSize(n); }
  BOOL SetAtGrow(int index, T value) { return m_arr.SetAtGrow(index, CollToSlot(value)); }
  BOOL InsertAt(int index, T value) { return m_arr.InsertAt(index, CollToSlot(value)); }
  BOOL Add(T value) { return m_arr.InsertAt(-1, CollToSlot(value)); }
  BOOL RemoveAt(int index, int n = 1) { return m_arr.RemoveAt(index, n); }
  void RemoveAll() { m_arr.RemoveAll(); }
  // Whole slots are compared, so floats match by their bits: 0.0f does not find -0.0f.
  BOOL Find(T value, int* pIndex = nullptr) const { return m_arr.Find(CollToSlot(value), pIndex); }
  // index is also where the search starts, so it must be set before the call.
  BOOL Find(T value, int& index) const { return Find(value, &index); }
  BOOL Remove(T value) { return m_arr.Remove(CollToSlot(value)); }

  CWPtrArray& Untyped() { return m_arr; }
  const CWPtrArray& Untyped() const { return m_arr; }

private:
  CWPtrArray m_arr;
};
