/*
 * Tracks which events of which clips are selected, which tracks are marked, and one range held
 * both in ticks and in samples. Each clip has at most one record of selected index ranges, and the
 * selection is advised on that clip for as long as the record is stored. Methods that move the
 * range set one unit and then call the matching Sync method to derive the other. Selecting widens
 * the range, while deselecting narrows it through RecomputeRange. During an undo swap, records
 * pass between the live and the shadow selection, and a dirty flag puts off the recomputation
 * until UpdateRangeIfDirty.
 */
#include "CTrkEvtSelection.h"

#include <functional>
#include <new>
#include <vector>

#include "CDuperSwapper.h"
#include "EventFilter.h"
#include "CEvtSel.h"
#include "CSelectionHolder.h"
#include "CSeq.h"
#include "CTrack.h"
#include "ISongDocument.h"

namespace {
// The empty range is inverted, From at the largest LONG and Thru at the smallest, so the first
// real value compared with either bound replaces it.
constexpr LONG kEmptyFrom = 0x7fffffff;
constexpr LONG kEmptyThru = (LONG)0x80000000;

// The song's end for a whole-song range: end time plus 1, 0 for no events.
LONG SongRangeEnd(CSeq* pSeq) {
  BOOL any = FALSE;
  for (int i = 0; i < pSeq->m_Tracks.GetCount() && !any; i++) {
    CTrack* t = pSeq->m_Tracks.GetValueAt(i);
    for (int c = 0; c < t->GetClipCount() && !any; c++) any = t->GetClip(c)->GetEventCount() > 0;
  }
  return any ? pSeq->GetEndTime() + 1 : 0;
}

// The smallest selected index at or after i; -1 when none.
int NextSelected(const CEvtSel* pRec, int i) {
  const CRangeSet& r = pRec->m_ranges;
  // Ranges are half-open, so one that holds i must end at i + 1 or later. With [3,6) and [9,10), i
  // = 5 gives 5, while i = 6 passes over the first range and gives 9.
  int k = r.FindRangeEndingAtOrAfter(i + 1);
  if (k < 0 || k >= r.GetCount()) return -1;
  return r[k].start > i ? (int)r[k].start : i;
}

BOOL IsAudioAt(CStream* pClip, int i) { return pClip->GetEventRef(i)->GetType() == CEvent::Audio; }
}  // namespace

CTrkEvtSelection::CTrkEvtSelection(CSeq* pSeq, ISongDocument* pDoc)
    : CSelection(pSeq, pDoc), m_nFrom(0), m_nThru(0), m_nFromSample(0), m_nThruSample(0), m_bRangeDirty(FALSE) {
  // The range starts as a point at the song's current time. SelectTrack takes such a point as no
  // range chosen.
  if (pSeq) m_nFrom = m_nThru = pSeq->GetNow();
  SyncSamplesFromTicks();
}

CTrkEvtSelection::~CTrkEvtSelection() {
  while (m_evtSels.GetCount() > 0) DropRecord(m_evtSels.GetCount() - 1);
  NotifyDestroyed();
}

// ------------------------------------------------------------- records

CEvtSel* CTrkEvtSelection::FindEvtSel(CStream* pClip) const {
  CEvtSel* p = nullptr;
  return m_evtSels.Lookup(pClip, &p) ? p : nullptr;
}

// Takes ownership of pRec only when it returns TRUE. After FALSE the clip is not advised and the
// caller must delete the record.
BOOL CTrkEvtSelection::AddRecord(CEvtSel* pRec) {
  CStream* c = pRec->GetClip();
  if (!m_evtSels.SetAt(c, pRec)) return FALSE;
  c->Advise(this);
  return TRUE;
}

void CTrkEvtSelection::DropRecord(int nIndex) {
  // Clip and record are read before RemoveAt, because afterwards the index no longer stands for
  // this entry.
  CStream* c = m_evtSels.GetKeyAt(nIndex);
  CEvtSel* rec = m_evtSels.GetValueAt(nIndex);
  m_evtSels.RemoveAt(nIndex);
  c->Unadvise(this);
  delete rec;
}

// Returns nullptr when the record can't be allocated or stored, so callers either test the result
// or pass it to SelectInRange, which accepts null.
CEvtSel* CTrkEvtSelection::GetOrCreateEvtSel(CStream* pClip) {
  if (CEvtSel* p = FindEvtSel(pClip)) return p;
  CEvtSel* p = new (std::nothrow) CEvtSel(pClip);
  if (p && !AddRecord(p)) {
    delete p;
    return nullptr;
  }
  return p;
}

const CRangeSet& CTrkEvtSelection::GetStreamSelAt(int nIndex) const { return m_evtSels.GetValueAt(nIndex)->m_ranges; }

void CTrkEvtSelection::OnStreamDestroyed(CStream* pClip) {
  CEvtSel* rec = nullptr;
  if (!m_evtSels.Lookup(pClip, &rec)) return;
  // The record is dropped without Unadvise, unlike in DropRecord, because the clip itself is going
  // away. The pointer serves only as a key here.
  m_evtSels.RemoveKey(pClip);
  delete rec;  // the clip no longer tells this selection anything
}

// ---------------------------------------------------------- range rules

void CTrkEvtSelection::SyncSamplesFromTicks() {
  // An inverted range collapses to a point at From.
  if (m_nThru < m_nFrom) m_nThru = m_nFrom;
  m_nFromSample = SeqTicksToSamples(m_pSeq, m_nFrom);
  // Thru is the last tick inside the range, so the sample end is taken from the tick after it:
  // 480..959 ends at the sample of tick 960. A point gets the same sample for both ends.
  m_nThruSample = m_nThru > m_nFrom ? SeqTicksToSamples(m_pSeq, m_nThru + 1) : SeqTicksToSamples(m_pSeq, m_nThru);
}

void CTrkEvtSelection::SyncTicksFromSamples() {
  if (m_nThruSample < m_nFromSample) m_nThruSample = m_nFromSample;
  m_nFrom = SeqSamplesToTicks(m_pSeq, m_nFromSample);
  m_nThru = SeqSamplesToTicks(m_pSeq, m_nThruSample);
  // Undoes the extra tick of SyncSamplesFromTicks: an end that converts to tick 960 gives Thru
  // 959. A range whose ends convert to ticks 480 and 481 becomes 480..480 in ticks but keeps its
  // width in samples.
  if (m_nThru > 0 && m_nThru > m_nFrom) m_nThru--;
}

