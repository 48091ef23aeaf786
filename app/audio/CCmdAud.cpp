/*
 * Runs an audio command as two walks over the duplicate selection. The stream walk swaps each
 * clip's wave events for copies, then the event walk puts the selected ones on a scratch track
 * that is a local of Body, and ApplyToTrack works on that track. The order matters: the collected
 * pointers must be those of the private copies.
 */
#include "CCmdAud.h"

#include "AudError.h"
#include "CAudEvent.h"
#include "CAudFx.h"
#include "CAudTrack.h"
#include "CEvent.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrkEvtSelection.h"
#include "ISongDocument.h"
#include "ReportAudioError.h"

CCmdAud::CCmdAud() : m_pScratch(nullptr), m_bCollectFailed(FALSE) {}

BOOL CCmdAud::GiveClipPrivateWaves(CStream* pClip) {
  const int n = pClip->GetEventCount();
  if (n == 0) {
    pClip->SortEvents();
    return TRUE;
  }
  for (int i = 0; i < n; i++) {
    const CEvent* r = pClip->GetEventRef(i);
    if (!r || r->GetType() != CEvent::Audio || !r->GetAudEvent()) continue;
    // Copying the record (at its absolute time) copies its wave payload;
    // setting it separates the clip's storage from other songs' first.
    CEvent copy;
    pClip->GetEvent(copy, i);
    if (!copy.GetAudEvent() || !pClip->SetEvent(i, copy)) {
      AudFail(E_OUTOFMEMORY);
      return FALSE;
    }
  }
  return TRUE;
}

// The flag lets Body tell a failed copy from a walk that stopped for another reason, so the
// engine's error is shown only for the former.
int CCmdAud::MakeClipPrivate(CTrkEvtSelection*, CStream* pClip) {
  if (GiveClipPrivateWaves(pClip)) return FOREACH_NEXT;
  m_bCollectFailed = TRUE;
  return FOREACH_STOP;
}

CAudEvent* CCmdAud::WaveAt(CStream* pClip, int nIndex, LONG* plStart) {
  LONG end = 0;
  const CEvent* e = pClip->GetEventSpan(nIndex, plStart, &end);
  return e && e->GetType() == CEvent::Audio ? e->GetAudEvent() : nullptr;
}

BOOL CCmdAud::AddAtAnchor(CAudTrack* pTrack, LONG lStart, CAudEvent* pEvent) {
  // A track places a clip by its anchor: the start sample plus anchor and hot spot.
  if (pTrack->Add(lStart + pEvent->GetAnchorPoint() + pEvent->GetHotSpot(), pEvent)) return TRUE;
  AudFail(E_OUTOFMEMORY);
  return FALSE;
}

int CCmdAud::CollectEvent(CTrkEvtSelection*, CStream* pClip, int nIndex) {
  LONG start = 0;
  CAudEvent* a = WaveAt(pClip, nIndex, &start);
  // A payload already in the set is passed over; on the track twice, it would go through the
  // effect twice.
  if (!a || !m_collected.insert(a).second) return FOREACH_NEXT;
  if (!AddAtAnchor(m_pScratch, start, a)) {
    m_bCollectFailed = TRUE;
    return FOREACH_STOP;
  }
  return FOREACH_NEXT;
}

BOOL CCmdAud::BeginScratch(CTrkEvtSelection* pSel, CAudTrack* pTrack) {
  m_collected.clear();
  m_bCollectFailed = FALSE;
  // New wave files go to the live song's audio document (a shadow song has none).
  ISongDocument* doc = pSel->GetDoc();
  CSeq* seq = doc && doc->GetSeq() ? doc->GetSeq() : pSel->GetSeq();
  pTrack->SetDocument(seq ? seq->m_pAudDoc : nullptr);
  m_pScratch = pTrack;
  const BOOL bOk = pSel->ForEachEvent(this, TRUE);
  if (!bOk && m_bCollectFailed) ReportAudioError();
  return bOk;
}

void CCmdAud::EndScratch() {
  if (m_pScratch) {
    m_pScratch->SetDocument(nullptr);
    m_pScratch->RemoveAll();
  }
  m_pScratch = nullptr;
  m_collected.clear();
}

BOOL CCmdAud::Body(CTrkEvtSelection* pDupSel) {
  m_collected.clear();
  m_bCollectFailed = FALSE;
  if (!pDupSel->ForEachStream(this, FALSE)) return m_bCollectFailed ? ReportAudioError() : FALSE;
  CAudTrack track;
  BOOL bOk = BeginScratch(pDupSel, &track);
  if (bOk && track.GetLength() > 0) bOk = ApplyToTrack(pDupSel);
  // Runs after a failure too, because m_pScratch points at the local track and would dangle once
  // Body returns.
  EndScratch();
  return bOk;
}

// The range is the one Prepare stored, so Prepare must have run first.
BOOL CCmdAud::ApplyPerEvent(CAudFx& fx) {
  return fx.Apply(m_pScratch, 1, m_lFrom, m_lThru) ? TRUE : ReportAudioError();
}
