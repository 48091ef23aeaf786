/*
 * Finds the tempo, meter and marker entries that lie in a selection's time range, and tells
 * watchers when the selection goes away. For each kind, the Has and ForEach methods rest on the Is
 * method, which takes both ends of the range as inside. A missing sequence or map counts as having
 * no entries. The walks read the count anew at each step, because a callback may remove the entry
 * it is given.
 */
#include "CSelection.h"

#include "CMarkerList.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CTempoMap.h"
#include "ISelectionAdviseSink.h"
#include "CTrkEvtSelection.h"

CSelection::CSelection(CSeq* pSeq, ISongDocument* pDoc)
    : CBaseSelection(pDoc), m_pSeq(pSeq), m_pDoc(pDoc), m_bNotifying(FALSE) {}

CSelection::~CSelection() { NotifyDestroyed(); }

void CSelection::NotifyDestroyed() {
  m_bNotifying = TRUE;
  // A watcher removes itself through RemoveAdviseSink, which is refused
  // meanwhile: walk a copy.
  CSet<ISelectionAdviseSink*> sinks;
  for (int i = 0; i < m_sinks.GetCount(); i++) sinks.Add(m_sinks.GetAt(i));
  // Each watcher must stay alive until its own call, since it cannot leave the list during the
  // walk.
  for (int i = 0; i < sinks.GetCount(); i++) sinks.GetAt(i)->OnSelectionDestroyed(this);
  m_bNotifying = FALSE;
  // With the list empty, a second call, such as the destructor's after an earlier one, notifies
  // nobody.
  m_sinks.RemoveAll();
}

BOOL CSelection::AddAdviseSink(ISelectionAdviseSink* pSink) {
  // A watcher added during the walk would be missing from the copy and then dropped by RemoveAll
  // without ever being told.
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
  // The end sample is exclusive but the tick range includes its end: ticks 0 and 1920 select 0 to
  // 1919. If both ends fall on the same tick, it stays, so the range does not turn backwards.
  if (thru > 0 && thru > from) thru--;
  SetTimeRange(from, thru);
}

// ------------------------------------------------------------ time maps

BOOL CSelection::HasTempoInRange() {
  CTempoMap* m = m_pSeq ? m_pSeq->GetTempoMap() : nullptr;
  for (int i = 0; m && i < m->GetCount(); i++)
    if (IsTempoSelected(i)) return TRUE;
  return FALSE;
}

BOOL CSelection::IsTempoSelected(int nIndex) {
  CTempoMap* m = m_pSeq ? m_pSeq->GetTempoMap() : nullptr;
  if (!m || nIndex < 0 || nIndex >= m->GetCount()) return FALSE;
  LONG t = m->GetEntry(nIndex)->nTick;
  return t >= GetFrom() && t <= GetThru();
}

BOOL CSelection::ForEachTempo(IForEachTempo* p) {
  CTempoMap* m = m_pSeq ? m_pSeq->GetTempoMap() : nullptr;
  int i = 0;
  while (m && i < m->GetCount()) {
    if (!IsTempoSelected(i)) {
      // Stopping here relies on the map being in tick order. With a range of 480 to 960 and
      // entries at 0, 480 and 1920, the first is skipped, the second is passed on and the third
      // ends the walk.
      if (m->GetEntry(i)->nTick > GetThru()) break;
      i++;
      continue;
    }
    // The cast is unchecked, so the walk may only run on an object that really is a
    // CTrkEvtSelection.
    int r = p->OnTempo(static_cast<CTrkEvtSelection*>(this), i);
    if (r == FOREACH_STOP) return FALSE;
    if (r != FOREACH_REMOVED) i++;
  }
  return TRUE;
}

BOOL CSelection::HasMeterKeyInRange() {
  CMeterKeyMap* m = m_pSeq ? m_pSeq->GetMeterKeyMap() : nullptr;
  for (int i = 0; m && i < m->GetCount(); i++)
    if (IsMeterKeySelected(i)) return TRUE;
  return FALSE;
}

BOOL CSelection::IsMeterKeySelected(int nIndex) {
  CMeterKeyMap* m = m_pSeq ? m_pSeq->GetMeterKeyMap() : nullptr;
  if (!m || nIndex < 0 || nIndex >= m->GetCount()) return FALSE;
  LONG t = m->GetEntry(nIndex)->nTick;
  return t >= GetFrom() && t <= GetThru();
}

BOOL CSelection::ForEachMeter(IForEachMeter* p) {
  CMeterKeyMap* m = m_pSeq ? m_pSeq->GetMeterKeyMap() : nullptr;
  int i = 0;
  while (m && i < m->GetCount()) {
    if (!IsMeterKeySelected(i)) {
      if (m->GetEntry(i)->nTick > GetThru()) break;
      i++;
      continue;
    }
    int r = p->OnMeter(static_cast<CTrkEvtSelection*>(this), i);
    if (r == FOREACH_STOP) return FALSE;
    // After a removal the next entry has moved into this slot: with entry 1 gone, the old entry 2
    // is now 1, and advancing would skip it.
    if (r != FOREACH_REMOVED) i++;
  }
  return TRUE;
}

BOOL CSelection::HasMarkerInRange() {
  CMarkerList* m = m_pSeq ? m_pSeq->GetMarkers() : nullptr;
  for (int i = 0; m && i < m->GetCount(); i++)
    if (IsMarkerSelected(i)) return TRUE;
  return FALSE;
}

BOOL CSelection::IsMarkerSelected(int nIndex) {
  CMarkerList* m = m_pSeq ? m_pSeq->GetMarkers() : nullptr;
  if (!m || nIndex < 0 || nIndex >= m->GetCount()) return FALSE;
  LONG t = m->GetTicks(*m->GetAt(nIndex));
  return t >= GetFrom() && t <= GetThru();
}

BOOL CSelection::ForEachMarker(IForEachMarker* p) {
  CMarkerList* m = m_pSeq ? m_pSeq->GetMarkers() : nullptr;
  int i = 0;
  while (m && i < m->GetCount()) {
    // Unlike the tempo and meter walks, this one goes on past the end of the range, so it does not
    // depend on the markers' order.
    if (!IsMarkerSelected(i)) {
      i++;
      continue;
    }
    int r = p->OnMarker(static_cast<CTrkEvtSelection*>(this), i);
    if (r == FOREACH_STOP) return FALSE;
    if (r != FOREACH_REMOVED) i++;
  }
  // Also reached when nothing was selected; FALSE means only that the callback stopped the walk.
  return TRUE;
}
