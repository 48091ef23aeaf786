/*
 * Removes the chosen material from the selection's song and, for Cut, copies it out through
 * m_writer. Prepare puts what will change into the snapshot; Body then sets up the writer and runs
 * BodyWork, whose order matters. Events are walked and marked, tracks are copied for Cut, the
 * marks are applied, and then OnStream destroys clips that were wholly selected or became empty.
 * Tempos, meters and markers follow, and CloseHole comes last because it moves what is left.
 */
#include "CCmdCutOrDelete.h"

#include <vector>

#include "CClipboardSeq.h"
#include "CCmdCopy.h"
#include "CCmdSlideOrWipe.h"
#include "CDuperSwapper.h"
#include "CEditCutDlg.h"
#include "CEvent.h"
#include "CMarkerList.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "ScriptForms.h"
#include "MacroRecord.h"
#include "MeasureRounding.h"
#include "SelectionAudio.h"

CCmdCutOrDelete::CCmdCutOrDelete(BOOL bCut) : m_bCut(bCut), m_nHoleFrom(0), m_nHoleLength(0), m_nRemoved(0) {}

BOOL CCmdCutOrDelete::Execute(CTrkEvtSelection* pSel) {
  CCmdCutOrDeleteProps& remembered = Remembered();
  CPropBool* kinds[4] = {&remembered.m_bEvents, &remembered.m_bTempos, &remembered.m_bMeterKeys, &remembered.m_bMarkers};
  BOOL offered[4];
  CCmdCopy::OfferedKinds(pSel, offered);
  // A kind that is not offered for this selection is switched off in the remembered block itself,
  // so it is also off when the next dialog starts.
  for (int i = 0; i < 4; i++)
    if (!offered[i]) kinds[i]->m_bValue = FALSE;
  CEditCutDlg dlg(&remembered, pSel, m_bCut);
  if (dlg.DoModal() != IDOK) return FALSE;
  CopyFrom(remembered);
  // With no kind chosen the command ends here, before a macro line is recorded.
  if (!m_bEvents.m_bValue && !m_bTempos.m_bValue && !m_bMeterKeys.m_bValue && !m_bMarkers.m_bValue) return FALSE;
  CProperty* props[7];
  GetList(props);
  MacroRecordCommandList(pSel->GetSeq(), GetKslName(), props, 7);
  return Do(pSel);
}

KslValue* CCmdCutOrDelete::ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens, char** ppTokens,
                                             KslContext* pCtx) {
  // The short script form has five values and ends with the delete-hole option. The last two
  // properties are set here so that they are defined in that form too.
  m_bSplitAudio.m_bValue = FALSE;
  m_bAlignToMeasures.m_bValue = FALSE;
  CProperty* props[7];
  GetList(props);
  return RunScriptForm(this, props, {5, 7}, pResult, pSel, nTokens, ppTokens, pCtx);
}

BOOL CCmdCutOrDelete::DoForDrag(CTrkEvtSelection* pSel, const CDict<int, int>* pTracks, BOOL bPlaceBySamples) {
  g_DragClips.RemoveAll();
  // The track list is held by pointer, not copied, so it must stay alive while the body runs.
  m_drag.pTracks = pTracks;
  m_drag.bPlaceBySamples = bPlaceBySamples;
  m_drag.bCollect = TRUE;
  m_bForDrag = TRUE;
  return Do(pSel);
}

LONG CCmdCutOrDelete::HoleStart(const CSeq* pSong, LONG lFrom) const {
  return m_bAlignToMeasures.m_bValue ? NearestMeasureStart(pSong->GetMeterKeyMap(), lFrom) : lFrom;
}

