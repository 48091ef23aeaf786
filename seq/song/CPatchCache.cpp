/*
 * Finds the last patch event at or before a tick by walking backward from the tick's position to
 * where the previous walk began, and keeps the earlier answer when that stretch holds no patch.
 * The cache does not note which track or source its answer came from, so a caller that changes
 * either, or edits the events, has to call Invalidate first.
 */
#include "CPatchCache.h"

#include "CEvent.h"
#include "CStream.h"
#include "CTrack.h"
#include "CTrackEventIter.h"

BOOL CPatchCache::Begin(LONG nTick) {
  m_nExamined = 0;
  if (m_bStale) {
    m_bFound = FALSE;
    m_nIndex = 0;
    m_nBank = -1;
    m_nPatch = -1;
    m_bStale = FALSE;
  } else if (nTick == m_nTime) {
    return FALSE;
  } else if (nTick < m_nTime) {
    // Going back in time drops the hit and widens the walk to index 0, since the remembered patch
    // may lie after the new tick.
    m_nIndex = 0;
    m_bFound = FALSE;
  }
  m_nTime = nTick;
  return TRUE;
}

void CPatchCache::TrackAnswer(const CTrack* pTrack) {
  m_nBank = pTrack ? pTrack->m_nBank : -1;
  m_nPatch = pTrack ? pTrack->m_nPatch : -1;
}

void CPatchCache::Finish(const CTrack* pTrack, BOOL bHit, int nBank, int nPatch) {
  if (bHit) {
    m_nBank = nBank;
    m_nPatch = nPatch;
    m_bFound = TRUE;
  } else if (!m_bFound) {
    // The track's own bank and patch stand in just until a first patch event is found; after that,
    // a walk without a hit leaves the found answer alone.
    TrackAnswer(pTrack);
  }
}

// The walk shared by both sources: from the first record at or after the
// tick (the last when none) back to the previous answer's index.
template <class Source>
void CPatchCache::Walk(const CTrack* pTrack, Source& src, int nCount, int nStart, LONG nTick) {
  if (nStart >= nCount) nStart = nCount - 1;
  // The old starting record is read again, because it may have been too late last time. Asked for
  // tick 100, the walk may start at index 5, tick 120, and reject it; asked for 200, index 5 can
  // match.
  int prev = m_nIndex;
  m_nIndex = nStart;
  for (int i = nStart; i >= prev && i >= 0; i--) {
    m_nExamined++;
    LONG t;
    const CEvent* e = src(i, &t);
    if (e && t <= nTick && e->GetType() == CEvent::Patch) {
      Finish(pTrack, TRUE, (SHORT)e->GetBank(), (signed char)e->GetPatch());
      return;
    }
  }
  Finish(pTrack, FALSE, 0, 0);
}

void CPatchCache::FindForClip(const CTrack* pTrack, const CStream* pClip, LONG nTick) {
  if (!pClip || pClip->GetEventCount() == 0) {
    TrackAnswer(pTrack);
    return;
  }
  if (!Begin(nTick)) return;
  auto src = [pClip](int i, LONG* pt) { return pClip->GetEventRef(i, pt); };
  Walk(pTrack, src, pClip->GetEventCount(), pClip->FindFirstAtOrAfter(nTick), nTick);
}

void CPatchCache::FindForIter(const CTrack* pTrack, CTrackEventIter* pCursor, LONG nTick) {
  if (!pCursor || pCursor->m_nTotal == 0) {
    TrackAnswer(pTrack);
    return;
  }
  if (!Begin(nTick)) return;
  auto src = [pCursor](int i, LONG* pt) { return pCursor->GetEventRef(i, pt); };
  Walk(pTrack, src, pCursor->m_nTotal, pCursor->SeekTime(nTick), nTick);
}
