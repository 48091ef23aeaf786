#include "CTempoMap.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "CMeterKeyMap.h"
#include "ISeqMapOwner.h"
#include "SeqTimeText.h"

namespace {

typedef SeqWide Wide;

const LONGLONG kUsPerSec = 1000000;
const LONGLONG kRefPerSec = 10000000;  // 100-ns units per second
const CTempoEntry kDefaultEntry = {0, CTempoMap::DefaultTempo, 0};
// What a map without a basis reads: its conversions ask the owner.
const int kAskTheOwner = 0;
const LONG kAskTheOwnerRate = 0;
CAudDocument* const kNoAudDoc = nullptr;

// The basis of a map that has none.
SeqTimeBasis NoBasis() {
  SeqTimeBasis b;
  b.pTimebase = &kAskTheOwner;
  b.pSampleRate = &kAskTheOwnerRate;
  b.ppAudDoc = &kNoAudDoc;
  return b;
}

// Microseconds per quarter note for the conversions. Entries below the least
// tempo are refused by the setters; one written directly through GetEntry is
// read as the least tempo so that no conversion divides by zero.
LONGLONG SafeUsPerQuarter(DWORD nTempo) {
  return CTempoMap::UsPerQuarter(nTempo < CTempoMap::MinTempo ? (DWORD)CTempoMap::MinTempo : nTempo);
}

// n / d truncated toward zero, as 128-bit division gives it, in 64 bits
// whenever both fit (every song time in practice): the 128-bit division is a
// library call several times slower.
inline Wide Div(Wide n, Wide d) {
  if (n >= INT64_MIN + 1 && n <= INT64_MAX && d >= INT64_MIN + 1 && d <= INT64_MAX)
    return (int64_t)n / (int64_t)d;
  return n / d;
}

// The reciprocal of a divisor d >= 2 for quotients of 0 <= n < 2^63: with
// l = ceil(log2 d) and m = ceil(2^(63 + l) / d), m x d exceeds 2^(63 + l)
// by less than d <= 2^l, so floor(n x m / 2^(63 + l)) is floor(n / d) for
// every such n (the bound of Granlund and Montgomery), and m fits in 64 bits.
struct Reciprocal {
  LONGLONG d = 0;
  uint64_t m = 0;
  int nShift = 0;  // l - 1
  LONGLONG Div(LONGLONG n) const {
    __extension__ typedef unsigned __int128 U128;
    return (LONGLONG)((uint64_t)(((U128)(uint64_t)n * m) >> 64) >> nShift);
  }
};

// Made apart from the division: the 128-bit division that makes it is a
// library call, and the divisor changes rarely.
__attribute__((noinline)) void MakeReciprocal(Reciprocal* r, LONGLONG d) {
  __extension__ typedef unsigned __int128 U128;
  const int l = 64 - __builtin_clzll((uint64_t)d - 1);
  const U128 p = (U128)1 << (63 + l);
  r->m = (uint64_t)(p / (uint64_t)d) + (p % (uint64_t)d != 0);
  r->nShift = l - 1;
  r->d = d;
}

// n / d for 0 <= n < 2^63 and d >= 2, by a multiplication with the
// reciprocal of d. Each thread keeps the reciprocal of its last divisor in
// each slot (a song's conversions divide by one divisor over and over; each
// kind of division has a slot of its own).
template <int nSlot>
inline Reciprocal& ReciprocalSlot() {
  static thread_local Reciprocal r;
  return r;
}

template <int nSlot>
inline LONGLONG DivByReciprocal(LONGLONG n, LONGLONG d) {
  Reciprocal& r = ReciprocalSlot<nSlot>();
  if (__builtin_expect(r.d != d, 0)) MakeReciprocal(&r, d);
  return r.Div(n);
}

// v in the 32-bit range of song times.
inline LONG ClampToLong(LONGLONG v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (LONG)v; }

// lTick + q in the 32-bit range, for any q.
inline LONG ClampTickSum(LONG lTick, LONGLONG q) {
  return q > (LONGLONG)INT32_MAX - lTick ? INT32_MAX : q < (LONGLONG)INT32_MIN - lTick ? INT32_MIN : (LONG)(lTick + q);
}

// a + b x c into *pOut when every step fits in 64 bits; false when one
// would not (the caller then works in 128 bits).
inline bool Exact64(LONGLONG a, LONGLONG b, LONGLONG c, LONGLONG* pOut) {
  LONGLONG p;
  return !__builtin_mul_overflow(b, c, &p) && !__builtin_add_overflow(a, p, pOut);
}

// The last index of [lo, hi) whose key is at or before v (lo when none is),
// by a bisection without branches on the keys: the step is a conditional
// move. Over the entries, both entries the next step may read are fetched
// while this one waits; the dense keys are near enough without.
template <bool bPrefetch, class T, class F>
int BisectLast(const T* p, int lo, int hi, F&& fnAtOrBefore) {
  const T* base = p + lo;
  int len = hi - lo;
  while (len > 1) {
    const int half = len / 2;
    if (bPrefetch) {
      __builtin_prefetch(base + half / 2);
      __builtin_prefetch(base + half + half / 2);
    }
    base += fnAtOrBefore(base[half]) ? half : 0;
    len -= half;
  }
  return (int)(base - p);
}

// The coarse index of ascending keys from 0 (see CTempoKeyIndex): the least
// shift that leaves no more than two buckets a key (so that a bucket holds
// no key or one in evenly spread maps). None for a few keys, or keys out of
// order (throws bad_alloc as the copies do).
template <class K>
void MakeIndex(const std::vector<K>& keys, CTempoKeyIndex* pIndex) {
  pIndex->nCount = -1;
  pIndex->buckets.clear();
  const size_t n = keys.size();
  if (n <= 16 || keys[0] < 0) return;
  for (size_t i = 1; i < n; i++)
    if (keys[i] < keys[i - 1]) return;
  const unsigned long long last = (unsigned long long)keys[n - 1];
  int shift = 0;
  while ((last >> shift) >= 2 * n) shift++;
  const size_t nBuckets = (size_t)(last >> shift) + 1;
  pIndex->buckets.resize(nBuckets + 1);
  size_t j = 0;
  for (size_t b = 0; b <= nBuckets; b++) {
    // the last start lies past the last key, so it counts every key
    const unsigned long long start = (unsigned long long)b << shift;
    while (j < n && (unsigned long long)keys[j] < start) j++;
    pIndex->buckets[b] = j > 0 ? (int)j - 1 : 0;
  }
  pIndex->nShift = shift;
  pIndex->nLastBucket = (int)nBuckets - 1;
  pIndex->nCount = (int)n;
}

// The entry in force at v found through the coarse index alone: the entries
// between v's bucket and the next are tried. One step without a branch
// covers a bucket of no key or one (most buckets of most maps), a short
// walk a few keys, a bisection of the dense copy a crowded bucket. -1 when
// the index was made for another count, or the entries around the answer
// disagree with it (written since): the caller then looks up the long way.
template <class K, class V>
inline int FindLastIndexed(const CMapEntries<CTempoEntry>& entries, K CTempoEntry::*pKey, const std::vector<K>& keys,
                           const CTempoKeyIndex& index, V v) {
  const int n = entries.Count();
  if (n != index.nCount) return -1;
  const size_t b = v < 0 ? 0 : std::min((size_t)((unsigned long long)v >> index.nShift), (size_t)index.nLastBucket);
  int i = index.buckets[b];
  const int last = index.buckets[b + 1];  // the answer lies in [i, last], last < n
  if (last - i <= 1) {
    const int more = last - i;
    i += more & !(v < entries[i + more].*pKey);
  } else if (last - i <= 8) {
    while (i < last && !(v < entries[i + 1].*pKey)) i++;
  } else {
    i = BisectLast<false>(keys.data(), i, last + 1, [v](K k) { return k <= v; });
  }
  const int next = std::min(i + 1, n - 1);
  if ((i > 0 && v < entries[i].*pKey) || (next > i && !(v < entries[next].*pKey))) return -1;
  return i;
}

// The last entry whose key is at or before v (the first when none is).
// Playback and the views convert times that move forward by a little at a
// time: the hint's entry is tried first, then a few doubling steps forward
// from it, before a bisection of what remains. Lookups in scattered order
// (a view drawing a long song) would only pay for the tries, so the hint
// also records whether the last answer lay near it, and when it did not the
// next lookup bisects at once. The hint is only a guess, checked against
// the entries, so a stale one (or another thread's) costs a bisection and
// never a wrong answer. A long bisection runs over the dense copy of the
// keys when there is one of the entries' number, first narrowed to v's
// bucket of the copy's coarse index when there is one; its answer stands
// only when the entries agree (its key at or before v, the next one's
// after), the one answer a bisection of the ordered entries can give.
template <class K, class V>
int FindLastHinted(const CMapEntries<CTempoEntry>& entries, K CTempoEntry::*pKey, const std::vector<K>& keys,
                   const CTempoKeyIndex& index, V v, std::atomic<int>& hint) {
  constexpr int kFar = 1 << 30;  // the last answer was not near its hint
  constexpr int kNear = 15;      // entries the gallop below can reach
  const int n = entries.Count();
  if (n <= 0) return 0;
  const int h = hint.load(std::memory_order_relaxed);
  int lo = 0;
  int hi = n;  // the answer lies in [lo, hi)
  const bool bDense = keys.size() == (size_t)n;
  // Bounds from the copies hold only while they are current.
  bool bBucketed = false;
  if (bDense && index.nCount == n) {
    const size_t b = v < 0 ? 0 : std::min((size_t)((unsigned long long)v >> index.nShift), (size_t)index.nLastBucket);
    lo = index.buckets[b];
    hi = index.buckets[b + 1] + 1;
    bBucketed = true;
  }
  if (hi - lo > 16 && !(h & kFar) && h >= lo && h < hi && !(v < entries[h].*pKey)) {
    lo = h;
    for (int step = 1; step <= 8; step *= 2) {
      const int next = lo + step;
      if (next >= hi) break;
      if (v < entries[next].*pKey) {
        hi = next;
        break;
      }
      lo = next;
    }
  }
  int i = -1;
  // (A few entries found by the gallop are bisected where they lie.)
  if (bDense && (bBucketed || hi - lo > 16)) {
    i = BisectLast<false>(keys.data(), lo, hi, [v](K k) { return k <= v; });
    if ((i > 0 && v < entries[i].*pKey) || (i + 1 < n && !(v < entries[i + 1].*pKey))) i = -1;
  }
  if (i < 0 && bBucketed) {
    lo = 0;
    hi = n;
  }
  if (i < 0) i = BisectLast<true>(&entries[0], lo, hi, [pKey, v](const CTempoEntry& e) { return e.*pKey <= v; });
  const int last = h & ~kFar;
  hint.store((i >= last && i - last <= kNear) ? i : (i | kFar), std::memory_order_relaxed);
  return i;
}

}  // namespace