BOOL CCmdCutOrDelete::Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) {
  if (m_bForDrag) pSnapshot->m_bNoRemoveHints = TRUE;
  // The body edits these maps in place, so a chosen map that cannot be duplicated stops the
  // command before anything changes.
  if ((m_bMeterKeys.m_bValue && !pSnapshot->DupeMeterKeyMap()) || (m_bTempos.m_bValue && !pSnapshot->DupeTempoMap()) ||
      (m_bMarkers.m_bValue && !pSnapshot->DupeMarkers()))
    return FALSE;
  if (!m_bDeleteHole.m_bValue) return TRUE;
  CSeq* song = pSel->GetSeq();
  const LONG lHole = HoleStart(song, pSel->GetFrom());
  for (int n = 0; n <= 255; n++) {
    if (!pSel->IsTrackSelected(n, FALSE)) continue;
    CTrack* t = song->GetTrack(n);
    if (!t) return FALSE;
    // CloseHole shifts events only in clips the swapper holds. Clips that reach the hole's start
    // are therefore duplicated here with their links, even if none of their events is selected.
    for (int c = 0; c < t->GetClipCount(); c++)
      if (t->GetClip(c)->GetEndTime() >= lHole && !pSnapshot->DupeStreamAndLinks(t->GetClip(c), nullptr)) return FALSE;
  }
  return TRUE;
}

BOOL CCmdCutOrDelete::Body(CTrkEvtSelection* pDupSel) {
  m_bEventsMoved = FALSE;
  m_nRemoved = 0;
  m_nHoleFrom = m_nHoleLength = 0;
  m_whole.RemoveAll();
  m_removals.Clear();
  m_writer.Begin(pDupSel->GetSeq(), pDupSel, m_bCut, m_drag);
  const BOOL bOk = BodyWork(pDupSel);
  // After a failed walk, marks may remain that were not applied; they are dropped, and the writer
  // is finished on both outcomes.
  m_removals.Clear();
  m_writer.Finish(bOk);
  return bOk;
}

BOOL CCmdCutOrDelete::BodyWork(CTrkEvtSelection* pSel) {
  CSeq* song = pSel->GetSeq();
  const LONG lFrom = pSel->GetFrom(), lThru = pSel->GetThru();
  BOOL bTempos = FALSE;
  if (!m_writer.Open(m_bMeterKeys.m_bValue, &bTempos)) return FALSE;
  if (m_bCut) m_writer.m_bCopied = bTempos;
  if (m_bEvents.m_bValue) {
    if (!pSel->ForEachEvent(this, TRUE)) return FALSE;
    // The walk can end with a partly selected clip still open in the writer.
    m_writer.ClosePartial();
    if (m_bCut && !pSel->ForEachTrack(this)) return FALSE;
    // OnStream tests for an event count of 0, so the marked events must be gone before the clip
    // walk starts.
    m_removals.ApplyAll();
    if (!pSel->ForEachStream(this, TRUE)) return FALSE;
  }
  if (m_bTempos.m_bValue) {
    BOOL bTouched = FALSE;
    // The tempo map cuts the whole range in one call, so OnTempo has nothing to do here.
    if (!song->GetTempoMap()->CutRange(nullptr, lFrom, lThru, FALSE, &bTouched)) return FALSE;
    if (m_bCut) g_ClipboardSeq.m_bHasTempos = bTempos;
  }
  if (m_bMeterKeys.m_bValue && !pSel->ForEachMeter(this)) return FALSE;
  if (m_bMarkers.m_bValue && !pSel->ForEachMarker(this)) return FALSE;
  return !m_bDeleteHole.m_bValue || CloseHole(pSel);
}

