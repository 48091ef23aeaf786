/*
 * Shifts clips, tempos, meter/key changes and markers from a chosen time by one gap. Execute
 * proposes values, shows the dialog and asks about locked markers. Prepare then duplicates into
 * the snapshot the clips and maps that the options name, and Body changes them. Body works out the
 * gap in ticks once, before it touches the tempo and meter maps that GapTicks reads.
 */
#include "CCmdInsertTime.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "CCmdSlideOrWipe.h"
#include "CDuperSwapper.h"
#include "CEvent.h"
#include "CInsertTimeDlg.h"
#include "CMarkerList.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CStream.h"
#include "CString.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "EditCmdsRes.h"

namespace {
// The fallback text is used when the string resource cannot be loaded.
CString Text(UINT id, const char* fallback) {
  CString s;
  if (!s.LoadString(id)) s = fallback;
  return s;
}

// A song without tracks gives FALSE, although the loop finds nothing unselected in it.
BOOL HoldsEveryTrack(CTrkEvtSelection* pSel) {
  CSeq* s = pSel->GetSeq();
  for (int i = 0; i < s->m_Tracks.GetCount(); i++)
    if (!pSel->IsTrackSelected(s->m_Tracks.GetValueAt(i)->m_nNumber, FALSE)) return FALSE;
  return s->m_Tracks.GetCount() > 0;
}

BOOL SelectionIsEmpty(CTrkEvtSelection* pSel) { return pSel->m_tracks.GetCount() == 0 && pSel->IsEventSelectionEmpty(); }
}  // namespace

CCmdInsertTime::CCmdInsertTime() {}

void CCmdInsertTime::Propose(CTrkEvtSelection* pSel, LONG* plTime, int* pnAmount, int* pnUnits) {
  CSeq* song = pSel->GetSeq();
  const LONG from = pSel->GetFrom(), thru = pSel->GetThru();
  // Without a time range the proposal is one measure at the current position.
  if (from == thru) {
    *plTime = song->GetNow();
    *pnAmount = 1;
    *pnUnits = Measures;
    return;
  }
  *plTime = from;
  // Both ends belong to the range, hence the 1: from 1920 to 3839 is 1920 ticks.
  const LONGLONG amount = (LONGLONG)thru - from + 1;
  *pnAmount = (int)amount;
  *pnUnits = Ticks;
  const CMeterKeyMap* mk = song->GetMeterKeyMap();
  const LONG end = (LONG)(from + amount);
  const int m = mk->TicksToMeasure(end);
  // A range ending just before a bar line is offered in measures. In 4/4 with 480 ticks to the
  // quarter, 1920 to 5759 ends at 5760, the start of measure 4; the range starts in measure 2, so
  // the amount is 2.
  if (mk->MbtToTicks(m, 1, 0) == end) {
    *pnAmount = m - mk->TicksToMeasure(from);
    *pnUnits = Measures;
  }
}

BOOL CCmdInsertTime::Execute(CTrkEvtSelection* pSel) {
  // When the gap goes through all tracks, the markers, meters and tempos have to move too, or they
  // would no longer line up with the music.
  if (SelectionIsEmpty(pSel) || HoldsEveryTrack(pSel)) m_bMarkers.m_bValue = m_bMeterKeys.m_bValue = m_bTempos.m_bValue = TRUE;
  LONG t = 0;
  int amount = 0, units = 0;
  Propose(pSel, &t, &amount, &units);
  m_at.m_nValue = t;
  m_amount.m_nValue = amount;
  m_units.m_int.m_nValue = units;
  CInsertTimeDlg dlg(this, pSel->GetSeq());
  if (dlg.DoModal() != IDOK) return FALSE;
  // A Yes from an earlier run must not carry over to this one.
  m_bSlideLocked = FALSE;
  if (m_bMarkers.m_bValue) {
    const CMarkerList* list = pSel->GetSeq()->GetMarkers();
    BOOL bLocked = FALSE;
    for (int i = 0; i < list->GetCount(); i++) {
      const CMarkerEntry& m = *list->GetAt(i);
      const LONG tk = list->GetTicks(m);
      if (m.nTimeBase != CMarkerEntry::Ticks && tk >= pSel->GetFrom() && tk <= pSel->GetThru()) bLocked = TRUE;
    }
    if (bLocked) {
      const int r = AfxMessageBox(Text(IDS_SLIDE_LOCKED_MARKERS, "Slide locked markers too?"),
                                  MB_YESNOCANCEL | MB_ICONWARNING);
      if (r == IDCANCEL) return FALSE;
      // No leaves the locked markers in place and goes on; Cancel has already left before anything
      // changed.
      m_bSlideLocked = r == IDYES;
    }
  }
  return Do(pSel);
}