// Replaces the record's contents with the events that fall in the current range, so both units
// must be in step before the call.
void CTrkEvtSelection::SelectInRange(CEvtSel* pRec) {
  if (!pRec) return;
  CStream* c = pRec->GetClip();
  pRec->m_ranges.RemoveAll();
  // Both ends are inclusive in ticks. Events at 0, 240, 480 and 960 with the range 240..480 give
  // lo = 1 and hi = 3, which selects indices 1 and 2.
  int lo = c->FindFirstAtOrAfter(m_nFrom);
  int hi = c->FindFirstAfter(m_nThru);
  if (hi > lo) pRec->m_ranges.AddRange(lo, hi);
  if (c->GetAudioCount() == 0) return;
  // An audio event that starts before From but sounds into the range.
  for (int i = 0; i < lo; i++) {
    if (!IsAudioAt(c, i)) continue;
    LONG s, e;
    c->GetEventSpan(i, &s, &e);
    // Strict comparisons leave out an event that ends exactly where the range starts.
    if (e > m_nFromSample && s < m_nThruSample) pRec->m_ranges.AddRange(i, i + 1);
  }
}

BOOL CTrkEvtSelection::TrackCounts(int nTrack) { return IsTrackSelected(nTrack, FALSE); }

// --------------------------------------------------------------- queries

BOOL CTrkEvtSelection::IsEventSelectionEmpty() const {
  // Deselecting empties records without removing them, so the number of records says nothing about
  // whether events are selected.
  for (int i = 0; i < m_evtSels.GetCount(); i++)
    if (!m_evtSels.GetValueAt(i)->IsEmpty()) return FALSE;
  return TRUE;
}

// Not a pure query: a number whose track the song no longer has is removed from the marked tracks
// on the way. With bEventsOnly the mark is ignored and only selected events count.
BOOL CTrkEvtSelection::IsTrackSelected(int nTrack, BOOL bEventsOnly) {
  CTrack* t = m_pSeq ? m_pSeq->GetTrack(nTrack) : nullptr;
  if (!t) {
    m_tracks.Remove(nTrack);
    return FALSE;
  }
  if (!bEventsOnly && m_tracks.Contains(nTrack)) return TRUE;
  for (int c = 0; c < t->GetClipCount(); c++) {
    CStream* s = t->GetClip(c);
    CEvtSel* rec = FindEvtSel(s);
    // The clip's own event count is checked too, since a record may still hold indices after the
    // clip has lost its events.
    if (rec && !rec->IsEmpty() && s->GetEventCount() > 0) return TRUE;
  }
  return FALSE;
}

// Unlike the overload with bEventsOnly, this one trusts the mark without looking up the track, and
// leaves the set of marked tracks unchanged.
BOOL CTrkEvtSelection::IsTrackSelected(int nTrack) {
  if (m_tracks.Contains(nTrack)) return TRUE;
  CTrack* t = m_pSeq ? m_pSeq->GetTrack(nTrack) : nullptr;
  for (int c = 0; t && c < t->GetClipCount(); c++) {
    CEvtSel* rec = FindEvtSel(t->GetClip(c));
    if (rec && !rec->IsEmpty()) return TRUE;
  }
  return FALSE;
}

BOOL CTrkEvtSelection::IsAnythingSelected() {
  if (!m_tracks.IsEmpty()) return TRUE;
  for (int i = 0; i < m_evtSels.GetCount(); i++)
    if (m_evtSels.GetKeyAt(i)->GetSeq() == m_pSeq && !m_evtSels.GetValueAt(i)->IsEmpty()) return TRUE;
  return FALSE;
}

BOOL CTrkEvtSelection::IsStreamSelected(CStream* pClip) {
  CEvtSel* rec = FindEvtSel(pClip);
  if (rec && !rec->IsEmpty()) return TRUE;
  CTrack* t = pClip->GetTrack();
  // A clip without selected events still counts when its track is marked and its span touches
  // From..Thru, both ends included. This lets a marked track's empty stretch of a clip be treated
  // as selected.
  return t && m_tracks.Contains(t->m_nNumber) && pClip->GetEndTime() >= m_nFrom && pClip->GetStartTime() <= m_nThru;
}

// The first selected clip in song order sets the group, and any later selected clip not linked to
// it ends the search with FALSE. With nothing selected the result is FALSE as well.
BOOL CTrkEvtSelection::IsOneLinkedGroupSelected() {
  CStream* first = nullptr;
  for (int i = 0; i < m_pSeq->m_Tracks.GetCount(); i++) {
    CTrack* t = m_pSeq->m_Tracks.GetValueAt(i);
    for (int c = 0; c < t->GetClipCount(); c++) {
      CStream* s = t->GetClip(c);
      if (!IsStreamSelected(s)) continue;
      if (!first)
        first = s;
      else if (!s->IsLinkedTo(first))
        return FALSE;
    }
  }
  return first && first->HasLinkedClipInSong();
}

BOOL CTrkEvtSelection::HasLinkedClips() {
  for (int i = 0; i < m_pSeq->m_Tracks.GetCount(); i++) {
    CTrack* t = m_pSeq->m_Tracks.GetValueAt(i);
    for (int c = 0; c < t->GetClipCount(); c++)
      if (IsStreamSelected(t->GetClip(c)) && t->GetClip(c)->HasLinkedClipInSong()) return TRUE;
  }
  return FALSE;
}

BOOL CTrkEvtSelection::IsStreamWhollySelected(CStream* pClip, BOOL bCheckAudio) {
  // With the filter on, a full record doesn't mean that every event takes part, so no clip counts
  // as whole.
  if (IsFilterActive()) return FALSE;
  CEvtSel* rec = FindEvtSel(pClip);
  if (!rec || !rec->IsWhole()) return FALSE;
  if (!bCheckAudio || pClip->GetAudioCount() == 0) return TRUE;
  for (int i = 0; i < pClip->GetEventCount(); i++) {
    if (!IsAudioAt(pClip, i)) continue;
    LONG s, e;
    pClip->GetEventSpan(i, &s, &e);
    // An audio event can be selected while the range covers just part of its sound. Such a clip is
    // not whole.
    if (s < m_nFromSample || e > m_nThruSample) return FALSE;
  }
  return TRUE;
}

