/*
 * Gathers one track's audio events into a list sorted by start sample. Fill walks the track's
 * clips and hands each audio event to Insert, which asks FindEvent for the place. The bisection in
 * FindEvent relies in turn on Insert keeping that order.
 */
#include "CAudViewTrk.h"

#include <algorithm>
#include <new>

#include "CEvent.h"
#include "CStream.h"
#include "CTrack.h"

int CAudViewTrk::FindEvent(LONG t, BOOL bAfter) const {
  const int n = GetCount();
  if (n == 0) return -1;
  int lo = 0, hi = n - 1, mid = 0;
  while (lo <= hi) {
    mid = (lo + hi) / 2;
    const LONG s = m_refs[(size_t)mid].nStart;
    if (s == t) break;
    if (s < t) lo = mid + 1;
    else hi = mid - 1;
  }
  // The bisection can stop at any of several equal starts, so the walks below settle the index.
  // With starts 10, 20, 20, 30 and t = 20 it stops at 1; bAfter then gives 3, the other case 0.
  int i = std::min(mid, n - 1);
  if (bAfter) {
    // Back to the first that does not start after t, then on past every
    // start at or before t.
    while (i > 0 && m_refs[(size_t)i - 1].nStart > t) i--;
    while (i < n && m_refs[(size_t)i].nStart <= t) i++;
    return i;
  }
  while (i < n - 1 && m_refs[(size_t)i + 1].nStart < t) i++;
  while (i > 0 && m_refs[(size_t)i].nStart >= t) i--;
  return i;
}

void CAudViewTrk::Insert(const Ref& ref) {
  const int at = FindEvent(ref.nStart, TRUE);
  m_refs.insert(m_refs.begin() + (at < 0 ? 0 : at), ref);
}

BOOL CAudViewTrk::Fill() {
  m_refs.clear();
  if (!m_pTrack) return TRUE;
  try {
    for (int c = 0; c < m_pTrack->GetClipCount(); c++) {
      CStream* clip = m_pTrack->GetClip(c);
      for (int i = 0; i < clip->GetEventCount(); i++) {
        LONG s = 0, e = 0;
        const CEvent* ev = clip->GetEventSpan(i, &s, &e);
        if (!ev || ev->GetType() != CEvent::Audio || !ev->GetAudEvent()) continue;
        Insert({clip, i, s, e});
      }
    }
  } catch (const std::bad_alloc&) {
    m_refs.clear();
    return FALSE;
  }
  return TRUE;
}
