#include "CRawArray.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

CRawArray::CRawArray(UINT cbElement, int nGrowBy, int nInitialCapacity)
    : m_pData(nullptr), m_cbElement(cbElement), m_nCount(0), m_nCapacity(0), m_nGrowBy(nGrowBy > 0 ? nGrowBy : 1) {
  // Reserve (and zero) the initial capacity in advance; the array starts empty.
  SetSize(nInitialCapacity);
  m_nCount = 0;
}

CRawArray::~CRawArray() { SetSize(0); }

BOOL CRawArray::SetSize(int n) {
  if (n < 1) {
    std::free(m_pData);
    m_pData = nullptr;
    m_nCapacity = 0;
    m_nCount = 0;
    return TRUE;
  }
  const int64_t cap = ((int64_t)m_nGrowBy + n - 1) / m_nGrowBy * m_nGrowBy;
  if (cap > INT32_MAX) return FALSE;
  const int newCap = (int)cap;
  if (newCap != m_nCapacity) {
    const size_t bytes = (size_t)newCap * m_cbElement;
    BYTE* p = static_cast<BYTE*>(std::realloc(m_pData, bytes ? bytes : 1));
    if (!p) return FALSE;
    if (newCap > m_nCapacity)
      std::memset(p + (size_t)m_nCapacity * m_cbElement, 0, (size_t)(newCap - m_nCapacity) * m_cbElement);
    m_pData = p;
    m_nCapacity = newCap;
  }
  m_nCount = n;
  return TRUE;
}

BOOL CRawArray::InsertSpace(int index, int n) {
  if (index < 0 || index > m_nCount || n < 0) return FALSE;
  if (n == 0) return TRUE;
  if ((int64_t)m_nCount + n > INT32_MAX) return FALSE;
  const int oldCount = m_nCount;
  if (!SetSize(oldCount + n)) return FALSE;
  std::memmove(m_pData + (size_t)(index + n) * m_cbElement, m_pData + (size_t)index * m_cbElement,
               (size_t)(oldCount - index) * m_cbElement);
  return TRUE;
}

BOOL CRawArray::RemoveSpace(int index, int n) {
  if (index < 0 || index >= m_nCount || n < 0 || (int64_t)index + n > m_nCount) return FALSE;
  if (n == 0) return TRUE;
  std::memmove(m_pData + (size_t)index * m_cbElement, m_pData + (size_t)(index + n) * m_cbElement,
               (size_t)(m_nCount - index - n) * m_cbElement);
  // The tail has moved already; if the smaller block cannot be had, the larger
  // one serves (a shrinking step is never worth losing the removal).
  if (!SetSize(m_nCount - n)) m_nCount -= n;
  return TRUE;
}