// ------------------------------------------------------------------ life

CTempoMap* CTempoMap::Create(CSeq* pSeq) {
  CTempoMap* p = new (std::nothrow) CTempoMap;
  if (!p) return nullptr;
  p->SetSeq(pSeq);
  if (!p->SetCount(1)) {
    delete p;
    return nullptr;
  }
  p->m_Entries[0] = kDefaultEntry;
  return p;
}

void CTempoMap::Destroy(CTempoMap* pMap) { delete pMap; }

CTempoMap::CTempoMap() : m_Basis(NoBasis()) {}

CTempoMap::~CTempoMap() = default;

CTempoMap* CTempoMap::Clone(CSeq* pSeq) const {
  CTempoMap* p = new (std::nothrow) CTempoMap;
  if (!p) return nullptr;
  p->SetSeq(pSeq);
  CopySettings(p);
  if (!p->m_Entries.CopyFrom(m_Entries)) {
    delete p;
    return nullptr;
  }
  p->Recompute(0);
  return p;
}

void CTempoMap::CopySettings(CTempoMap* pDest) const {
  if (!pDest || pDest == this) return;
  pDest->m_nSmpteFormat = m_nSmpteFormat;
  pDest->m_nSmpteOffset = m_nSmpteOffset;
  pDest->m_nTempoRatio = m_nTempoRatio;
  std::memcpy(pDest->m_TempoRatios, m_TempoRatios, sizeof m_TempoRatios);
}