LONG CCmdInsertTime::GapTicks(const CSeq* song) const {
  const LONG t = m_at.m_nValue;
  const int n = m_amount.m_nValue;
  const CTempoMap* tm = song->GetTempoMap();
  switch (m_units.GetInt()) {
    case Measures: {
      const CMeterKeyMap* mk = song->GetMeterKeyMap();
      int m = 0, b = 0, k = 0;
      // The gap runs to the same beat and tick n measures on, so meter changes on the way count.
      // In 4/4 with 480 ticks to the quarter, 2 measures at 1920 reach 5760, a gap of 3840.
      mk->TicksToMbt(t, &m, &b, &k);
      LONGLONG to = (LONGLONG)m + n;
      // Going back stops at measure 1: from the start of measure 3, -5 measures gives -3840 ticks
      // and not more.
      if (to < 1) to = 1;
      return mk->MbtToTicks((int)std::min<LONGLONG>(to, 0x7FFFFFFF), b, k) - t;
    }
    case Ticks:
      return n;
    case Seconds: {
      int h = 0, mi = 0, s = 0, f = 0;
      // The seconds are added in clock time and converted back through the tempo map, so the gap
      // in ticks depends on the tempos after the time.
      tm->FramesToHmsf(tm->TicksToFrames(t), &h, &mi, &s, &f);
      const LONG lTo = tm->FramesToTicks(tm->HmsfToFrames(h, mi, s + std::abs(n), f, FALSE), CTempoMap::RoundNearest);
      return n < 0 ? t - lTo : lTo - t;
    }
    default: {
      const LONG f0 = tm->TicksToFrames(t);
      const LONG lTo = tm->FramesToTicks(f0 + std::abs(n), CTempoMap::RoundNearest);
      return n < 0 ? t - lTo : lTo - t;
    }
  }
}

// A gap in another unit is rounded up to whole measures, at least 1, because the meter map is
// shifted by measures. In 4/4 with 480 ticks to the quarter, 2000 ticks at 1920 end at 3920,
// inside measure 3, which counts as 2 measures.
int CCmdInsertTime::GapMeasures(const CSeq* song, LONG lGap) const {
  if (m_units.GetInt() == Measures) return m_amount.m_nValue;
  const CMeterKeyMap* mk = song->GetMeterKeyMap();
  const LONG t = m_at.m_nValue;
  const int m0 = mk->TicksToMeasure(t);
  const LONG end = t + lGap;
  int m1 = mk->TicksToMeasure(end);
  if (mk->MbtToTicks(m1, 1, 0) != end) m1++;
  return std::max(m1 - m0, 1);
}

BOOL CCmdInsertTime::Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) {
  m_bAllTracks = SelectionIsEmpty(pSel);
  CSeq* song = pSel->GetSeq();
  if (m_bEvents.m_bValue) {
    for (int i = 0; i < song->m_Tracks.GetCount(); i++) {
      CTrack* t = song->m_Tracks.GetValueAt(i);
      if (!m_bAllTracks && !pSel->IsTrackSelected(t->m_nNumber, FALSE)) continue;
      // A clip that ends by the time has nothing to move and stays out of the snapshot; Body moves
      // just the clips it finds there.
      for (int c = 0; c < t->GetClipCount(); c++)
        if (t->GetClip(c)->GetEndTime() > m_at.m_nValue && !pSnapshot->DupeStreamAndLinks(t->GetClip(c), nullptr))
          return FALSE;
    }
  }
  if ((m_bTempos.m_bValue && !pSnapshot->DupeTempoMap()) || (m_bMeterKeys.m_bValue && !pSnapshot->DupeMeterKeyMap()) ||
      (m_bMarkers.m_bValue && !pSnapshot->DupeMarkers()))
    return FALSE;
  return TRUE;
}

