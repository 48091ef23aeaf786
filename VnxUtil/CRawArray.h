// A growable block of fixed-size records: the storage under the array, the
// set and the dictionary, and a plain record block for direct users.
//
// Capacity is always 0 or a whole multiple of grow-by and follows the count
// in steps of grow-by both ways, so filling and emptying reallocates once per
// step. Bytes between count and capacity keep stale contents except where the
// block has just grown (those are zero).
#pragma once

#include "win32/Win32Types.h"

class CRawArray {
public:
  CRawArray(UINT cbElement, int nGrowBy = 16, int nInitialCapacity = 0);
  ~CRawArray();
  CRawArray(const CRawArray&) = delete;
  CRawArray& operator=(const CRawArray&) = delete;

  // Makes the count n and the capacity n rounded up to grow-by; n < 1
  // releases the block. FALSE, with nothing changed, when memory runs out.
  BOOL SetSize(int n);
  // Opens n elements at index (not cleared; the caller writes them).
  BOOL InsertSpace(int index, int n);
  // Closes n elements at index and shrinks the count.
  BOOL RemoveSpace(int index, int n);

  int GetSize() const { return m_nCount; }
  int GetCapacity() const { return m_nCapacity; }
  int GetGrowBy() const { return m_nGrowBy; }
  UINT GetElementSize() const { return m_cbElement; }
  BYTE* GetData() const { return m_pData; }
  // The element at index; the index must be below the capacity.
  void* ElementAt(int index) const { return m_pData + (size_t)index * m_cbElement; }

  BYTE* m_pData;
  UINT m_cbElement;
  int m_nCount;
  int m_nCapacity;
  int m_nGrowBy;
};