void CTempoMap::Swap(CTempoMap* pOther) {
  if (!pOther || pOther == this) return;
  std::swap(m_nSmpteFormat, pOther->m_nSmpteFormat);
  std::swap(m_nSmpteOffset, pOther->m_nSmpteOffset);
  std::swap(m_nTempoRatio, pOther->m_nTempoRatio);
  std::swap(m_TempoRatios, pOther->m_TempoRatios);
  m_Entries.Swap(pOther->m_Entries);
  m_TickKeys.swap(pOther->m_TickKeys);
  m_ElapsedKeys.swap(pOther->m_ElapsedKeys);
  m_TempoUs.swap(pOther->m_TempoUs);
  std::swap(m_TickIndex, pOther->m_TickIndex);
  std::swap(m_ElapsedIndex, pOther->m_ElapsedIndex);
  SeqGetMapOwner()->OnTempoMapRetimed(m_pSeq);
  SeqGetMapOwner()->OnTempoMapRetimed(pOther->m_pSeq);
}

BOOL CTempoMap::IsDifferent(const CTempoMap* pOther) const {
  if (GetCount() != pOther->GetCount()) return TRUE;
  if (GetCount() == 0) return FALSE;
  if (m_nSmpteFormat != pOther->m_nSmpteFormat || m_nSmpteOffset != pOther->m_nSmpteOffset) return TRUE;
  return !m_Entries.IsSame(pOther->m_Entries);
}

// -------------------------------------------------------------- settings

BOOL CTempoMap::SetSmpteFormat(int nFormat) {
  if (nFormat < Smpte24 || nFormat > Smpte30) return FALSE;
  m_nSmpteFormat = nFormat;
  SeqGetMapOwner()->OnSmpteFormatChanged(m_pSeq, nFormat);
  return TRUE;
}

void CTempoMap::SetSmpteOffset(LONG nFrames) {
  m_nSmpteOffset = nFrames;
  int h, m, s, f;
  FramesToHmsf(nFrames, &h, &m, &s, &f);
  SeqGetMapOwner()->OnSmpteOffsetChanged(m_pSeq, h, m, s, f);
}

int CTempoMap::GetFramesPer100Sec() const {
  static const int kF100[4] = {2400, 2500, 2997, 3000};
  return kF100[(m_nSmpteFormat >= 0 && m_nSmpteFormat <= 3) ? m_nSmpteFormat : Smpte30];
}