// Tests whether the record is a single run that reaches as far as the range does: the events next
// to the run must lie outside From..Thru. With events at 0, 240, 480 and 960, the run [1,3) passes
// for 240..480 but fails for 240..960, because the event at 960 is missing.
BOOL CTrkEvtSelection::IsStreamInRange(CStream* pClip) {
  CEvtSel* rec = FindEvtSel(pClip);
  if (!rec || rec->m_ranges.GetCount() != 1) return FALSE;
  int a = (int)rec->m_ranges[0].start, b = (int)rec->m_ranges[0].end;
  if (a > 0 && pClip->GetEventTime(a - 1) >= m_nFrom) return FALSE;
  if (b < pClip->GetEventCount() && pClip->GetEventTime(b) <= m_nThru) return FALSE;
  return TRUE;
}

// Returns TRUE when the event is selected, meets the sample range and passes an active filter.
// Mode 1 writes the extent in ticks and mode 2 in samples. Other modes leave the pointers
// untouched, which is why FirstSelectingClip may pass null with mode 0.
BOOL CTrkEvtSelection::GetSelectedEventExtent(CStream* pClip, int nIndex, int nMode, LONG* pFrom, LONG* pThru) {
  CEvtSel* rec = FindEvtSel(pClip);
  if (!rec || !rec->Contains(nIndex) || nIndex >= pClip->GetEventCount()) return FALSE;
  LONG s, e;
  const CEvent* ev = pClip->GetEventSpan(nIndex, &s, &e);
  if (e < m_nFromSample || s > m_nThruSample) return FALSE;
  if (IsFilterActive()) {
    CEvent abs;
    pClip->GetEvent(abs, nIndex);
    if (!EventMatchesFilter(0, abs, pClip->GetSeq())) return FALSE;
  }
  if (nMode == 1) {
    LONG t = pClip->GetEventTime(nIndex);
    // The extent is cut to the range: an event at 400 with duration 200 and the range 480..959
    // gives 480..600.
    LONG end = t + ev->GetDuration(m_pSeq);
    *pFrom = t < m_nFrom ? m_nFrom : t;
    *pThru = end > m_nThru ? m_nThru : end;
  } else if (nMode == 2) {
    *pFrom = s < m_nFromSample ? m_nFromSample : s;
    *pThru = e > m_nThruSample ? m_nThruSample : e;
  }
  return TRUE;
}

// ------------------------------------------------------------- selecting

void CTrkEvtSelection::SelectNone() {
  while (m_evtSels.GetCount() > 0) DropRecord(m_evtSels.GetCount() - 1);
  m_tracks.RemoveAll();
  // The range falls back to a point at the current time, as in a new selection.
  m_nFrom = m_nThru = m_pSeq->GetNow();
  SyncSamplesFromTicks();
}

void CTrkEvtSelection::SelectAll() {
  for (int i = 0; i < m_pSeq->m_Tracks.GetCount(); i++) {
    CTrack* t = m_pSeq->m_Tracks.GetValueAt(i);
    for (int c = 0; c < t->GetClipCount(); c++) {
      CStream* s = t->GetClip(c);
      if (CEvtSel* rec = GetOrCreateEvtSel(s)) {
        rec->m_ranges.RemoveAll();
        rec->m_ranges.AddRange(0, s->GetEventCount());
      }
    }
    m_tracks.Add(t->m_nNumber);
  }
  m_nFrom = 0;
  // A song without events gives 0..0, which is a point and not a wide range.
  m_nThru = SongRangeEnd(m_pSeq);
  SyncSamplesFromTicks();
}

void CTrkEvtSelection::SelectTrack(int nTrack, BOOL bSelect) {
  CTrack* t = m_pSeq->GetTrack(nTrack);
  if (!t) return;
  m_tracks.Remove(nTrack);
  // A point range would catch just the events at that one tick, so selecting a track then opens
  // the range to the whole song. An existing wider range is kept.
  if (bSelect && m_nFrom == m_nThru) {
    m_nFrom = 0;
    m_nThru = SongRangeEnd(m_pSeq);
    SyncSamplesFromTicks();
  }
  for (int c = 0; c < t->GetClipCount(); c++) {
    CStream* s = t->GetClip(c);
    // Selecting replaces each clip's record by what the range holds. Deselecting empties the
    // records that exist, creates none and leaves the range as it was.
    if (bSelect)
      SelectInRange(GetOrCreateEvtSel(s));
    else if (CEvtSel* rec = FindEvtSel(s))
      rec->m_ranges.RemoveAll();
  }
  if (bSelect) m_tracks.Add(nTrack);
}

// Changes the range through fnSetRange and selects afresh on the tracks that counted before. The
// callback must leave the tracks in place, since their numbers are looked up again afterwards.
void CTrkEvtSelection::ReselectInRange(const std::function<void()>& fnSetRange) {
  CSet<int> counting;
  for (int i = 0; i < m_pSeq->m_Tracks.GetCount(); i++) {
    CTrack* t = m_pSeq->m_Tracks.GetValueAt(i);
    // This must be read before the range moves and the records are rewritten, because a track may
    // count only through its selected events.
    if (TrackCounts(t->m_nNumber)) counting.Add(t->m_nNumber);
    for (int c = 0; c < t->GetClipCount(); c++) GetOrCreateEvtSel(t->GetClip(c));
  }
  fnSetRange();
  for (int i = 0; i < counting.GetCount(); i++) {
    CTrack* t = m_pSeq->GetTrack(counting.GetAt(i));
    for (int c = 0; c < t->GetClipCount(); c++) SelectInRange(FindEvtSel(t->GetClip(c)));
  }
}

