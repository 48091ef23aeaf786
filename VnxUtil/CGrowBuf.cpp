#include "CGrowBuf.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

CGrowBuf::CGrowBuf(int cbElement, int nGrowBy, BOOL bShrink)
    : m_pData(nullptr),
      m_nCount(0),
      m_nCapacity(0),
      m_cbElement(cbElement > 0 ? cbElement : 1),
      m_nGrowBy(nGrowBy > 0 ? nGrowBy : 1),
      m_bShrink(bShrink) {}

CGrowBuf::~CGrowBuf() { std::free(m_pData); }

BOOL CGrowBuf::SetSize(int n) {
  if (n < 0) return FALSE;
  const int64_t cap = ((int64_t)m_nGrowBy + n - 1) / m_nGrowBy * m_nGrowBy;
  if (cap > INT32_MAX) return FALSE;
  const int newCap = (int)cap;
  if (n == m_nCount) return TRUE;
  if (newCap != m_nCapacity && (newCap > m_nCapacity || m_bShrink)) {
    if (newCap == 0) {
      std::free(m_pData);
      m_pData = nullptr;
    } else {
      BYTE* p = static_cast<BYTE*>(std::realloc(m_pData, (size_t)newCap * m_cbElement));
      if (!p) return FALSE;
      m_pData = p;
    }
    m_nCapacity = newCap;
  }
  if (n > m_nCount) std::memset(ElementAt(m_nCount), 0, (size_t)(n - m_nCount) * m_cbElement);
  m_nCount = n;
  return TRUE;
}

BOOL CGrowBuf::CopyElements(int nDest, const CGrowBuf& src, int first, int last) {
  if (first == last) return TRUE;
  if (nDest < 0 || first < 0 || last < first || last > src.m_nCount || src.m_cbElement != m_cbElement) return FALSE;
  const int n = last - first;
  if ((int64_t)nDest + n > INT32_MAX) return FALSE;
  if (nDest + n > m_nCount && !SetSize(nDest + n)) return FALSE;
  // Read src's block only now: when src is this buffer the resize may have moved it.
  std::memmove(ElementAt(nDest), src.ElementAt(first), (size_t)n * m_cbElement);
  return TRUE;
}

BOOL CGrowBuf::InsertAt(int index, int n) {
  if (index < 0 || index > m_nCount || n < 0) return FALSE;
  if (n == 0) return TRUE;
  if ((int64_t)m_nCount + n > INT32_MAX) return FALSE;
  const int oldCount = m_nCount;
  if (!SetSize(oldCount + n)) return FALSE;
  std::memmove(ElementAt(index + n), ElementAt(index), (size_t)(oldCount - index) * m_cbElement);
  std::memset(ElementAt(index), 0, (size_t)n * m_cbElement);
  return TRUE;
}

BOOL CGrowBuf::Copy(const CGrowBuf& other) {
  if (&other == this) return TRUE;
  m_bShrink = FALSE;
  if (!SetSize(0)) return FALSE;
  if (other.m_cbElement != m_cbElement) {
    // The kept block was measured in the old element size; it cannot serve
    // elements of another size.
    std::free(m_pData);
    m_pData = nullptr;
    m_nCapacity = 0;
    m_cbElement = other.m_cbElement;
  }
  m_bShrink = other.m_bShrink;
  return CopyElements(0, other, 0, other.m_nCount);
}