int CTempoMap::GetMtcRateBits() const {
  return ((m_nSmpteFormat >= 0 && m_nSmpteFormat <= 3) ? m_nSmpteFormat : Smpte30) << 5;
}

int CTempoMap::LabelRate() const { return m_nSmpteFormat == Smpte30Drop ? 30 : GetFramesPer100Sec() / 100; }

BOOL CTempoMap::SetTempoRatio(int nIndex, int nValue) {
  if (nIndex < 0 || nIndex > 2) return FALSE;
  m_TempoRatios[nIndex] = nValue;
  SeqGetMapOwner()->OnTempoRatioChanged(m_pSeq, m_TempoRatios[m_nTempoRatio]);
  return TRUE;
}

BOOL CTempoMap::SelectTempoRatio(int nIndex) {
  if (nIndex < 0 || nIndex > 2) return FALSE;
  m_nTempoRatio = nIndex;
  SeqGetMapOwner()->OnTempoRatioChanged(m_pSeq, m_TempoRatios[m_nTempoRatio]);
  return TRUE;
}

BOOL CTempoMap::IsValidEntry(const CTempoEntry& e) { return e.nTempo >= MinTempo && e.nTick >= 0; }

int CTempoMap::Timebase() const {
  int tb;
  LONG lRate = 1;
  return ReadBasis(&tb, &lRate) ? tb : std::max(1, SeqGetMapOwner()->GetTimebase(m_pSeq));
}

LONG CTempoMap::SampleRate() const {
  int tb;
  LONG lRate = 0;
  return ReadBasis(&tb, &lRate) ? lRate : std::max<LONG>(1, SeqGetMapOwner()->GetSampleRate(m_pSeq));
}

inline bool CTempoMap::ReadBasis(int* pnTimebase, LONG* plRate) const {
  if (SeqInstalledMapOwner() != m_pBasisOwner || *m_Basis.ppAudDoc != m_Basis.pAudDoc) return false;
  const int tb = *m_Basis.pTimebase;
  if (tb < 1) return false;
  if (*plRate <= 0) {
    const LONG lRate = *m_Basis.pSampleRate;
    if (lRate < 1) return false;
    *plRate = lRate;
  }
  *pnTimebase = tb;
  return true;
}

void CTempoMap::TakeBasis() {
  const ISeqMapOwner* pFrom;
  SeqTimeBasis b = SeqGetTimeBasis(m_pSeq, &pFrom);
  if (!b.pTimebase || !b.pSampleRate) {
    b = NoBasis();
  } else if (!b.ppAudDoc) {
    b.ppAudDoc = &kNoAudDoc;
    b.pAudDoc = nullptr;
  }
  // written only when it changed: a map is converted on other threads
  if (pFrom != m_pBasisOwner) m_pBasisOwner = pFrom;
  if (std::memcmp(&b, &m_Basis, sizeof b) != 0) m_Basis = b;
}

// --------------------------------------------------------------- entries

BOOL CTempoMap::SetCount(int n) { return m_Entries.SetCount(n); }

int CTempoMap::FindIndex(LONG lTick) const {
  const int i = FindLastIndexed(m_Entries, &CTempoEntry::nTick, m_TickKeys, m_TickIndex, lTick);
  if (i >= 0) return i;
  return FindLastHinted(m_Entries, &CTempoEntry::nTick, m_TickKeys, m_TickIndex, lTick, m_nTickHint);
}

int CTempoMap::FindIndexByElapsed(LONGLONG k) const {
  const int i = FindLastIndexed(m_Entries, &CTempoEntry::nElapsed, m_ElapsedKeys, m_ElapsedIndex, k);
  if (i >= 0) return i;
  return FindLastHinted(m_Entries, &CTempoEntry::nElapsed, m_ElapsedKeys, m_ElapsedIndex, k, m_nElapsedHint);
}

const CTempoEntry& CTempoMap::EntryInForce(int nIndex) const {
  return m_Entries.Count() ? m_Entries[nIndex] : kDefaultEntry;
}

DWORD CTempoMap::GetTempoAt(LONG lTick) const { return EntryInForce(FindIndex(lTick)).nTempo; }

BOOL CTempoMap::SetEntry(int nIndex, const CTempoEntry& entry, BOOL bRecalc) {
  if (nIndex < 0 || nIndex >= m_Entries.Count() || !IsValidEntry(entry)) return FALSE;
  m_Entries[nIndex] = entry;
  if (bRecalc) RecalcElapsed(nIndex);
  NotifyTempoChange(nIndex);
  return TRUE;
}

int CTempoMap::InsertNoRecalc(const CTempoEntry& entry) {
  return IsValidEntry(entry) ? m_Entries.InsertOrReplace(&CTempoEntry::nTick, entry) : -1;
}

BOOL CTempoMap::Insert(const CTempoEntry& entry, int* pnIndex) {
  int i = InsertNoRecalc(entry);
  if (i < 0) return FALSE;
  RecalcElapsed(i);
  NotifyTempoChange(i);
  if (pnIndex) *pnIndex = i;
  return TRUE;
}