void CTrkEvtSelection::SetTimeRange(LONG nFrom, LONG nThru) {
  ReselectInRange([&] {
    const LONG oldThru = m_nThru, oldThruSample = m_nThruSample;
    m_nFrom = nFrom;
    m_nThru = nThru;
    SyncSamplesFromTicks();
    // When only From moves, the old sample end is put back. It may have been set from samples and
    // lie between two ticks, and recomputing it from ticks would lose that precision.
    if (m_nThru == oldThru) m_nThruSample = oldThruSample;
  });
}

void CTrkEvtSelection::SetSampleRangeAndSelect(LONG nFrom, LONG nThru) {
  ReselectInRange([&] {
    m_nFromSample = nFrom;
    m_nThruSample = nThru;
    SyncTicksFromSamples();
  });
}

// Moves the range and leaves the selected events alone, in contrast to SetSampleRangeAndSelect.
void CTrkEvtSelection::SetSampleRange(LONG nFrom, LONG nThru) {
  m_nFromSample = nFrom;
  m_nThruSample = nThru;
  SyncTicksFromSamples();
}

// The switch is not held in this object but behind the event filter functions, so it isn't part of
// what a clone or snapshot copies.
void CTrkEvtSelection::SetFilterActive(BOOL bOn) { SetEventFilterActive(bOn); }
BOOL CTrkEvtSelection::IsFilterActive() const { return IsEventFilterActive(); }

// Selects all events of the given tracks and nothing else. The range is not adjusted, and numbers
// without a track are skipped.
void CTrkEvtSelection::SelectTrackEvents(const CSet<int>& tracks) {
  DeselectAllEvents();
  m_tracks.RemoveAll();
  for (int i = 0; i < tracks.GetCount(); i++) {
    CTrack* t = m_pSeq->GetTrack(tracks.GetAt(i));
    if (!t) continue;
    for (int c = 0; c < t->GetClipCount(); c++) {
      CStream* s = t->GetClip(c);
      if (CEvtSel* rec = GetOrCreateEvtSel(s)) rec->m_ranges.AddRange(0, s->GetEventCount());
    }
    m_tracks.Add(t->m_nNumber);
  }
}

BOOL CTrkEvtSelection::SelectEvent(CStream* pClip, int nIndex) {
  if (nIndex < 0 || nIndex >= pClip->GetEventCount()) return FALSE;
  // This must be read before the event is added. If the selection was empty, the old range has no
  // meaning and is replaced, otherwise it is widened.
  const BOOL bWasEmpty = IsEventSelectionEmpty();
  CEvtSel* rec = GetOrCreateEvtSel(pClip);
  if (!rec || !rec->m_ranges.AddRange(nIndex, nIndex + 1)) return FALSE;
  // Completing a clip widens the range to the clip's own end, not just to the start of its last
  // event.
  if (rec->IsWhole()) {
    WidenToClip(pClip, bWasEmpty);
  } else if (IsAudioAt(pClip, nIndex)) {
    // Audio is measured in samples, so the sample range is moved first and the ticks follow from
    // it.
    LONG s, e;
    pClip->GetEventSpan(nIndex, &s, &e);
    m_nFromSample = bWasEmpty || s < m_nFromSample ? s : m_nFromSample;
    m_nThruSample = bWasEmpty || e > m_nThruSample ? e : m_nThruSample;
    SyncTicksFromSamples();
  } else {
    LONG t = pClip->GetEventTime(nIndex);
    // From an empty selection, an event at 960 gives 960..960, and adding one at 480 then gives
    // 480..960.
    m_nFrom = bWasEmpty || t < m_nFrom ? t : m_nFrom;
    m_nThru = bWasEmpty || t > m_nThru ? t : m_nThru;
    SyncSamplesFromTicks();
  }
  return TRUE;
}

BOOL CTrkEvtSelection::DeselectEvent(CStream* pClip, int nIndex) {
  CEvtSel* rec = FindEvtSel(pClip);
  if (!rec || nIndex < 0 || nIndex >= pClip->GetEventCount()) return FALSE;
  int first = 0, last = -1;
  // Bounds and wholeness are taken before the removal, as they decide whether the range can
  // shrink.
  const BOOL bHad = rec->GetBounds(&first, &last);
  const BOOL bWhole = rec->IsWhole();
  const BOOL bAudio = IsAudioAt(pClip, nIndex);
  rec->m_ranges.RemoveRange(nIndex, nIndex + 1);
  // Dropping an inner event of a partly selected clip can't move its ends, so the recomputation is
  // skipped. Audio is the exception, because an inner event may sound longer than the last one.
  // The result is TRUE even if the event wasn't selected.
  if (bHad && (bAudio || nIndex == first || nIndex == last || bWhole)) RecomputeRange();
  return TRUE;
}

void CTrkEvtSelection::SelectStream(CStream* pClip) {
  const BOOL bWasEmpty = IsEventSelectionEmpty();
  CEvtSel* rec = GetOrCreateEvtSel(pClip);
  if (!rec) return;
  rec->m_ranges.RemoveAll();
  rec->m_ranges.AddRange(0, pClip->GetEventCount());
  WidenToClip(pClip, bWasEmpty);
}

// Stretches the range over the whole clip, or sets it to the clip's extent when bReplace says that
// nothing was selected before.
void CTrkEvtSelection::WidenToClip(CStream* pClip, BOOL bReplace) {
  if (pClip->GetAudioCount() > 0) {
    LONG lo = kEmptyFrom, hi = kEmptyThru;
    // Each span is examined because events are ordered by start, and an early long one may end
    // after the last.
    for (int i = 0; i < pClip->GetEventCount(); i++) {
      LONG s, e;
      pClip->GetEventSpan(i, &s, &e);
      if (s < lo) lo = s;
      if (e > hi) hi = e;
    }
    m_nFromSample = bReplace || lo < m_nFromSample ? lo : m_nFromSample;
    m_nThruSample = bReplace || hi > m_nThruSample ? hi : m_nThruSample;
    SyncTicksFromSamples();
  } else {
    LONG lo = pClip->GetStartTime(), hi = pClip->GetEndTime();
    m_nFrom = bReplace || lo < m_nFrom ? lo : m_nFrom;
    m_nThru = bReplace || hi > m_nThru ? hi : m_nThru;
    SyncSamplesFromTicks();
  }
}

