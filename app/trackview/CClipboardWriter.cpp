/*
 * Copies selected parts of a song into the global clipboard song, with times shifted so that the
 * selection's start becomes zero. Begin stores the range and resets the run's state, and Open then
 * makes the song and its tempos. For a source clip, BeginClip comes first, followed by either
 * CopyWholeClip or OpenPartial and the Append calls. Finish closes the last partial clip and keeps
 * or empties the result. m_bCopied gathers whether anything arrived, and m_pPartial is the clip
 * the Append calls write to.
 */
#include "CClipboardWriter.h"

#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "CAudEvent.h"
#include "CClipboardSeq.h"
#include "CEvent.h"
#include "CMarkerList.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "IForEach.h"

CSet<CStream*> g_DragClips;

BOOL CClipboardWriter::OutOfMemory() {
  AfxMessageBox("Out of memory.", MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

CSeq* CClipboardWriter::ClipSeq() const { return g_ClipboardSeq.m_pSeq; }

void CClipboardWriter::Begin(CSeq* pSong, const CTrkEvtSelection* pSel, BOOL bActive, const DragSettings& drag) {
  m_pSong = pSong;
  m_bActive = bActive;
  m_drag = drag;
  m_lFrom = pSel->GetFrom();
  m_lThru = pSel->GetThru();
  m_lFromSample = pSel->GetFromSample();
  m_lThruSample = pSel->GetThruSample();
  m_bCopied = FALSE;
  m_pSource = m_pPartial = nullptr;
  const CMeterKeyMap* mk = pSong->GetMeterKeyMap();
  m_nFromMeasure = mk->TicksToMeasure(m_lFrom);
  m_nThruMeasure = mk->TicksToMeasure(m_lThru);
  // A range inside one measure would count as zero measures. From and Thru both in measure 5
  // become 5 and 6, so Open stores a count of 1.
  if (m_nThruMeasure == m_nFromMeasure) m_nThruMeasure = m_nFromMeasure + 1;
}

BOOL CClipboardWriter::Open(BOOL bMeasures, BOOL* pbTempos) {
  *pbTempos = FALSE;
  // An inactive run leaves here before Clear, so a delete keeps what the clipboard held.
  if (!m_bActive) return TRUE;
  g_ClipboardSeq.Clear();
  if (!g_ClipboardSeq.Create(m_pSong)) return FALSE;
  g_ClipboardSeq.m_nMeasures = bMeasures ? m_nThruMeasure - m_nFromMeasure : 0;
  // Both ends belong to the range: 0 to 1919 is 1920 ticks long.
  g_ClipboardSeq.m_nLength = m_lThru - m_lFrom + 1;
  // The tempo in force at From lands at tick 0; a change exactly at From
  // takes its place. The clipboard's sample times then match the song's
  // less From's, which is how wave events are placed on it.
  if (!m_pSong->GetTempoMap()->CopyRange(ClipSeq()->GetTempoMap(), m_lFrom, m_lThru, pbTempos)) {
    g_ClipboardSeq.Clear();
    return OutOfMemory();
  }
  return TRUE;
}

CTrack* CClipboardWriter::ClipTrack(int nNumber) { return ClipSeq() ? ClipSeq()->GetTrack(nNumber) : nullptr; }

BOOL CClipboardWriter::CopyTrack(const CTrack* pTrack) {
  // Clips of one track share a clipboard track, so a track number already there counts as done.
  if (!m_bActive || ClipTrack(pTrack->m_nNumber)) return TRUE;
  if (m_drag.pTracks && !m_drag.pTracks->Lookup(pTrack->m_nNumber)) return TRUE;  // not part of the drag
  if (!const_cast<CTrack*>(pTrack)->Clone(ClipSeq(), 0, 1)) return OutOfMemory();
  return TRUE;
}

int CClipboardWriter::BeginClip(CStream* pClip) {
  ClosePartial();
  m_pSource = pClip;
  const int nTrack = pClip->GetTrack() ? pClip->GetTrack()->m_nNumber : 0;
  // The filter comes before the test of m_bActive, so an inactive run skips the same clips as an
  // active one.
  if (m_drag.pTracks && !m_drag.pTracks->Lookup(nTrack)) return FOREACH_SKIP_CLIP;
  // The track must exist before the clip is copied: CopyWholeClip and OpenPartial look it up by
  // number and fail without it.
  if (m_bActive && pClip->GetTrack() && !CopyTrack(pClip->GetTrack())) return FOREACH_STOP;
  return FOREACH_NEXT;
}

BOOL CClipboardWriter::CopyWholeClip(CStream* pClip, BOOL bLinked) {
  if (!m_bActive) return TRUE;
  CTrack* t = ClipTrack(pClip->GetTrack()->m_nNumber);
  CStream* copy = t ? pClip->Clone(t, bLinked ? CStream::CloneLinked : CStream::CloneCopy) : nullptr;
  if (!copy) return OutOfMemory();
  LONG lFirstSample = 0;
  if (copy->GetAudioCount() > 0 && m_drag.bPlaceBySamples && pClip->GetEventCount() > 0) {
    pClip->GetEventSpan(0, &lFirstSample, nullptr);
    // With From at sample 44100, a first event at 50000 lands at 5900. One before From is held at
    // 0.
    const LONG s = lFirstSample - m_lFromSample;
    copy->SetStartSampleTime(s < 0 ? 0 : s);
  } else {
    const LONG s = pClip->GetStartTime() - m_lFrom;
    copy->SetStartTime(s < 0 ? 0 : s);
  }
  if (m_drag.bCollect) g_DragClips.Add(copy);
  m_bCopied = TRUE;
  return TRUE;
}

BOOL CClipboardWriter::OpenPartial() {
  if (!m_bActive) return TRUE;
  CTrack* t = ClipTrack(m_pSource->GetTrack()->m_nNumber);
  m_pPartial = t ? CStream::Create(t, 0, TRUE) : nullptr;
  if (!m_pPartial) return OutOfMemory();
  return TRUE;
}

void CClipboardWriter::ClosePartial() {
  if (m_pPartial) {
    // The Append methods insert at the end whatever the event's time, so the order is put right
    // once, here.
    m_pPartial->SortEvents();
    // A clip that received nothing (every event was left off) goes.
    if (m_pPartial->GetEventCount() == 0) CStream::Destroy(m_pPartial);
  }
  m_pPartial = nullptr;
}

BOOL CClipboardWriter::AppendTicks(CEvent& e) {
  if (!m_bActive) return TRUE;
  // With From at 960, an event at 1200 goes to 240. The caller's own event is changed, not a copy.
  const LONG t = (LONG)e.GetTime() - m_lFrom;
  e.SetTime((DWORD)(t < 0 ? 0 : t));
  if (!m_pPartial || !m_pPartial->InsertEvent(m_pPartial->GetEventCount(), e)) return OutOfMemory();
  m_bCopied = TRUE;
  return TRUE;
}

BOOL CClipboardWriter::AppendWave(CEvent& e, LONG lStartSample) {
  if (!m_bActive) return TRUE;
  const LONG s = lStartSample - m_lFromSample;
  e.SetSampleStartTime(ClipSeq(), s < 0 ? 0 : s, FALSE);
  if (!m_pPartial || !m_pPartial->InsertEvent(m_pPartial->GetEventCount(), e)) return OutOfMemory();
  m_bCopied = TRUE;
  return TRUE;
}

BOOL CClipboardWriter::TrimWave(CEvent& e, LONG lStart, LONG lFromSample, LONG lThruSample, LONG* plStart) {
  CAudEvent* a = e.GetAudEvent();
  if (!a) return FALSE;
  // Start 100, length 500 and range 200 to 400: the front cut removes 0 to 100 and the start
  // becomes 200. The length is then read again, and the tail is cut from offset 200.
  if (lStart < lFromSample) {
    if (!a->Delete(0, lFromSample - lStart)) return FALSE;
    lStart = lFromSample;
  }
  if (lStart + a->GetDuration() > lThruSample && !a->Delete(lThruSample - lStart, a->GetDuration())) return FALSE;
  *plStart = lStart;
  return TRUE;
}

BOOL CClipboardWriter::CopyMeter(const CMeterEntry& entry) {
  if (!m_bActive) return TRUE;
  CMeterEntry e = entry;
  // Measures count from 1: with From in measure 5, an entry at 5 goes to 1 and one at 7 to 3.
  e.nMeasure = entry.nMeasure + 1 - m_nFromMeasure;
  if (e.nMeasure < 1 || !ClipSeq()->GetMeterKeyMap()->Insert(e)) return OutOfMemory();
  g_ClipboardSeq.m_bHasMeters = TRUE;
  m_bCopied = TRUE;
  return TRUE;
}

BOOL CClipboardWriter::CopyMarker(const CMarkerEntry& entry, LONG lTicks) {
  if (!m_bActive) return TRUE;
  CMarkerEntry e = entry;
  CMarkerList* list = ClipSeq()->GetMarkers();
  list->SetTime(e, lTicks - m_lFrom);
  if (!list->Add(e)) return OutOfMemory();
  m_bCopied = TRUE;
  return TRUE;
}

void CClipboardWriter::Finish(BOOL bOk) {
  // The partial clip lives in the clipboard song, so it is dealt with before Clear can empty that
  // song.
  ClosePartial();
  if (!m_bActive) return;
  if (bOk && m_bCopied)
    g_ClipboardSeq.NoteChanged();
  else
    g_ClipboardSeq.Clear();
}