void CTempoMap::RemoveAt(int nIndex) {
  if (nIndex < 0 || nIndex >= m_Entries.Count()) return;
  m_Entries.RemoveAt(nIndex);
  RecalcElapsed(nIndex);
}

BOOL CTempoMap::Reset(const CTempoEntry& entry) {
  if (!IsValidEntry(entry) || !SetCount(1)) return FALSE;
  m_Entries[0] = entry;
  RecalcElapsed(0);
  NotifyTempoChange(0);
  return TRUE;
}

void CTempoMap::Recompute(int nFirst) {
  TakeBasis();
  m_TickIndex.nCount = m_ElapsedIndex.nCount = -1;
  if (m_Entries.Count() == 0) return;
  if (nFirst <= 0) {
    m_Entries[0].nTick = 0;
    m_Entries[0].nElapsed = 0;
    nFirst = 1;
  }
  for (int i = nFirst; i < m_Entries.Count(); i++) {
    const CTempoEntry& prev = m_Entries[i - 1];
    m_Entries[i].nElapsed = prev.nElapsed + SafeUsPerQuarter(prev.nTempo) * ((LONGLONG)m_Entries[i].nTick - prev.nTick);
  }
  const size_t n = (size_t)m_Entries.Count();
  try {
    m_TickKeys.resize(n);
    m_ElapsedKeys.resize(n);
    m_TempoUs.resize(n);
  } catch (const std::bad_alloc&) {
    // without the copies, lookups bisect the entries and divide
    m_TickKeys.clear();
    m_ElapsedKeys.clear();
    m_TempoUs.clear();
    return;
  }
  for (size_t i = 0; i < n; i++) {
    const CTempoEntry& e = m_Entries[(int)i];
    m_TickKeys[i] = e.nTick;
    m_ElapsedKeys[i] = e.nElapsed;
    m_TempoUs[i] = (uint64_t)e.nTempo << 32 | (uint64_t)SafeUsPerQuarter(e.nTempo);
  }
  try {
    MakeIndex(m_TickKeys, &m_TickIndex);
    MakeIndex(m_ElapsedKeys, &m_ElapsedIndex);
  } catch (const std::bad_alloc&) {
    // lookups bisect the whole copies
    m_TickIndex.nCount = m_ElapsedIndex.nCount = -1;
  }
}

LONGLONG CTempoMap::UsPerQuarterAt(int nIndex, const CTempoEntry& e) const {
  if (nIndex >= 0 && (size_t)nIndex < m_TempoUs.size() && (DWORD)(m_TempoUs[(size_t)nIndex] >> 32) == e.nTempo)
    return (LONGLONG)(m_TempoUs[(size_t)nIndex] & 0xFFFFFFFF);
  return SafeUsPerQuarter(e.nTempo);
}

void CTempoMap::RecalcElapsed(int nFirst) {
  Recompute(nFirst);
  SeqGetMapOwner()->OnTempoMapRetimed(m_pSeq);
}

void CTempoMap::NotifyTempoChange(int nIndex) { SeqGetMapOwner()->OnTempoEntryChanged(m_pSeq, this, nIndex); }

// ------------------------------------------------------ range operations

BOOL CTempoMap::CopyRange(CTempoMap* pDest, LONG lFrom, LONG lThru, BOOL* pbTouched) const {
  if (!pDest || pDest == this) return FALSE;
  CopySettings(pDest);
  BOOL bOk = TRUE;
  m_Entries.VisitRange(&CTempoEntry::nTick, lFrom, lThru, pbTouched, [&](CTempoEntry e, BOOL bInside) {
    e.nTick = bInside ? SeqClampLong((LONGLONG)e.nTick - lFrom) : 0;
    if (pDest->InsertNoRecalc(e) < 0) bOk = FALSE;
  });
  pDest->RecalcElapsed(0);
  return bOk;
}

BOOL CTempoMap::CutRange(CTempoMap* pDest, LONG lFrom, LONG lThru, BOOL bCloseGap, BOOL* pbTouched) {
  if (pDest == this) return FALSE;
  BOOL bOk = TRUE;
  if (pDest) CopySettings(pDest);
  int i = m_Entries.WalkRange(&CTempoEntry::nTick, lFrom, lThru, TRUE, pbTouched, [&](CTempoEntry e, BOOL bInside) {
    if (!pDest) return;
    e.nTick = bInside ? SeqClampLong((LONGLONG)e.nTick - lFrom) : 0;
    if (pDest->InsertNoRecalc(e) < 0) bOk = FALSE;
  });
  // Cutting from the song start, the first moved entry lands on the kept
  // first entry and takes its place.
  if (bCloseGap) m_Entries.CloseGap(&CTempoEntry::nTick, i, (LONGLONG)lThru - lFrom + 1);
  RecalcElapsed(0);
  if (pDest) pDest->RecalcElapsed(0);
  return bOk;
}