void CTrkEvtSelection::DeselectStream(CStream* pClip) {
  CEvtSel* rec = FindEvtSel(pClip);
  if (!rec) return;
  // A clip wholly outside the range had no part in its ends, so emptying its record needs no
  // recomputation.
  BOOL bOverlaps = pClip->GetEndTime() >= m_nFrom && pClip->GetStartTime() <= m_nThru;
  rec->m_ranges.RemoveAll();
  if (bOverlaps) RecomputeRange();
}

void CTrkEvtSelection::DeselectAllEvents() {
  // The records stay in place and advised, and the range and the marked tracks are not touched.
  for (int i = 0; i < m_evtSels.GetCount(); i++) m_evtSels.GetValueAt(i)->m_ranges.RemoveAll();
}

void CTrkEvtSelection::SelectLinkedClips() {
  CStream* first = nullptr;
  for (int i = 0; i < m_evtSels.GetCount() && !first; i++)
    if (IsStreamSelected(m_evtSels.GetKeyAt(i))) first = m_evtSels.GetKeyAt(i);
  if (!first || !first->HasLinkedClipInSong()) return;
  for (int i = 0; i < m_pSeq->m_Tracks.GetCount(); i++) {
    CTrack* t = m_pSeq->m_Tracks.GetValueAt(i);
    for (int c = 0; c < t->GetClipCount(); c++) {
      CStream* s = t->GetClip(c);
      // Clips that already count as selected are skipped, so a partial selection in a linked clip
      // is not overwritten by a whole one.
      if (s != first && s->IsLinkedTo(first) && !IsStreamSelected(s)) SelectStream(s);
    }
  }
}

// Works in both directions on the tracks that count: selected events that fail the filter are
// dropped, and unselected ones that pass are added if they lie in the range. It does nothing while
// no event is selected.
void CTrkEvtSelection::ApplyEventFilter() {
  if (IsEventSelectionEmpty()) return;
  for (int i = 0; i < m_pSeq->m_Tracks.GetCount(); i++) {
    CTrack* t = m_pSeq->m_Tracks.GetValueAt(i);
    if (!TrackCounts(t->m_nNumber)) continue;
    for (int c = 0; c < t->GetClipCount(); c++) {
      CStream* s = t->GetClip(c);
      CEvtSel* rec = GetOrCreateEvtSel(s);
      if (!rec) continue;
      const int lo = s->FindFirstAtOrAfter(m_nFrom), hi = s->FindFirstAfter(m_nThru);
      // The loop goes by event index and not by range, so editing the ranges inside it does not
      // disturb the walk.
      for (int k = 0; k < s->GetEventCount(); k++) {
        CEvent e;
        s->GetEvent(e, k);
        BOOL pass = EventMatchesFilter(0, e, s->GetSeq());
        if (rec->Contains(k) && !pass)
          rec->m_ranges.RemoveRange(k, k + 1);
        else if (!rec->Contains(k) && pass && k >= lo && k < hi)
          rec->m_ranges.AddRange(k, k + 1);
      }
    }
  }
}

// Only narrows the selection, unlike ApplyEventFilter, and then announces the change to the views
// with no sender to leave out.
void CTrkEvtSelection::SelectByFilter() {
  for (int i = 0; i < m_evtSels.GetCount(); i++) {
    CStream* s = m_evtSels.GetKeyAt(i);
    CEvtSel* rec = m_evtSels.GetValueAt(i);
    // The next index is searched afresh from k + 1 each time, so removing k may split or delete a
    // range without upsetting the loop.
    for (int k = NextSelected(rec, 0); k >= 0; k = NextSelected(rec, k + 1)) {
      CEvent e;
      s->GetEvent(e, k);
      if (!EventMatchesFilter(0, e, s->GetSeq())) rec->m_ranges.RemoveRange(k, k + 1);
    }
  }
  if (m_pDoc) m_pDoc->GetSelectionHolder().NotifyRangeChanged(nullptr);
}

void CTrkEvtSelection::RescaleTimes(int nOld, int nNew) {
  // Also keeps the divisions below from dividing by zero.
  if (nOld <= 0) return;
  // The product needs 64 bits: tick 5000000 times 960 is 4800000000, too large for a LONG. Going
  // from 480 to 960, tick 240 becomes 480.
  m_nFrom = (LONG)((LONGLONG)m_nFrom * nNew / nOld);
  m_nThru = (LONG)((LONGLONG)m_nThru * nNew / nOld);
  SyncSamplesFromTicks();
}

// Settles the recomputation that OnStreamSwapped put off, so that many swapped clips cost one
// pass.
void CTrkEvtSelection::UpdateRangeIfDirty() {
  if (!m_bRangeDirty) return;
  RecomputeRange();
  m_bRangeDirty = FALSE;
}

// Gives the sample extent of one record's selected events, or FALSE when there are none within the
// clip's present events.
BOOL CTrkEvtSelection::SelectedExtent(CEvtSel* pRec, LONG* pStart, LONG* pEnd) {
  CStream* c = pRec->GetClip();
  int first, last;
  if (!pRec->GetBounds(&first, &last) || first >= c->GetEventCount()) return FALSE;
  // The record may reach past the clip's last event, so the last index is cut back before it is
  // used.
  if (last >= c->GetEventCount()) last = c->GetEventCount() - 1;
  if (c->GetAudioCount() == 0) {
    LONG t2 = pRec->IsWhole() ? c->GetEndTime() : c->GetEventTime(last);
    *pStart = SeqTicksToSamples(m_pSeq, c->GetEventTime(first));
    *pEnd = SeqTicksToSamples(m_pSeq, t2);
    return TRUE;
  }
  LONG lo = kEmptyFrom, hi = kEmptyThru;
  for (int i = NextSelected(pRec, 0); i >= 0 && i < c->GetEventCount(); i = NextSelected(pRec, i + 1)) {
    LONG s, e;
    if (IsAudioAt(c, i)) {
      c->GetEventSpan(i, &s, &e);
    } else {
      // An event other than audio counts as a point at its start when it shares a clip with audio.
      s = e = SeqTicksToSamples(m_pSeq, c->GetEventTime(i));
    }
    if (s < lo) lo = s;
    if (e > hi) hi = e;
  }
  *pStart = lo;
  *pEnd = hi;
  return lo <= hi;
}

