/*
 * Slides or wipes the events of a time range, cutting audio at the range's edges when asked to.
 * The editing happens in Prepare: it walks the live selection, while OnEvent changes the matching
 * clip copies in the snapshot and only marks removals, which are applied after the walk. Body then
 * goes over the clips once more to sort them and to drop those left without events. Audio moves by
 * m_lSlideSamples and other events by m_lSlideTicks, so the two distances must describe the same
 * slide.
 */
#include "CCmdSlideOrWipe.h"

#include "CAudEvent.h"
#include "CDuperSwapper.h"
#include "CEvent.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrkEvtSelection.h"

// Gives 1 when the event was cut, 0 when there is nothing to cut at that sample, and 2 when a step
// failed. A cut exactly on the start or end gives 0, as one part would be empty.
int SplitAudioEventAt(CStream* pClip, int nIndex, LONG lSample) {
  if (!pClip || nIndex < 0 || nIndex >= pClip->GetEventCount()) return 0;
  LONG lStart = 0, lEnd = 0;
  const CEvent* rec = pClip->GetEventSpan(nIndex, &lStart, &lEnd);
  if (rec->GetType() != CEvent::Audio || !rec->GetAudEvent() || !(lStart < lSample && lSample < lEnd)) return 0;
  // Both parts are cut on copies: a failure leaves the clip untouched.
  CEvent head;
  pClip->GetEvent(head, nIndex);
  CAudEvent* pHead = head.GetAudEvent();
  if (!pHead) return 2;
  CAudEvent* pTail = pHead->CreateClone();
  if (!pTail) return 2;
  const LONG lCut = lSample - lStart;
  if (!pHead->Delete(lCut, pHead->GetDuration()) || !pTail->Delete(0, lCut)) {
    // The clone belongs to no event until InitWave, so it has to be destroyed here.
    CAudEvent::Destroy(pTail);
    return 2;
  }
  CEvent tail;
  tail.InitWave(pTail);
  tail.SetSampleStartTime(pClip->GetSeq(), lSample, FALSE);
  if (!pClip->SetEvent(nIndex, head)) return 2;
  if (!pClip->InsertEvent(pClip->GetEventCount(), tail)) return 2;
  return 1;
}

CCmdSlideOrWipe::CCmdSlideOrWipe(BOOL bSplitAudio, ISlideOrWipeFilter* pFilter, LONG lSlideSamples, LONG lSlideTicks)
    : m_bSplitAudio(bSplitAudio), m_pFilter(pFilter), m_lSlideSamples(lSlideSamples), m_lSlideTicks(lSlideTicks) {}

CStream* CCmdSlideOrWipe::EditableCopy(CStream* pLive) {
  CStream* copy = nullptr;
  if (!m_pSnapshot || !m_pSnapshot->m_streams.Lookup(pLive, &copy) || !copy) return nullptr;
  // Linked clips are edited one by one.
  if (copy->GetShareCount() > 1 && !copy->Unlink()) return nullptr;
  return copy;
}

BOOL CCmdSlideOrWipe::Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) {
  m_lFromSample = pSel->GetFromSample();
  m_lThruSample = pSel->GetThruSample();
  m_pSnapshot = pSnapshot;
  m_pLiveClip = m_pCopy = nullptr;
  m_nLastIndex = -1;
  m_bFailed = FALSE;
  m_removals.Clear();
  BOOL bOk = pSel->ForEachEvent(this, TRUE) && !m_bFailed;
  m_removals.ApplyAll();
  return bOk;
}

BOOL CCmdSlideOrWipe::SlideWave(CStream* pCopy, int nIndex) {
  LONG lStart = 0;
  pCopy->GetEventSpan(nIndex, &lStart, nullptr);
  CEvent e;
  pCopy->GetEvent(e, nIndex);
  e.SetSampleStartTime(pCopy->GetSeq(), lStart + m_lSlideSamples, FALSE);
  return pCopy->SetEvent(nIndex, e);
}

int CCmdSlideOrWipe::OnEvent(CTrkEvtSelection*, CStream* pClip, int nIndex) {
  if (pClip != m_pLiveClip) {
    m_pLiveClip = pClip;
    m_nLastIndex = -1;
    m_pCopy = EditableCopy(pClip);
    if (!m_pCopy) {
      m_bFailed = TRUE;
      return FOREACH_STOP;
    }
  } else if (nIndex < m_nLastIndex) {
    // An index lower than the last one means the walk has begun this clip again; going on would
    // slide its events twice.
    return FOREACH_SKIP_CLIP;
  }
  m_nLastIndex = nIndex;
  if (m_pFilter && !m_pFilter->Accept(pClip, nIndex)) return FOREACH_NEXT;
  // Removals wait until the walk is over, so the copy's indexes of the
  // records the live clip holds stay those of the live clip.
  CStream* c = m_pCopy;
  LONG lStart = 0;
  const CEvent* rec = c->GetEventSpan(nIndex, &lStart, nullptr);
  if (rec->GetType() == CEvent::Audio) {
    int nAt = nIndex;
    if (m_bSplitAudio) {
      // The part after the cut is appended, so it is now the last event. Take audio over samples
      // 0..1000 and a range of 300..700: this cut leaves 0..300 at nIndex and 300..1000 at nAt.
      // For a wipe the second cut shortens nAt to 300..700, which is marked, and appends
      // 700..1000, which stays.
      if (SplitAudioEventAt(c, nAt, m_lFromSample) == 1) nAt = c->GetEventCount() - 1;
    } else if (lStart < m_lFromSample || lStart > m_lThruSample) {
      // Without splitting, audio is taken whole or not at all, by whether its start lies in the
      // range, both ends included.
      return FOREACH_NEXT;
    }
    if (!IsWipe()) return SlideWave(c, nAt) ? FOREACH_NEXT : FOREACH_STOP;
    if (m_bSplitAudio) SplitAudioEventAt(c, nAt, m_lThruSample);
    return m_removals.Mark(c, nAt) ? FOREACH_NEXT : FOREACH_STOP;
  }
  if (IsWipe()) return m_removals.Mark(c, nIndex) ? FOREACH_NEXT : FOREACH_STOP;
  CEvent e;
  c->GetEvent(e, nIndex);
  const LONGLONG t = (LONGLONG)e.GetTime() + m_lSlideTicks;
  if (t < 0 || t > CEvent::MaxTime) {
    m_bFailed = TRUE;
    return FOREACH_STOP;
  }
  e.SetTime((DWORD)t);
  return c->SetEvent(nIndex, e) ? FOREACH_NEXT : FOREACH_STOP;
}

BOOL CCmdSlideOrWipe::Body(CTrkEvtSelection* pDupSel) { return pDupSel->ForEachStream(this, FALSE); }

int CCmdSlideOrWipe::OnStream(CTrkEvtSelection*, CStream* pClip) {
  if (pClip->GetEventCount() > 0) {
    pClip->SortEvents();
    return FOREACH_NEXT;
  }
  // Done while the pointer is still valid. FOREACH_REMOVED then tells the walk that this clip is
  // gone.
  ForgetStream(pClip);
  CStream::Destroy(pClip);
  return FOREACH_REMOVED;
}