BOOL CTempoMap::Paste(const CTempoMap* pSrc, LONG lAt, int nCount, LONG lUnit, BOOL bInsert) {
  if (!pSrc) return FALSE;
  // A copy of the source first: a map pasted into itself must not walk the
  // entries it is changing.
  CMapEntries<CTempoEntry> src;
  if (!src.CopyFrom(pSrc->m_Entries)) return FALSE;
  m_Entries.ClearForPaste(&CTempoEntry::nTick, lAt, (LONGLONG)std::max(nCount, 0) * lUnit, bInsert);
  BOOL bOk = TRUE;
  for (int r = 0; r < nCount; r++) {
    for (int i = 0; i < src.Count(); i++) {
      CTempoEntry e = src[i];
      e.nTick = SeqClampLong((Wide)e.nTick + lAt + (Wide)r * lUnit);
      if (InsertNoRecalc(e) < 0) bOk = FALSE;
    }
  }
  RecalcElapsed(0);
  return bOk;
}

// ------------------------------------------------------------ conversions

DWORD CTempoMap::UsPerQuarter(DWORD nTempo) {
  if (nTempo < MinTempo) return 0;
  return (DWORD)((6000000000ULL + nTempo / 2) / nTempo);
}

DWORD CTempoMap::UsPerQuarterToTempo(DWORD nUs) {
  if (nUs < 2) return 0;
  DWORD q = 3000000000u / nUs;
  DWORD r = 3000000000u % nUs;
  DWORD add = (4ULL * r < nUs) ? 0 : (4ULL * r < 3ULL * nUs) ? 1 : 2;
  return 2 * q + add;
}

LONGLONG CTempoMap::ElapsedAt(LONG lTick) const {
  const int i = FindIndex(lTick);
  const CTempoEntry& e = EntryInForce(i);
  const LONGLONG us = UsPerQuarterAt(i, e);
  LONGLONG v;
  if (Exact64(e.nElapsed, us, (LONGLONG)lTick - e.nTick, &v)) return v;
  // Within 64 bits for every map the setters accept (ticks from 0, at most
  // 3e9 units per tick); saturated for entries written around them.
  Wide w = (Wide)e.nElapsed + (Wide)us * ((LONGLONG)lTick - e.nTick);
  return w > LLONG_MAX ? LLONG_MAX : w < LLONG_MIN ? LLONG_MIN : (LONGLONG)w;
}

// The common case first, in one piece: the basis holds, the index finds the
// entry, the entry's tempo is the one kept beside it, and every step fits
// in 64 bits with a quotient not below 0. The same arithmetic as below.
LONG CTempoMap::TicksToSamples(LONG lTick, LONG lRate) const {
  int tb;
  if (!ReadBasis(&tb, &lRate)) return TicksToSamplesAt(lTick, 0, lRate);
  const int i = FindLastIndexed(m_Entries, &CTempoEntry::nTick, m_TickKeys, m_TickIndex, lTick);
  if (i >= 0) {
    const CTempoEntry& e = m_Entries[i];
    const uint64_t tu = m_TempoUs[(size_t)i];
    const LONGLONG d = (LONGLONG)tb * kUsPerSec;
    const Reciprocal& r = ReciprocalSlot<0>();  // made by the way below when it is not d's
    LONGLONG k, n;
    if ((DWORD)(tu >> 32) == e.nTempo && Exact64(e.nElapsed, (LONGLONG)(tu & 0xFFFFFFFF), (LONGLONG)lTick - e.nTick, &k) &&
        Exact64(d / 2, k, lRate, &n) && n >= 0 && r.d == d)
      return (LONG)std::min<LONGLONG>(r.Div(n), INT32_MAX);
  }
  return TicksToSamplesAt(lTick, tb, lRate);
}

LONG CTempoMap::TicksToSamplesAt(LONG lTick, int nTimebase, LONG lRate) const {
  if (nTimebase <= 0) {
    if (lRate <= 0) lRate = SampleRate();
    nTimebase = Timebase();
  }
  const LONGLONG d = (LONGLONG)nTimebase * kUsPerSec;
  const LONGLONG k = ElapsedAt(lTick);
  LONGLONG n;
  if (Exact64(d / 2, k, lRate, &n)) return ClampToLong(n >= 0 ? DivByReciprocal<0>(n, d) : n / d);
  return SeqClampLong(Div((Wide)k * lRate + d / 2, d));
}