// Shrinks the range to the selected events and unmarks tracks left without any. The result is TRUE
// only when no extent was found, in which case the range stays. An active filter leaves everything
// as it is.
BOOL CTrkEvtSelection::RecomputeRange() {
  if (IsFilterActive()) return FALSE;
  LONG lo = kEmptyFrom, hi = kEmptyThru;
  BOOL any = FALSE;
  for (int i = 0; i < m_evtSels.GetCount(); i++) {
    CEvtSel* rec = m_evtSels.GetValueAt(i);
    if (rec->GetClip()->GetSeq() != m_pSeq) continue;
    LONG s, e;
    if (!SelectedExtent(rec, &s, &e)) continue;
    any = TRUE;
    if (s < lo) lo = s;
    if (e > hi) hi = e;
  }
  if (!any) return TRUE;
  // The ends move inwards only. With the range 0..1000 and selected events spanning 200..1400,
  // From becomes 200 and Thru stays 1000.
  if (lo > m_nFromSample) m_nFromSample = lo;
  if (hi < m_nThruSample) m_nThruSample = hi;
  SyncTicksFromSamples();
  // A track whose clips hold no selected event no longer counts as selected.
  for (int i = m_tracks.GetCount() - 1; i >= 0; i--) {
    // The walk runs backwards because entries are removed on the way. A marked track without clips
    // keeps its mark, since it has no events to lose.
    CTrack* t = m_pSeq->GetTrack(m_tracks.GetAt(i));
    if (!t || t->GetClipCount() == 0) continue;
    if (!IsTrackSelected(t->m_nNumber, TRUE)) m_tracks.Remove(t->m_nNumber);
  }
  return FALSE;
}

// Widens the range to take in the record's events and reports whether any of the four bounds
// changed. bWasEmpty must describe the selection before the record received its events.
BOOL CTrkEvtSelection::ExtendRangeToEvents(CEvtSel* pRec, BOOL bWasEmpty) {
  CStream* c = pRec->GetClip();
  int first, last;
  if (!pRec->GetBounds(&first, &last) || first >= c->GetEventCount()) return FALSE;
  if (last >= c->GetEventCount()) last = c->GetEventCount() - 1;
  const LONG f = m_nFrom, t = m_nThru, fs = m_nFromSample, ts = m_nThruSample;
  if (bWasEmpty) {
    // The inverted range makes the first event set both ends, and it also satisfies the last
    // condition of the audio test below.
    m_nFrom = m_nFromSample = kEmptyFrom;
    m_nThru = m_nThruSample = kEmptyThru;
  }
  if (c->GetAudioCount() == 0) {
    LONG t1 = c->GetEventTime(first);
    LONG t2 = pRec->IsWhole() ? c->GetEndTime() : c->GetEventTime(last);
    if (t1 < m_nFrom) m_nFrom = t1;
    if (t2 > m_nThru) m_nThru = t2;
    SyncSamplesFromTicks();
  } else {
    for (int i = NextSelected(pRec, 0); i >= 0 && i < c->GetEventCount(); i = NextSelected(pRec, i + 1)) {
      LONG s, e;
      if (IsAudioAt(c, i)) {
        // An audio event widens only when it lies wholly outside the range;
        // one that straddles an end is already in it.
        c->GetEventSpan(i, &s, &e);
        // With the range 1000..2000, an event at 1500..2500 is passed over, while one at
        // 2000..3000 moves the end to 3000.
        if (!(e <= m_nFromSample || s >= m_nThruSample || m_nFromSample > m_nThruSample)) continue;
      } else {
        s = e = SeqTicksToSamples(m_pSeq, c->GetEventTime(i));
      }
      if (s < m_nFromSample) m_nFromSample = s;
      if (e > m_nThruSample) m_nThruSample = e;
    }
    SyncTicksFromSamples();
  }
  return f != m_nFrom || t != m_nThru || fs != m_nFromSample || ts != m_nThruSample;
}

// ------------------------------------------------------------ iterations

BOOL CTrkEvtSelection::ForEachTrack(IForEachTrack* p) {
  // The numbers are gathered before the first call, so p may change the selection while the walk
  // goes on. Marked tracks and tracks with selected events are merged, and each is visited once.
  CSet<int> numbers;
  for (int i = 0; i < m_tracks.GetCount(); i++) numbers.Add(m_tracks.GetAt(i));
  for (int i = 0; i < m_evtSels.GetCount(); i++) {
    CStream* s = m_evtSels.GetKeyAt(i);
    if (!m_evtSels.GetValueAt(i)->IsEmpty() && s->GetSeq() == m_pSeq && s->GetTrack())
      numbers.Add(s->GetTrack()->m_nNumber);
  }
  for (int i = numbers.GetCount() - 1; i >= 0; i--) {
    CTrack* t = m_pSeq->GetTrack(numbers.GetAt(i));
    // A track that vanished during the walk ends it with the same result as a stop.
    if (!t) return FALSE;
    if (p->OnTrack(this, t) == FOREACH_STOP) return FALSE;
  }
  return TRUE;
}

BOOL CTrkEvtSelection::ForEachStream(IForEachStream* p, BOOL bPerClip) {
  // The walk uses a copy of the keys, because a callback may add or drop records.
  std::vector<CStream*> clips;
  for (int i = 0; i < m_evtSels.GetCount(); i++) clips.push_back(m_evtSels.GetKeyAt(i));
  CSet<void*> stores;
  for (CStream* c : clips) {
    // The record is looked up before the clip is used. A clip destroyed by an earlier callback has
    // lost its record in OnStreamDestroyed and is skipped here without being touched.
    CEvtSel* rec = FindEvtSel(c);
    // A clip without events is still visited if it has a record, since it has nothing that could
    // be selected.
    if (!rec || (c->GetEventCount() > 0 && rec->IsEmpty())) continue;
    if (!bPerClip) {
      // Linked clips share one store, so without bPerClip only the first of them with a record
      // that qualifies is passed on.
      if (stores.Contains(c->GetImp())) continue;
      stores.Add(c->GetImp());
    }
    if (p->OnStream(this, c) == FOREACH_STOP) return FALSE;
  }
  return TRUE;
}

