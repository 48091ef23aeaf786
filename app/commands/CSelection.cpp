/*
 * Keeps the watchers of a selection and answers questions about tempo, meter/key and marker
 * entries from the time range alone. The public methods for the three maps pass a map number to
 * shared helpers, which fetch the count and tick and compare them with GetFrom and GetThru. Those
 * two are virtual, so a derived class supplies the range.
 */
#include "CSelection.h"

#include <functional>

#include "CMarkerList.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CTempoMap.h"
#include "ISelectionAdviseSink.h"
#include "CTrkEvtSelection.h"

CSelection::CSelection(CSeq* pSeq, ISongDocument* pDoc)
    : CBaseSelection(pDoc), m_pSeq(pSeq), m_pDoc(pDoc), m_bNotifying(FALSE) {}

// If a derived destructor has already called NotifyDestroyed, the list of watchers is empty by now
// and nobody is told twice.
CSelection::~CSelection() { NotifyDestroyed(); }

void CSelection::NotifyDestroyed() {
  m_bNotifying = TRUE;
  // A watcher removes itself through RemoveAdviseSink, which is refused
  // meanwhile: walk a copy.
  CSet<ISelectionAdviseSink*> sinks;
  for (int i = 0; i < m_sinks.GetCount(); i++) sinks.Add(m_sinks.GetAt(i));
  for (int i = 0; i < sinks.GetCount(); i++) sinks.GetAt(i)->OnSelectionDestroyed(this);
  m_bNotifying = FALSE;
  m_sinks.RemoveAll();
}

BOOL CSelection::AddAdviseSink(ISelectionAdviseSink* pSink) {
  // Refused during the farewell round as well, because the list is emptied at its end and a
  // watcher added meanwhile would be lost.
  if (m_bNotifying || !pSink) return FALSE;
  return m_sinks.Add(pSink);
}

BOOL CSelection::RemoveAdviseSink(ISelectionAdviseSink* pSink) {
  if (m_bNotifying) return FALSE;
  return m_sinks.Remove(pSink);
}

void CSelection::SetSampleRangeAndSelect(LONG nFrom, LONG nThru) {
  LONG from = SeqSamplesToTicks(m_pSeq, nFrom);
  LONG thru = SeqSamplesToTicks(m_pSeq, nThru);
  // The end of the sample range is exclusive, that of the tick range inclusive. Samples that
  // convert to ticks 0 and 960 select 0..959; when both ends fall on the same tick, nothing is
  // taken off, so the range does not turn round.
  if (thru > 0 && thru > from) thru--;
  SetTimeRange(from, thru);
}

// ------------------------------------------------------------ time maps

namespace {
// Entries in From..Thru by their tick; the callback's code decides whether
// the same index comes again (an entry was removed) or the walk stops.
BOOL WalkEntries(int nCount, const std::function<LONG(int)>& fnTick, LONG lFrom, LONG lThru,
                 const std::function<int(int)>& fnVisit, const std::function<int()>& fnCount) {
  int i = 0;
  while (i < nCount) {
    LONG t = fnTick(i);
    // An entry outside the range is skipped and does not end the walk, so the entries need not be
    // in tick order.
    if (t < lFrom || t > lThru) {
      i++;
      continue;
    }
    int r = fnVisit(i);
    if (r == FOREACH_STOP) return FALSE;
    // After a removal the next entry has moved to the same index, so i stays and the count is read
    // again. With three entries and index 1 removed, the count becomes 2 and index 1 is visited
    // once more, now holding the former entry 2.
    if (r == FOREACH_REMOVED)
      nCount = fnCount();
    else
      i++;
  }
  return TRUE;
}
}  // namespace

LONG CSelection::EntryTick(int nMap, int nIndex) const {
  switch (nMap) {
    case 0: return m_pSeq->GetTempoMap()->GetEntry(nIndex)->nTick;
    case 1: return m_pSeq->GetMeterKeyMap()->GetEntry(nIndex)->nTick;
    // Markers get their tick from the list's GetTicks instead of a stored field. The index is not
    // checked here; callers compare it with EntryCount first.
    default: return m_pSeq->GetMarkers()->GetTicks(*m_pSeq->GetMarkers()->GetAt(nIndex));
  }
}

int CSelection::EntryCount(int nMap) const {
  // Without a song the count is 0, which keeps the range tests and walks from reaching EntryTick,
  // where m_pSeq is used unchecked.
  if (!m_pSeq) return 0;
  switch (nMap) {
    case 0: return m_pSeq->GetTempoMap()->GetCount();
    case 1: return m_pSeq->GetMeterKeyMap()->GetCount();
    default: return m_pSeq->GetMarkers()->GetCount();
  }
}

BOOL CSelection::IsEntrySelected(int nMap, int nIndex) const {
  if (nIndex < 0 || nIndex >= EntryCount(nMap)) return FALSE;
  LONG t = EntryTick(nMap, nIndex);
  // Both ends belong to the range.
  return t >= GetFrom() && t <= GetThru();
}

BOOL CSelection::AnyEntryInRange(int nMap) const {
  for (int i = 0; i < EntryCount(nMap); i++)
    if (IsEntrySelected(nMap, i)) return TRUE;
  return FALSE;
}

BOOL CSelection::ForEachEntry(int nMap, const std::function<int(int)>& fnVisit) {
  return WalkEntries(
      EntryCount(nMap), [&](int i) { return EntryTick(nMap, i); }, GetFrom(), GetThru(), fnVisit,
      [&] { return EntryCount(nMap); });
}

BOOL CSelection::HasTempoInRange() { return AnyEntryInRange(0); }
BOOL CSelection::IsTempoSelected(int nIndex) { return IsEntrySelected(0, nIndex); }
BOOL CSelection::ForEachTempo(IForEachTempo* p) {
  // The cast is not checked at run time: the walks that call back with a selection require this
  // object to be a CTrkEvtSelection.
  return ForEachEntry(0, [&](int i) { return p->OnTempo(static_cast<CTrkEvtSelection*>(this), i); });
}
BOOL CSelection::HasMeterKeyInRange() { return AnyEntryInRange(1); }
BOOL CSelection::IsMeterKeySelected(int nIndex) { return IsEntrySelected(1, nIndex); }
BOOL CSelection::ForEachMeter(IForEachMeter* p) {
  return ForEachEntry(1, [&](int i) { return p->OnMeter(static_cast<CTrkEvtSelection*>(this), i); });
}
BOOL CSelection::HasMarkerInRange() { return AnyEntryInRange(2); }
BOOL CSelection::IsMarkerSelected(int nIndex) { return IsEntrySelected(2, nIndex); }
BOOL CSelection::ForEachMarker(IForEachMarker* p) {
  return ForEachEntry(2, [&](int i) { return p->OnMarker(static_cast<CTrkEvtSelection*>(this), i); });
}