// As TicksToSamples: the common case first, the same arithmetic as the
// 64-bit way below.
LONG CTempoMap::SamplesToTicks(LONG lTime, LONG lRate) const {
  int tb;
  if (!ReadBasis(&tb, &lRate)) return SamplesToTicksAt(lTime, 0, lRate);
  LONGLONG scaled, a;
  if (Exact64(0, (LONGLONG)tb * kUsPerSec, lTime, &scaled) && !__builtin_add_overflow(scaled, (LONGLONG)(lRate / 2), &a)) {
    const LONGLONG k = a / lRate;
    const int i = FindLastIndexed(m_Entries, &CTempoEntry::nElapsed, m_ElapsedKeys, m_ElapsedIndex, k);
    if (i >= 0) {
      const CTempoEntry& e = m_Entries[i];
      const uint64_t tu = m_TempoUs[(size_t)i];
      const LONGLONG u = (LONGLONG)(tu & 0xFFFFFFFF) * lRate;  // at most 3e9 x 2^31
      LONGLONG b, n;
      if ((DWORD)(tu >> 32) == e.nTempo && !__builtin_add_overflow(scaled, u / 2, &b) && e.nElapsed != LLONG_MIN &&
          Exact64(b, -e.nElapsed, lRate, &n))
        return ClampTickSum(e.nTick, n / u);
    }
  }
  return SamplesToTicksAt(lTime, tb, lRate);
}

LONG CTempoMap::SamplesToTicksAt(LONG lTime, int nTimebase, LONG lRate) const {
  if (nTimebase <= 0) {
    if (lRate <= 0) lRate = SampleRate();
    nTimebase = Timebase();
  }
  // The time in elapsed units x R, then in elapsed units; the sums below in
  // 64 bits whenever they fit (as they do for any song in practice), else
  // in 128 bits, with the same quotients either way.
  const LONGLONG tb = nTimebase;
  LONGLONG scaled64, k64;
  const bool b64 = Exact64(0, tb * kUsPerSec, lTime, &scaled64) && Exact64(lRate / 2, scaled64, 1, &k64);
  const Wide scaled = b64 ? (Wide)scaled64 : (Wide)tb * lTime * kUsPerSec;
  const Wide k = b64 ? (Wide)(k64 / lRate) : Div(scaled + lRate / 2, lRate);
  int i = FindIndexByElapsed(k > LLONG_MAX ? LLONG_MAX : k < LLONG_MIN ? LLONG_MIN : (LONGLONG)k);
  const CTempoEntry& e = EntryInForce(i);
  const LONGLONG u = UsPerQuarterAt(i, e) * lRate;  // at most 3e9 x 2^31
  LONGLONG a, n;
  if (b64 && !__builtin_add_overflow(scaled64, u / 2, &a) && e.nElapsed != LLONG_MIN &&
      Exact64(a, -e.nElapsed, lRate, &n))
    return ClampTickSum(e.nTick, n / u);
  return SeqClampLong(e.nTick + Div(scaled - (Wide)e.nElapsed * lRate + u / 2, (Wide)u));
}

LONGLONG CTempoMap::SamplesToRefTime(LONG lSamples) const { return (LONGLONG)lSamples * kRefPerSec / SampleRate(); }

LONG CTempoMap::RefTimeToSamples(LONGLONG rt) const {
  // The low 32 bits, as the audio engine's sample positions are 32-bit.
  return (LONG)(DWORD)(ULONGLONG)(LONGLONG)((Wide)rt * SampleRate() / kRefPerSec);
}

LONGLONG CTempoMap::TicksToRefTime(LONG lTick) const { return SamplesToRefTime(TicksToSamples(lTick, SampleRate())); }

LONG CTempoMap::RefTimeToTicks(LONGLONG rt) const { return SamplesToTicks(RefTimeToSamples(rt), SampleRate()); }

LONG CTempoMap::TicksToFrames(LONG lTick) const {
  const LONGLONG d = (LONGLONG)Timebase() * 100000000;
  const LONGLONG k = ElapsedAt(lTick);
  LONGLONG n;
  if (Exact64(d / 2, GetFramesPer100Sec(), k, &n)) return SeqClampLong((Wide)(n / d) + m_nSmpteOffset);
  return SeqClampLong(Div((Wide)GetFramesPer100Sec() * k + d / 2, d) + m_nSmpteOffset);
}

LONG CTempoMap::FramesToTicks(LONG lFrames, int nMode) const {
  const int f100 = GetFramesPer100Sec();
  const int tb = Timebase();
  // In 64 bits when every step fits, with the quotients of the 128-bit way
  // below.
  LONGLONG scaled64, a;
  if (!__builtin_mul_overflow((LONGLONG)lFrames - m_nSmpteOffset, (LONGLONG)tb * 100000000, &scaled64) &&
      !__builtin_add_overflow(scaled64, (LONGLONG)(f100 / 2), &a)) {
    const int i = FindIndexByElapsed(a / f100);
    const CTempoEntry& e = EntryInForce(i);
    const LONGLONG v = (LONGLONG)f100 * UsPerQuarterAt(i, e);
    const LONGLONG add = nMode == RoundNearest ? v / 2 : nMode == RoundUp ? v - 1 : 0;
    LONGLONG b, n;
    if (!__builtin_add_overflow(scaled64, add, &b) && e.nElapsed != LLONG_MIN && Exact64(b, -e.nElapsed, f100, &n))
      return ClampTickSum(e.nTick, n / v);
  }
  Wide scaled = ((Wide)lFrames - m_nSmpteOffset) * tb * 100000000;
  Wide k = Div(scaled + f100 / 2, f100);
  int i = FindIndexByElapsed(k > LLONG_MAX ? LLONG_MAX : k < LLONG_MIN ? LLONG_MIN : (LONGLONG)k);
  const CTempoEntry& e = EntryInForce(i);
  Wide n = scaled - (Wide)f100 * e.nElapsed;
  Wide v = (Wide)f100 * SafeUsPerQuarter(e.nTempo);
  Wide q;
  switch (nMode) {
    case RoundNearest:
      q = Div(n + v / 2, v);
      break;
    case RoundUp:
      q = Div(n + v - 1, v);
      break;
    default:
      q = Div(n, v);
      break;  // RoundDown, and any mode without a meaning
  }
  return SeqClampLong(e.nTick + q);
}