CStream* CTrkEvtSelection::FirstSelectingClip(CStream* pClip, int nIndex) {
  for (int i = 0; i < m_pSeq->m_Tracks.GetCount(); i++) {
    CTrack* t = m_pSeq->m_Tracks.GetValueAt(i);
    for (int c = 0; c < t->GetClipCount(); c++) {
      CStream* s = t->GetClip(c);
      if (s->IsLinkedTo(pClip) && GetSelectedEventExtent(s, nIndex, 0, nullptr, nullptr)) return s;
    }
  }
  return nullptr;
}

BOOL CTrkEvtSelection::ForEachEvent(IForEachEvent* p, BOOL bPerClip) {
  std::vector<CStream*> clips;
  for (int i = 0; i < m_evtSels.GetCount(); i++) clips.push_back(m_evtSels.GetKeyAt(i));
  CSet<void*> stores;
  for (CStream* c : clips) {
    CEvtSel* rec = FindEvtSel(c);
    if (!rec) continue;
    // Sorting waits until the walk of this clip ends, because reordering events in the middle
    // would change the indices still to come.
    BOOL bSort = FALSE;
    if (!bPerClip) {
      if (stores.Contains(c->GetImp())) continue;
      stores.Add(c->GetImp());
      if (c->GetSeq() == m_pSeq && c->HasLinkedClipInSong()) {
        // One store under several clips: each event once, with the first
        // clip that selects it.
        int i = 0;
        while (i < c->GetEventCount()) {
          // The owner is looked up for each event, as different linked clips may select different
          // events. The lookup also applies the range and the filter.
          CStream* owner = FirstSelectingClip(c, i);
          if (!owner) {
            i++;
            continue;
          }
          int r = p->OnEvent(this, owner, i);
          if (r == FOREACH_STOP) {
            // Stopping early must still restore the order, because events handled before may have
            // been moved.
            if (bSort) c->SortEvents();
            return FALSE;
          }
          if (r == FOREACH_SKIP_CLIP) break;
          if (r == FOREACH_REMOVED || r == FOREACH_CHANGED) bSort = TRUE;
          // After a removal the following event has slid into index i, so the index stays: with
          // event 4 removed, the former 5 is now 4.
          if (r != FOREACH_REMOVED) i++;
        }
        if (bSort) c->SortEvents();
        continue;
      }
    }
    const BOOL bFilter = IsFilterActive();
    for (int i = NextSelected(rec, 0); i >= 0 && i < c->GetEventCount();) {
      if (bFilter) {
        CEvent e;
        c->GetEvent(e, i);
        if (!EventMatchesFilter(0, e, c->GetSeq())) {
          i = NextSelected(rec, i + 1);
          continue;
        }
      }
      int r = p->OnEvent(this, c, i);
      if (r == FOREACH_STOP) {
        if (bSort) c->SortEvents();
        return FALSE;
      }
      if (r == FOREACH_SKIP_CLIP) break;
      if (r == FOREACH_REMOVED || r == FOREACH_CHANGED) bSort = TRUE;
      // The same rule applies to selected indices: after a removal the search resumes at i itself,
      // otherwise at i + 1.
      i = NextSelected(rec, r == FOREACH_REMOVED ? i : i + 1);
    }
    if (bSort) c->SortEvents();
  }
  return TRUE;
}

// -------------------------------------------------------------- snapshot

CSelection* CTrkEvtSelection::CloneForSong(CSeq* pSeq) {
  CTrkEvtSelection* p = new (std::nothrow) CTrkEvtSelection(pSeq, m_pDoc);
  if (!p) return nullptr;
  BOOL ok = TRUE;
  for (int i = 0; ok && i < m_tracks.GetCount(); i++) ok = p->m_tracks.Add(m_tracks.GetAt(i));
  for (int i = 0; ok && i < m_evtSels.GetCount(); i++) {
    CEvtSel* rec = m_evtSels.GetValueAt(i)->Clone();
    ok = rec && p->AddRecord(rec);
    // A record that AddRecord refused still belongs to this method. Those already stored are freed
    // by the clone's destructor.
    if (!ok) delete rec;
  }
  if (!ok) {
    delete p;
    return nullptr;
  }
  // Both units are copied as they stand, since deriving one from the other could shift a bound
  // through rounding.
  p->m_nFrom = m_nFrom;
  p->m_nThru = m_nThru;
  p->m_nFromSample = m_nFromSample;
  p->m_nThruSample = m_nThruSample;
  p->m_bRangeDirty = m_bRangeDirty;
  return p;
}

// Builds a shadow song with copies of the marked tracks and selected clips, and a second selection
// over those copies. It is all or nothing: on failure both outputs stay null and what was built is
// released.
BOOL CTrkEvtSelection::CreateUndoSnapshot(CDuperSwapper** ppSnapshot, CTrkEvtSelection** ppDup) {
  *ppSnapshot = nullptr;
  *ppDup = nullptr;
  CDuperSwapper* s = CDuperSwapper::Create(m_pSeq, this);
  if (!s) return FALSE;
  CTrkEvtSelection* d = new (std::nothrow) CTrkEvtSelection(s->GetShadowSeq(), m_pDoc);
  BOOL ok = d != nullptr;
  for (int i = 0; ok && i < m_tracks.GetCount(); i++)
    ok = d->m_tracks.Add(m_tracks.GetAt(i)) && s->DupeTrack(m_tracks.GetAt(i), nullptr);
  for (int i = 0; ok && i < m_evtSels.GetCount(); i++) {
    CEvtSel* rec = m_evtSels.GetValueAt(i);
    if (rec->IsEmpty()) continue;
    CStream* copy = nullptr;
    // The new record must refer to the copied clip and not the live one, so the ranges are
    // transferred to a record made for the copy.
    ok = s->DupeStreamAndLinks(m_evtSels.GetKeyAt(i), &copy) && copy;
    CEvtSel* dup = ok ? new (std::nothrow) CEvtSel(copy) : nullptr;
    ok = dup && dup->CopyRanges(rec->m_ranges) && d->AddRecord(dup);
    // AddRecord comes last in the chain, so a failure anywhere in it means that dup was not handed
    // over.
    if (!ok) delete dup;
  }
  if (ok) {
    d->m_nFrom = m_nFrom;
    d->m_nThru = m_nThru;
    d->m_nFromSample = m_nFromSample;
    d->m_nThruSample = m_nThruSample;
    ok = s->DupeMeterKeyMap() && s->DupeTempoMap() && s->DupeMarkers();
  }
  if (!ok) {
    // The selection goes before the swapper, because its destructor still calls Unadvise on the
    // copied clips.
    delete d;
    CDuperSwapper::Destroy(s);
    return FALSE;
  }
  *ppSnapshot = s;
  *ppDup = d;
  return TRUE;
}

