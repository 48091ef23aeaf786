#include "CRangeSet.h"

#include <algorithm>
#include <cstdint>

static_assert(sizeof(CRangeSet::Range) == 8);

CRangeSet::CRangeSet() : CGrowBuf(sizeof(Range), 4, FALSE) {}

CRangeSet::~CRangeSet() = default;

int CRangeSet::FindRangeEndingAtOrAfter(LONG v) const {
  if (m_nCount == 0) return -1;
  // Ends are strictly ascending: the lower bound of v among them.
  int lo = 0, hi = m_nCount;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (GetRange(mid).end < v)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

int CRangeSet::FindRangeAtOrBefore(LONG v) const {
  // Starts are strictly ascending: one before the first start above v.
  int lo = 0, hi = m_nCount;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (GetRange(mid).start <= v)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo - 1;
}

BOOL CRangeSet::Contains(LONG v) const {
  const int i = FindRangeAtOrBefore(v);
  return i >= 0 && v < GetRange(i).end;
}

// Removes ranges [first, last) with one block move.
BOOL CRangeSet::RemoveRanges(int first, int last) {
  if (last <= first) return TRUE;
  if (!CopyElements(first, *this, last, m_nCount)) return FALSE;
  return SetSize(m_nCount - (last - first));
}

BOOL CRangeSet::AddRange(LONG s, LONG e) {
  if (s == e) return TRUE;
  if (s > e) return FALSE;
  const int i = FindRangeEndingAtOrAfter(s);  // a range that touches s counts
  const int j = FindRangeAtOrBefore(e);       // so does one that starts at e
  if (i >= 0 && i < m_nCount && j >= 0 && i <= j) {
    Range& r = GetRange(i);
    r.start = std::min(r.start, s);
    r.end = std::max(GetRange(j).end, e);
    return RemoveRanges(i + 1, j + 1);
  }
  const int at = j >= 0 ? j + 1 : (m_nCount > 0 ? 0 : m_nCount);
  if (!InsertAt(at, 1)) return FALSE;
  GetRange(at) = Range{s, e};
  return TRUE;
}

BOOL CRangeSet::RemoveRange(LONG s, LONG e) {
  if (s >= e) return FALSE;
  if (m_nCount == 0) return TRUE;
  int i = FindRangeEndingAtOrAfter(s);
  int j = FindRangeAtOrBefore(e);
  if (i > j) return TRUE;
  if (i == j) {
    const Range r = GetRange(i);
    if (r.start < s && r.end > e) {
      // Split: make room first, so that a failure leaves the set as it was.
      if (!InsertAt(i + 1, 1)) return FALSE;
      GetRange(i).end = s;
      GetRange(i + 1) = Range{e, r.end};
    } else if (r.start < s) {
      GetRange(i).end = std::min(r.end, s);
    } else if (r.end > e) {
      GetRange(i).start = std::max(r.start, e);
    } else {
      return RemoveRanges(i, i + 1);
    }
    return TRUE;
  }
  if (GetRange(i).start < s) {
    GetRange(i).end = s;
    ++i;
  }
  if (GetRange(j).end > e)
    GetRange(j).start = e;
  else
    ++j;
  return RemoveRanges(i, j);
}

BOOL CRangeSet::InsertGap(LONG p, LONG n) {
  if (n <= 0 || m_nCount == 0) return TRUE;
  int i = FindRangeEndingAtOrAfter(p + 1);  // the first range that ends after p
  if (i >= m_nCount) return TRUE;
  if (GetRange(i).start < p) {
    if (!InsertAt(i + 1, 1)) return FALSE;
    GetRange(i + 1) = Range{p, GetRange(i).end};
    GetRange(i).end = p;
    ++i;
  }
  for (int k = i; k < m_nCount; ++k) {
    GetRange(k).start += n;
    GetRange(k).end += n;
  }
  return TRUE;
}

BOOL CRangeSet::DeleteGap(LONG p, LONG n) {
  if (n >= 0 || m_nCount == 0) return TRUE;
  const LONG q = p - n;  // the positions [p, q) are gone
  const int a = FindRangeEndingAtOrAfter(p + 1);
  const int b = FindRangeEndingAtOrAfter(q);
  const bool aHasP = a < m_nCount && GetRange(a).start <= p;
  const bool bHasQ = b < m_nCount && GetRange(b).start <= q;

  if (aHasP && a == b) {
    // One range spans the whole gap: it shrinks by the gap.
    GetRange(a).end += n;
    for (int k = a + 1; k < m_nCount; ++k) {
      GetRange(k).start += n;
      GetRange(k).end += n;
    }
    return GetRange(a).start < GetRange(a).end ? TRUE : RemoveRanges(a, a + 1);
  }

  int keptBefore = a;  // ranges [0, keptBefore) lie before the gap
  if (aHasP) {
    GetRange(a).end = p;
    if (GetRange(a).start < p) keptBefore = a + 1;
  }
  int firstAfter = b;  // ranges [firstAfter, count) lie after it
  if (bHasQ) {
    GetRange(b).start = q;
    if (GetRange(b).end <= q) firstAfter = b + 1;
  }
  for (int k = firstAfter; k < m_nCount; ++k) {
    GetRange(k).start += n;
    GetRange(k).end += n;
  }
  if (!RemoveRanges(keptBefore, firstAfter)) return FALSE;
  if (keptBefore > 0 && keptBefore < m_nCount && GetRange(keptBefore - 1).end == GetRange(keptBefore).start) {
    GetRange(keptBefore - 1).end = GetRange(keptBefore).end;
    return RemoveRanges(keptBefore, keptBefore + 1);
  }
  return TRUE;
}