LONG CTempoMap::FramesToLabels(LONG n) {
  static const LONG kFrom[9] = {16184, 14386, 12588, 10790, 8992, 7194, 5396, 3598, 1800};
  LONG q = n / 17982, r = n - 17982 * q;
  for (int i = 0; i < 9; i++) {
    if (r >= kFrom[i]) {
      r += 18 - 2 * i;
      break;
    }
  }
  return SeqClampLong((Wide)18000 * q + r);
}

LONG CTempoMap::LabelsToFrames(LONG n) {
  static const LONG kFrom[9] = {16202, 14402, 12602, 10802, 9002, 7202, 5402, 3602, 1802};
  LONG q = n / 18000, r = n - 18000 * q;
  for (int i = 0; i < 9; i++) {
    if (r >= kFrom[i]) {
      r -= 18 - 2 * i;
      break;
    }
  }
  return r + 17982 * q;
}

LONG CTempoMap::RefTimeToFrames(LONGLONG rt) const {
  LONG n = SeqClampLong((Wide)LabelRate() * rt / kRefPerSec);
  return m_nSmpteFormat == Smpte30Drop ? LabelsToFrames(n) : n;
}

LONGLONG CTempoMap::FramesToRefTime(LONG lFrames) const {
  LONG n = m_nSmpteFormat == Smpte30Drop ? FramesToLabels(lFrames) : lFrames;
  return (LONGLONG)n * kRefPerSec / LabelRate();
}

LONG CTempoMap::SamplesToFrames(LONG lSamples) const {
  LONG n = SeqClampLong((Wide)LabelRate() * lSamples / SampleRate());
  return m_nSmpteFormat == Smpte30Drop ? LabelsToFrames(n) : n;
}

LONG CTempoMap::FramesToSamples(LONG lFrames) const {
  LONG n = m_nSmpteFormat == Smpte30Drop ? FramesToLabels(lFrames) : lFrames;
  return SeqClampLong((Wide)n * SampleRate() / LabelRate());
}

void CTempoMap::FramesToHmsf(LONG lFrames, int* h, int* m, int* s, int* f) const {
  LONG n = m_nSmpteFormat == Smpte30Drop ? FramesToLabels(lFrames) : lFrames;
  const LONG fps = LabelRate();
  *f = (int)(n % fps);
  *s = (int)((n / fps) % 60);
  *m = (int)((n / fps / 60) % 60);
  *h = (int)((n / fps / 3600) % 24);
}

LONG CTempoMap::HmsfToFrames(int h, int m, int s, int f, BOOL bNotBeforeOffset) const {
  LONG n = SeqClampLong((((Wide)h * 60 + m) * 60 + s) * LabelRate() + f);
  if (m_nSmpteFormat == Smpte30Drop) n = LabelsToFrames(n);
  if (bNotBeforeOffset && n < m_nSmpteOffset) n = m_nSmpteOffset;
  return n;
}

int CTempoMap::FormatSmpte(LONG lTick, std::string& strOut) const {
  int h, m, s, f;
  FramesToHmsf(TicksToFrames(lTick), &h, &m, &s, &f);
  char sz[64];
  int n = std::snprintf(sz, sizeof sz, "%02u:%02u:%02u:%02u", (unsigned)h, (unsigned)m, (unsigned)s, (unsigned)f);
  strOut.assign(sz);
  return n;
}

void ParseSmpte(const char* psz, int* h, int* m, int* s, int* f) {
  int v[4];
  BOOL bRead[4];
  SeqSplitTimeText(psz, v, bRead, 4);
  *h = std::min(v[0], 23);
  *m = v[1];
  *s = v[2];
  *f = v[3];
}

BOOL CTempoMap::ParseSmpteToMbt(const char* psz, int* pnMeasure, int* pnBeat, int* pnTick) const {
  CMeterKeyMap* pMeter = SeqGetMapOwner()->GetMeterKeyMap(m_pSeq);
  if (!pMeter) return FALSE;
  int h, m, s, f;
  ParseSmpte(psz, &h, &m, &s, &f);
  LONG lTick = FramesToTicks(HmsfToFrames(h, m, s, f, TRUE), RoundNearest);
  pMeter->TicksToMbt(lTick, pnMeasure, pnBeat, pnTick);
  return TRUE;
}