BOOL CCmdInsertTime::MoveClip(CSeq* song, CStream* c) {
  const LONG t = m_at.m_nValue;
  if (c->GetEventCount() == 0) return TRUE;
  if (c->GetStartTime() < t) {
    // The clip spans the time: a wave event sounding there is cut at it.
    const LONG lSample = SeqTicksToSamples(song, t);
    const int nUpTo = c->FindFirstAtOrAfter(t);
    for (int i = 0; i < nUpTo; i++)
      if (SplitAudioEventAt(c, i, lSample) == 1) {
        // The split can leave the events out of time order, which the search below relies on.
        c->SortEvents();
        break;
      }
    // The index is looked up again because a split changes the number of events.
    const int nAt = c->FindFirstAtOrAfter(t);
    if (nAt >= c->GetEventCount()) return TRUE;  // nothing from the time on
    // With nAt at 0 no event lies before the time and the clip moves whole. Otherwise a clip that
    // shares its events is unlinked first, so that taking events out leaves its links unchanged.
    if (nAt > 0) {
      // The part before the time becomes a clip of its own.
      if (c->GetShareCount() > 1 && !c->Unlink()) return FALSE;
      CStream* head = CStream::Create(c->GetTrack(), 0, TRUE);
      if (!head) return FALSE;
      SnapshotStream(head);
      for (int i = 0; i < nAt; i++) {
        CEvent e;
        c->GetEvent(e, i);
        if (!head->InsertEvent(head->GetEventCount(), e)) return FALSE;
      }
      if (!c->RemoveEvents(0, nAt)) return FALSE;
    }
  }
  const LONGLONG lStart = (LONGLONG)c->GetStartTime() + m_lGap;
  // The sum is taken in 64 bits, so a large gap cannot wrap past the test.
  if ((LONGLONG)c->GetLastEventTime() + m_lGap > CEvent::MaxTime) {
    AfxMessageBox("The gap would move events past the latest time a clip can hold.", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  // A negative gap larger than the clip's start stops at 0.
  c->SetStartTime((LONG)std::max<LONGLONG>(lStart, 0));
  return TRUE;
}

BOOL CCmdInsertTime::Body(CTrkEvtSelection* pSel) {
  CSeq* song = pSel->GetSeq();
  const int units = m_units.GetInt();
  if (units != Measures && m_amount.m_nValue < 0) {
    AfxMessageBox(Text(IDS_INVALID_VALUE, "Invalid value."), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  const LONG t = m_at.m_nValue;
  m_lGap = GapTicks(song);
  if (m_lGap == 0) return TRUE;
  if (m_bEvents.m_bValue && m_pSwapper) {
    // The pointers are copied first, so that a head clip added to the list by MoveClip is not
    // moved as well.
    std::vector<CStream*> clips;
    for (int i = 0; i < m_pSwapper->m_streams.GetCount(); i++)
      if (CStream* c = m_pSwapper->m_streams.GetValueAt(i)) clips.push_back(c);
    for (CStream* c : clips)
      if (!MoveClip(song, c)) return FALSE;
  }
  if (m_bTempos.m_bValue) {
    CTempoMap* tm = song->GetTempoMap();
    BOOL bOk;
    if (m_lGap > 0) {
      // A temporary map holding just the tempo in force at the time is pasted over the length of
      // the gap, which therefore keeps that tempo.
      CTempoMap* one = CTempoMap::Create(song);
      bOk = one && one->Reset(CTempoEntry{0, tm->GetTempoAt(t), 0}) && tm->Paste(one, t, 1, m_lGap, TRUE);
      CTempoMap::Destroy(one);
    } else {
      bOk = tm->CutRange(nullptr, t, t - m_lGap - 1, TRUE, nullptr);
    }
    if (!bOk) return FALSE;
  }
  if (m_bMeterKeys.m_bValue) {
    CMeterKeyMap* mk = song->GetMeterKeyMap();
    const int at = mk->TicksToMeasure(t);
    const int n = GapMeasures(song, m_lGap);
    BOOL bOk;
    if (n > 0) {
      CMeterKeyMap* one = CMeterKeyMap::Create(song);
      // The entry in force at the time is renumbered to measure 1, the start of the temporary map,
      // from where n measures are pasted.
      CMeterEntry e = *mk->GetEntry(mk->FindIndexByMeasure(at));
      e.nMeasure = 1;
      bOk = one && one->Reset(e) && mk->Paste(one, at, 1, n, TRUE);
      CMeterKeyMap::Destroy(one);
    } else {
      // Taking out 2 measures at measure 5 cuts measures 3 to 4.
      bOk = mk->CutRange(nullptr, std::max(at + n, 1), at - 1, TRUE, nullptr);
    }
    if (!bOk) return FALSE;
  }
  if (m_bMarkers.m_bValue) {
    CMarkerList* list = song->GetMarkers();
    for (int i = 0; i < list->GetCount(); i++) {
      CMarkerEntry m = *list->GetAt(i);
      const LONG tk = list->GetTicks(m);
      if (tk < t || (m.nTimeBase != CMarkerEntry::Ticks && !m_bSlideLocked)) continue;
      list->SetTime(m, (LONG)std::max<LONGLONG>((LONGLONG)tk + m_lGap, 0));
      list->SetAt(i, m, FALSE);
    }
    // Moved markers can pass locked ones that stayed. Sorting waits until the loop ends, since it
    // would change the indexes being walked.
    list->Sort();
  }
  return TRUE;
}
