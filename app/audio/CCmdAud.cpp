#include "CCmdAud.h"

#include <new>

#include "AudError.h"
#include "CAudFx.h"
#include "CAudEvent.h"
#include "CAudTrack.h"
#include "CEvent.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrkEvtSelection.h"
#include "ISongDocument.h"
#include "ReportAudioError.h"

CCmdAud::CCmdAud()
    : m_nGatherStart(0), m_nGatherEnd(0), m_nGathered(0), m_pGather(nullptr), m_bGatherFailed(FALSE) {}

int CCmdAud::OnEvent(CTrkEvtSelection*, CStream* pClip, int nIndex) {
  const CEvent* r = pClip->GetEventRef(nIndex);
  if (!r || r->GetType() != CEvent::Audio || !r->GetAudEvent()) return FOREACH_NEXT;
  // The effects rewrite the clip objects in place: the copy must not share
  // them with the live song, or undo would find the processed audio too.
  pClip->UnshareWithOtherSongs();
  LONG start = 0, end = 0;
  const CEvent* e = pClip->GetEventSpan(nIndex, &start, &end);
  CAudEvent* a = e ? e->GetAudEvent() : nullptr;
  if (!a || !m_gathered.insert(a).second) return FOREACH_NEXT;
  // A track places a clip by its anchor: the start sample plus anchor and hot spot.
  if (!m_pGather->Add(start + a->GetAnchorPoint() + a->GetHotSpot(), a)) {
    m_bGatherFailed = TRUE;
    return FOREACH_STOP;
  }
  if (m_nGathered == 0 || start < m_nGatherStart) m_nGatherStart = start;
  if (m_nGathered == 0 || end > m_nGatherEnd) m_nGatherEnd = end;
  m_nGathered++;
  return FOREACH_NEXT;
}

BOOL CCmdAud::Body(CTrkEvtSelection* pDupSel) {
  m_nGathered = 0;
  m_nGatherStart = m_nGatherEnd = 0;
  m_gathered.clear();
  m_bGatherFailed = FALSE;
  // New wave files go to the live song's audio document (a shadow song has none).
  ISongDocument* doc = pDupSel->GetDoc();
  CSeq* seq = doc ? doc->GetSeq() : pDupSel->GetSeq();
  CAudTrack track;
  track.SetDocument(seq ? seq->m_pAudDoc : nullptr);
  m_pGather = &track;
  BOOL bOk = pDupSel->ForEachEvent(this, TRUE);
  m_pGather = nullptr;
  if (m_bGatherFailed) AudFail(E_OUTOFMEMORY);
  if (bOk && track.GetLength() > 0 && m_nGatherEnd > m_nGatherStart)
    bOk = Process(&track, m_nGatherStart, m_nGatherEnd);
  else
    bOk = FALSE;
  track.RemoveAll();
  m_gathered.clear();
  return bOk;
}

BOOL CCmdAud::ApplyFx(CAudFx& fx, CAudTrack* pTrack, int bPerEvent, LONG lStart, LONG lEnd) {
  return fx.Apply(pTrack, bPerEvent, lStart, lEnd) ? TRUE : ReportAudioError();
}
