// An unordered growable array of pointer-sized values; duplicates allowed.
// Frees only its own storage, never what the values point to.
#pragma once

#include <cstring>

#include "CCollection.h"
#include "CRawArray.h"

class CWPtrArray : public CCollection {
public:
  explicit CWPtrArray(int nGrowBy = 16, int nInitialCapacity = 0);
  ~CWPtrArray() override;

  int GetSize() const { return m_arr.GetSize(); }
  int GetCount() const { return m_arr.GetSize(); }
  int GetCapacity() const { return m_arr.GetCapacity(); }
  // The index must be in range. Elements are read and written through
  // memcpy so that typed references handed out by CWArray<T> never alias an
  // INT_PTR lvalue; inline, as the song's walks read them by the million.
  INT_PTR GetAt(int index) const {
    INT_PTR v;
    std::memcpy(&v, m_arr.ElementAt(index), sizeof v);
    return v;
  }
  void SetAt(int index, INT_PTR value) { std::memcpy(m_arr.ElementAt(index), &value, sizeof value); }
  // The slot of an element, for typed in-place access; the index must be in range.
  void* SlotAt(int index) const { return m_arr.ElementAt(index); }

  BOOL SetSize(int n) { return m_arr.SetSize(n); }
  // Grows the array to index + 1 when needed, then stores the value.
  BOOL SetAtGrow(int index, INT_PTR value);
  // index -1 (or the count) appends; otherwise opens one element at index.
  BOOL InsertAt(int index, INT_PTR value);
  BOOL Add(INT_PTR value) { return InsertAt(-1, value); }
  BOOL RemoveAt(int index, int n = 1) { return m_arr.RemoveSpace(index, n); }
  void RemoveAll() { m_arr.SetSize(0); }
  // Linear search from *pIndex (0 when null) onward; TRUE and the index of
  // the first equal element.
  BOOL Find(INT_PTR value, int* pIndex = nullptr) const;
  // Removes the first equal element; FALSE when absent.
  BOOL Remove(INT_PTR value);

  CRawArray& Raw() { return m_arr; }
  const CRawArray& Raw() const { return m_arr; }

private:
  CRawArray m_arr;
};