void CTrkEvtSelection::ReplaceStream(CStream* pClip, CStream* pOther) {
  CEvtSel* rec = FindEvtSel(pClip);
  if (!rec || pClip == pOther) return;
  // The key is removed without DropRecord, which would delete the record that is about to move.
  m_evtSels.RemoveKey(pClip);
  pClip->Unadvise(this);
  if (FindEvtSel(pOther)) DropRecord(m_evtSels.FindIndex(pOther));
  // The clip must be changed before AddRecord, which takes both the key and the clip to advise
  // from the record. A record that pOther already had was dropped above.
  rec->SetClip(pOther);
  if (!AddRecord(rec)) delete rec;
}

void CTrkEvtSelection::OnStreamSwapped(CSelection* pShadowSel, CStream* pLive, CStream* pCopy, BOOL bFirst) {
  CTrkEvtSelection* sh = static_cast<CTrkEvtSelection*>(pShadowSel);
  if (pCopy) {
    CEvtSel* a = FindEvtSel(pLive);
    CEvtSel* b = sh->FindEvtSel(pCopy);
    // The records may lie the other way round, with the copy on this side and the live clip in the
    // shadow, so the opposite pairing is tried as well.
    if (!a || !b) {
      a = FindEvtSel(pCopy);
      b = sh->FindEvtSel(pLive);
    }
    if (!a || !b) return;
    // Both states are read before the ranges change places, since ExtendRangeToEvents needs to
    // know whether each side was empty.
    const BOOL aWasEmpty = IsEventSelectionEmpty(), bWasEmpty = sh->IsEventSelectionEmpty();
    a->SwapRanges(b);
    if (bFirst) {
      if (ExtendRangeToEvents(a, aWasEmpty)) m_bRangeDirty = TRUE;
      if (sh->ExtendRangeToEvents(b, bWasEmpty)) sh->m_bRangeDirty = TRUE;
    }
    return;
  }
  CEvtSel* mine = FindEvtSel(pLive);
  CEvtSel* theirs = sh->FindEvtSel(pLive);
  // Without a copy the clip belongs to one side, so its record moves to the other. If both sides
  // or neither have one, there is nothing to move.
  if ((mine != nullptr) == (theirs != nullptr)) return;
  CTrkEvtSelection* from = mine ? this : sh;
  CTrkEvtSelection* to = mine ? sh : this;
  CEvtSel* rec = mine ? mine : theirs;
  const BOOL bToWasEmpty = to->IsEventSelectionEmpty();
  // The clone is stored in the target before the source record is dropped, so a failed allocation
  // leaves the source selection intact.
  CEvtSel* moved = rec->Clone();
  if (!moved || !to->AddRecord(moved)) {
    delete moved;
    return;
  }
  const BOOL bOverlaps = pLive->GetEndTime() >= from->m_nFrom && pLive->GetStartTime() <= from->m_nThru;
  from->DropRecord(from->m_evtSels.FindIndex(pLive));
  if (bFirst) {
    // The side that loses the clip may have to shrink, but only if the clip touched its range.
    // This is just flagged here and carried out by UpdateRangeIfDirty.
    if (bOverlaps) from->m_bRangeDirty = TRUE;
    if (to->ExtendRangeToEvents(moved, bToWasEmpty)) to->m_bRangeDirty = TRUE;
  }
}

// Exchanges all four bounds as they are, without converting between units. The dirty flags stay
// with their own selections.
void CTrkEvtSelection::SwapRange(CSelection* pOther) {
  CTrkEvtSelection* o = static_cast<CTrkEvtSelection*>(pOther);
  std::swap(m_nFrom, o->m_nFrom);
  std::swap(m_nThru, o->m_nThru);
  std::swap(m_nFromSample, o->m_nFromSample);
  std::swap(m_nThruSample, o->m_nThruSample);
}

// ---------------------------------------------------- document's hints

void CTrkEvtSelection::OnTrackRemoved(int nTrack) {
  m_tracks.Remove(nTrack);
  // DropRecord removes the entry at i, and going backwards keeps the indices still to visit valid.
  for (int i = m_evtSels.GetCount() - 1; i >= 0; i--) {
    CStream* s = m_evtSels.GetKeyAt(i);
    if (s->GetSeq() == m_pSeq && s->GetTrack() && s->GetTrack()->m_nNumber == nTrack) DropRecord(i);
  }
  RecomputeRange();
}

void CTrkEvtSelection::OnTracksShifted(int nFirst, int nShift) {
  // The moved numbers go into a second set, because shifting in place could merge entries: {3,4}
  // shifted by 1 from track 3 must give {4,5}, yet 3 would first land on 4. Event records are
  // keyed by clip and need no change.
  CSet<int> moved;
  for (int i = 0; i < m_tracks.GetCount(); i++) {
    int n = m_tracks.GetAt(i);
    moved.Add(n >= nFirst ? n + nShift : n);
  }
  m_tracks.RemoveAll();
  for (int i = 0; i < moved.GetCount(); i++) m_tracks.Add(moved.GetAt(i));
}

void CTrkEvtSelection::OnTracksRenumbered(const int* pTable) {
  CSet<int> mapped;
  for (int i = 0; i < m_tracks.GetCount(); i++) {
    int n = m_tracks.GetAt(i);
    // The table is read for numbers 0 to 255, and others are kept. A second set is needed here
    // too, as a table that swaps 1 and 2 would otherwise merge them.
    mapped.Add(n >= 0 && n < 256 ? pTable[n] : n);
  }
  m_tracks.RemoveAll();
  for (int i = 0; i < mapped.GetCount(); i++) m_tracks.Add(mapped.GetAt(i));
}
