// The event selection of one clip: a set of selected record indexes in the
// clip's time-ordered store, as half-open ranges. The record watches the
// clip's store so that the same events stay selected while records are
// inserted, removed and exchanged (sorting).
#pragma once

#include "CRangeSet.h"
#include "CStream.h"

class CEvtSel : public IStreamEventsAdviseSink {
 public:
  explicit CEvtSel(CStream* pClip);
  virtual ~CEvtSel();
  CEvtSel(const CEvtSel&) = delete;
  CEvtSel& operator=(const CEvtSel&) = delete;

  // A new record for the same clip with a copy of the ranges; null when
  // memory fails.
  virtual CEvtSel* Clone() const;

  void OnEventsInserted(CStream* pClip, int nIndex, int nCount) override;
  void OnEventsRemoved(CStream* pClip, int nIndex, int nCount) override;
  void OnEventsExchanged(CStream* pClip, int nIndexA, int nIndexB) override;

  CStream* GetClip() const { return m_pClip; }
  // Watches another clip (the ranges stay).
  void SetClip(CStream* pClip);
  BOOL IsEmpty() const { return m_ranges.GetCount() == 0; }
  BOOL IsWhole() const;
  BOOL Contains(int nIndex) const { return m_ranges.Contains(nIndex); }
  // First and last selected index; FALSE when none.
  BOOL GetBounds(int* pFirst, int* pLast) const;
  // Exchanges the ranges with another record (each keeps its clip).
  void SwapRanges(CEvtSel* pOther);
  BOOL CopyRanges(const CRangeSet& src) { return m_ranges.Copy(src); }

  CStream* m_pClip;
  CRangeSet m_ranges;
};
