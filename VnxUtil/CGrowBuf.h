// A growable array of fixed-size elements whose resizing operations are
// virtual, so that derived classes share one storage engine and may take
// over resizing (every internal resize goes through SetSize).
//
// Unlike CRawArray, every element that becomes part of the count is zero,
// and a buffer without the shrink flag keeps its largest capacity.
#pragma once

#include "win32/Win32Types.h"

class CGrowBuf {
public:
  CGrowBuf(int cbElement, int nGrowBy, BOOL bShrink);
  virtual ~CGrowBuf();
  CGrowBuf(const CGrowBuf&) = delete;
  CGrowBuf& operator=(const CGrowBuf&) = delete;

  // Copies source elements [first, last) to nDest, growing this buffer when
  // they reach past its count. A memory move: source and destination may be
  // the same buffer and overlap.
  virtual BOOL CopyElements(int nDest, const CGrowBuf& src, int first, int last);
  // Count n; capacity n rounded up to grow-by (never smaller without the
  // shrink flag); new elements zero. FALSE, with nothing changed, when
  // memory runs out or n is negative.
  virtual BOOL SetSize(int n);
  // Opens n zeroed elements at index.
  virtual BOOL InsertAt(int index, int n);

  // Makes this buffer a copy of another; grow-by stays this buffer's own.
  BOOL Copy(const CGrowBuf& other);

  int GetCount() const { return m_nCount; }
  int GetCapacity() const { return m_nCapacity; }
  int GetElementSize() const { return m_cbElement; }
  BYTE* GetData() const { return m_pData; }
  void* ElementAt(int index) const { return m_pData + (size_t)index * m_cbElement; }

  // Read directly by owners, as the elements are.
  BYTE* m_pData;
  int m_nCount;
  int m_nCapacity;
  int m_cbElement;
  int m_nGrowBy;
  BOOL m_bShrink;
};
