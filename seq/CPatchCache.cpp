/*
 * Finds the bank and patch in force at a time by scanning events backwards, and remembers how far
 * it got so that steadily advancing queries examine few events. Begin decides whether the cached
 * answer stands or where the scan must stop, a Find method scans, and Finish stores the result.
 * The track's own bank and patch serve when no patch event is found.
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
    m_nIndex = 0;
    m_bFound = FALSE;
  }
  m_nTime = nTick;
  return TRUE;
}

void CPatchCache::Finish(const CTrack* pTrack, BOOL bHit, int nBank, int nPatch) {
  if (bHit) {
    m_nBank = nBank;
    m_nPatch = nPatch;
    m_bFound = TRUE;
  } else if (!m_bFound) {
    m_nBank = pTrack ? pTrack->m_nBank : -1;
    m_nPatch = pTrack ? pTrack->m_nPatch : -1;
  }
}

void CPatchCache::FindForClip(const CTrack* pTrack, const CStream* pClip, LONG nTick) {
  if (!pClip || pClip->GetEventCount() == 0) {
    m_nBank = pTrack ? pTrack->m_nBank : -1;
    m_nPatch = pTrack ? pTrack->m_nPatch : -1;
    return;
  }
  if (!Begin(nTick)) return;
  int n = pClip->GetEventCount();
  int start = pClip->FindFirstAtOrAfter(nTick);
  if (start >= n) start = n - 1;
  int prev = m_nIndex;
  m_nIndex = start;
  // Events before prev were covered by earlier searches. If the last search started at index 40
  // and this one starts at 45, indexes 45 down to 40 are examined.
  for (int i = start; i >= prev && i >= 0; i--) {
    m_nExamined++;
    LONG t;
    const CEvent* e = pClip->GetEventRef(i, &t);
    if (t <= nTick && e->GetType() == CEvent::Patch) {
      // The casts sign-extend, so 0xFFFF as bank or 0xFF as patch becomes -1.
      Finish(pTrack, TRUE, (SHORT)e->GetBank(), (signed char)e->GetPatch());
      return;
    }
  }
  Finish(pTrack, FALSE, 0, 0);
}

void CPatchCache::FindForIter(const CTrack* pTrack, CTrackEventIter* pCursor, LONG nTick) {
  if (!pCursor || pCursor->m_nTotal == 0) {
    m_nBank = pTrack ? pTrack->m_nBank : -1;
    m_nPatch = pTrack ? pTrack->m_nPatch : -1;
    return;
  }
  if (!Begin(nTick)) return;
  int n = pCursor->m_nTotal;
  int start = pCursor->SeekTime(nTick);
  if (start >= n) start = n - 1;
  int prev = m_nIndex;
  m_nIndex = start;
  for (int i = start; i >= prev && i >= 0; i--) {
    m_nExamined++;
    LONG t;
    const CEvent* e = pCursor->GetEventRef(i, &t);
    // Unlike the clip scan, this one skips positions for which the cursor returns no event.
    if (e && t <= nTick && e->GetType() == CEvent::Patch) {
      Finish(pTrack, TRUE, (SHORT)e->GetBank(), (signed char)e->GetPatch());
      return;
    }
  }
  Finish(pTrack, FALSE, 0, 0);
}
