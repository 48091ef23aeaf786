/*
 * Keeps the selected event indexes of a clip in step with its store. A record registers with its
 * clip on construction and leaves it on destruction or in SetClip, so the clip must still exist at
 * that point. In between, the clip's callbacks shift m_ranges.
 */
#include "CEvtSel.h"

#include <new>
#include <utility>

CEvtSel::CEvtSel(CStream* pClip) : m_pClip(pClip) {
  if (m_pClip) m_pClip->AdviseEvents(this);
}

CEvtSel::~CEvtSel() {
  if (m_pClip) m_pClip->UnadviseEvents(this);
}

CEvtSel* CEvtSel::Clone() const {
  CEvtSel* p = new (std::nothrow) CEvtSel(m_pClip);
  if (p && !p->m_ranges.Copy(m_ranges)) {
    delete p;
    return nullptr;
  }
  return p;
}

void CEvtSel::SetClip(CStream* pClip) {
  if (pClip == m_pClip) return;
  if (m_pClip) m_pClip->UnadviseEvents(this);
  m_pClip = pClip;
  if (m_pClip) m_pClip->AdviseEvents(this);
}

void CEvtSel::OnEventsInserted(CStream*, int nIndex, int nCount) {
  if (nCount > 0) m_ranges.InsertGap(nIndex, nCount);
}

void CEvtSel::OnEventsRemoved(CStream*, int nIndex, int nCount) {
  // DeleteGap takes the count as a negative number: three removed records pass -3.
  if (nCount > 0) m_ranges.DeleteGap(nIndex, -nCount);
}

void CEvtSel::OnEventsExchanged(CStream*, int a, int b) {
  BOOL ina = m_ranges.Contains(a), inb = m_ranges.Contains(b);
  // If both or neither are selected, the set of indexes is unchanged by the exchange.
  if (ina == inb) return;
  if (ina) {
    m_ranges.RemoveRange(a, a + 1);
    m_ranges.AddRange(b, b + 1);
  } else {
    m_ranges.RemoveRange(b, b + 1);
    m_ranges.AddRange(a, a + 1);
  }
}

BOOL CEvtSel::IsWhole() const {
  int n = m_pClip ? m_pClip->GetEventCount() : 0;
  return n > 0 && m_ranges.GetCount() == 1 && m_ranges[0].start == 0 && m_ranges[0].end == n;
}

BOOL CEvtSel::GetBounds(int* pFirst, int* pLast) const {
  // The range ends are exclusive, so a last range of 4 to 7 gives 6 as the last index.
  int n = m_ranges.GetCount();
  if (n == 0) return FALSE;
  *pFirst = (int)m_ranges[0].start;
  *pLast = (int)m_ranges[n - 1].end - 1;
  return TRUE;
}

// Only the storage pointers, counts and capacities change hands, so nothing is allocated and the
// exchange cannot fail.
void CEvtSel::SwapRanges(CEvtSel* pOther) {
  CRangeSet& a = m_ranges;
  CRangeSet& b = pOther->m_ranges;
  std::swap(a.m_pData, b.m_pData);
  std::swap(a.m_nCount, b.m_nCount);
  std::swap(a.m_nCapacity, b.m_nCapacity);
}