int CCmdCutOrDelete::OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) {
  CClipboardWriter& w = m_writer;
  // The first selected event of a clip decides how the clip is handled: as a whole, or event by
  // event.
  if (pClip != w.m_pSource) {
    const int r = w.BeginClip(pClip);
    if (r != FOREACH_NEXT) return r;
    if (pSel->IsStreamWhollySelected(pClip, TRUE)) {
      // Cut moves the clip to the clipboard: the copy shares its store.
      if (!w.CopyWholeClip(pClip, TRUE) || !m_whole.Add(pClip)) return FOREACH_STOP;
      return FOREACH_SKIP_CLIP;
    }
    if (!w.OpenPartial()) return FOREACH_STOP;
  }
  CEvent e;
  pClip->GetEvent(e, nIndex);
  int nAt = nIndex;
  if (e.GetType() == CEvent::Audio) {
    LONG lStart = 0;
    pClip->GetEventSpan(nIndex, &lStart, nullptr);
    if (m_bSplitAudio.m_bValue) {
      // Splitting leaves the head at its index and appends the tail, so the tail is found at the
      // last index. For the range 1000 to 2000, a wave event from 800 to 2500 ends up as three
      // pieces, of which the middle one is copied and marked.
      if (SplitAudioEventAt(pClip, nAt, w.m_lFromSample) == 1) {
        // The head stays, out of the selection; the walk goes on with the tail.
        pSel->DeselectEvent(pClip, nAt);
        nAt = pClip->GetEventCount() - 1;
        m_bEventsMoved = TRUE;
      }
      if (SplitAudioEventAt(pClip, nAt, w.m_lThruSample) == 1) m_bEventsMoved = TRUE;
      // The splits may have changed the event, so its start and contents are read again before it
      // is copied.
      pClip->GetEventSpan(nAt, &lStart, nullptr);
      pClip->GetEvent(e, nAt);
      if (!w.AppendWave(e, lStart)) return FOREACH_STOP;
    } else if (m_bCut) {
      // Cut takes only what starts in the range; Delete removes every
      // selected wave event.
      if (lStart < w.m_lFromSample || lStart > w.m_lThruSample) return FOREACH_NEXT;
      if (!w.AppendWave(e, lStart)) return FOREACH_STOP;
    }
  } else if (!w.AppendTicks(e)) {
    return FOREACH_STOP;
  }
  // The removal waits for ApplyAll; taking the event out now would shift the indexes the walk
  // still has to visit.
  if (!m_removals.Mark(pClip, nAt)) return FOREACH_STOP;
  m_nRemoved++;
  return FOREACH_NEXT;
}

int CCmdCutOrDelete::OnTrack(CTrkEvtSelection*, CTrack* pTrack) {
  return m_writer.CopyTrack(pTrack) ? FOREACH_NEXT : FOREACH_STOP;
}

int CCmdCutOrDelete::OnStream(CTrkEvtSelection*, CStream* pClip) {
  if (m_whole.Contains(pClip) || pClip->GetEventCount() == 0) {
    // The pointer leaves the set, and ForgetStream gets it, before Destroy makes it invalid.
    m_whole.Remove(pClip);
    ForgetStream(pClip);
    CStream::Destroy(pClip);
    return FOREACH_REMOVED;
  }
  // Tails of split wave events were appended at the end of the clip, out of time order.
  if (m_bEventsMoved) pClip->SortEvents();
  return FOREACH_NEXT;
}

int CCmdCutOrDelete::OnMeter(CTrkEvtSelection* pSel, int nIndex) {
  CMeterKeyMap* map = pSel->GetSeq()->GetMeterKeyMap();
  if (!m_writer.CopyMeter(*map->GetEntry(nIndex))) return FOREACH_STOP;
  // The entry at index 0 is copied but stays, so the map is not left without its first meter.
  if (nIndex == 0) return FOREACH_NEXT;
  map->RemoveAt(nIndex);
  return FOREACH_REMOVED;
}

int CCmdCutOrDelete::OnMarker(CTrkEvtSelection* pSel, int nIndex) {
  CMarkerList* list = pSel->GetSeq()->GetMarkers();
  const CMarkerEntry m = *list->GetAt(nIndex);
  if (!m_writer.CopyMarker(m, list->GetTicks(m))) return FOREACH_STOP;
  list->RemoveAt(nIndex);
  // Tells the walk that the next marker has moved into this index.
  return FOREACH_REMOVED;
}

BOOL CCmdCutOrDelete::CloseHole(CTrkEvtSelection* pSel) {
  CSeq* song = pSel->GetSeq();
  CMeterKeyMap* mk = song->GetMeterKeyMap();
  const LONG lFrom = pSel->GetFrom(), lThru = pSel->GetThru();
  LONG lStart = lFrom, lEnd = lThru;
  if (m_bAlignToMeasures.m_bValue) {
    lStart = NearestMeasureStart(mk, lFrom);
    LONG lNext = NearestMeasureStart(mk, lThru);
    // With measures of 1920 ticks, From 2000 and Thru 2500 both round to 1920, which would give an
    // empty hole. The end then moves to the next measure, 3840, so the hole is 1920 to 3839 and
    // its length 1920.
    if (lNext <= lStart) lNext = mk->NextMeasure(lStart);
    lEnd = lNext - 1;
  }
  const LONG lLength = lEnd - lStart + 1;
  m_nHoleFrom = lStart;
  m_nHoleLength = lLength;
  if (m_bMeterKeys.m_bValue) {
    // The whole measures of the hole: from the first that starts in it.
    int nFirst = mk->TicksToMeasure(lStart);
    if (mk->MbtToTicks(nFirst, 1, 0) != lStart) nFirst++;
    const int nLast = mk->TicksToMeasure(lEnd);
    // If no measure starts inside the hole, nFirst is greater than nLast and the map is left
    // alone. For a hole from 1000 to 1500 in measures of 1920 ticks, the next measure starts at
    // 1920, past the end.
    if (nFirst <= nLast && !mk->CutRange(nullptr, nFirst, nLast, TRUE, nullptr)) return FALSE;
  }
  if (m_bTempos.m_bValue && !song->GetTempoMap()->CutRange(nullptr, lStart, lEnd, TRUE, nullptr)) return FALSE;
  if (m_bMarkers.m_bValue) {
    CMarkerList* list = song->GetMarkers();
    // Going backwards keeps the lower indexes valid after a removal. With a hole from 1920 to
    // 3839, a marker at 3839 goes and one at 4000 moves to 2080; the list is sorted once
    // afterwards.
    for (int i = list->GetCount() - 1; i >= 0; i--) {
      CMarkerEntry m = *list->GetAt(i);
      const LONG t = list->GetTicks(m);
      if (t >= lStart && t <= lEnd) {
        list->RemoveAt(i);
      } else if (t > lEnd) {
        list->SetTime(m, t - lLength);
        list->SetAt(i, m, FALSE);
      }
    }
    list->Sort();
  }
  if (!m_bEvents.m_bValue || !m_pSwapper) return TRUE;
  std::vector<CStream*> clips;
  for (int i = 0; i < m_pSwapper->m_streams.GetCount(); i++)
    if (CStream* c = m_pSwapper->m_streams.GetValueAt(i)) clips.push_back(c);
  for (CStream* c : clips) {
    // The move below treats the events from nFirst to the end as the later ones, which holds only
    // in a sorted clip.
    if (m_bEventsMoved) c->SortEvents();
    if (c->GetEventCount() == 0 || c->GetEndTime() < lStart) continue;
    const int nFirst = c->FindFirstAtOrAfter(lThru);
    if (nFirst >= c->GetEventCount()) continue;
    LONG lSample = 0;
    c->GetEventSpan(nFirst, &lSample, nullptr);
    const LONG lTime = SeqSamplesToTicks(song, lSample);
    // Material never moves before tick 0: for this clip alone the hole
    // starts at a later measure until its first moved event fits.
    LONG lClipStart = lStart;
    BOOL bSkip = FALSE;
    // Say measures are 480 ticks, the hole is 0 to 1919 and the first later event is at 1750. A
    // move of 1920 would take it below 0, so the start goes to 480, the move becomes 1440 and the
    // event lands at 310. If the start reaches the end of the hole, the clip is not moved.
    while (!bSkip && lTime < lEnd - lClipStart + 1) {
      lClipStart = mk->NextMeasure(lClipStart);
      bSkip = lClipStart >= lEnd;
    }
    if (bSkip) continue;
    const LONG lMove = lEnd - lClipStart + 1;
    // One distance serves the rest of the clip, so the spacing and order of these events stay as
    // they were.
    for (int i = nFirst; i < c->GetEventCount(); i++) {
      CEvent e;
      c->GetEvent(e, i);
      e.SetTime((DWORD)((LONG)e.GetTime() - lMove));
      if (!c->SetEvent(i, e)) return FALSE;
    }
  }
  return TRUE;
}
