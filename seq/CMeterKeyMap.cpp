/*
 * Keeps a song's meter changes in an array sorted by measure and uses it to convert between ticks
 * and measure:beat:tick positions. Callers supply an entry's measure, beat count and beat
 * exponent; Recompute derives its start tick and its ticks per beat and measure from the timebase
 * and the entry before. Queries search by tick or by measure and calculate from the entry found,
 * so an edit made without recalculation needs a Recompute before the next query. The range
 * operations change measures first and recompute once at the end.
 */
#include "CMeterKeyMap.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "ISeqMapOwner.h"
#include "SeqTimeText.h"

namespace {

// Saturates instead of wrapping, so a far-off position stays at the 32-bit limit and keeps its
// sign.
LONG ClampLong(LONGLONG v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return (LONG)v;
}

// Ticks per beat of a beat exponent at a timebase; 0 when the beat is shorter
// than one tick or the exponent means nothing.
LONGLONG TicksPerBeatOf(int nTimebase, LONG nBeatExp) {
  if (nBeatExp < 0 || nBeatExp > 30) return 0;
  // At timebase 120, exponent 2 gives 480 >> 2 = 120 ticks and exponent 3 gives 60; exponent 9
  // gives 480 >> 9 = 0, which IsValidEntry rejects.
  return ((LONGLONG)nTimebase * 4) >> nBeatExp;
}

const CMeterEntry kDefaultMeter = {1, 4, 2, 0, 0, 0, 0};

}  // namespace

// ------------------------------------------------------------------ life

CMeterKeyMap* CMeterKeyMap::Create(CSeq* pSeq) {
  CMeterKeyMap* p = new (std::nothrow) CMeterKeyMap;
  if (!p) return nullptr;
  // The song must be set before Recompute, which reads the timebase through it.
  p->m_pSeq = pSeq;
  if (!p->SetCount(1)) {
    delete p;
    return nullptr;
  }
  p->m_pEntries[0] = kDefaultMeter;
  p->Recompute(0);
  return p;
}

void CMeterKeyMap::Destroy(CMeterKeyMap* pMap) { delete pMap; }

CMeterKeyMap::~CMeterKeyMap() { std::free(m_pEntries); }

CMeterKeyMap* CMeterKeyMap::Clone(CSeq* pSeq) const {
  CMeterKeyMap* p = new (std::nothrow) CMeterKeyMap;
  if (!p) return nullptr;
  p->m_pSeq = pSeq;
  if (!p->SetCount(m_nCount)) {
    delete p;
    return nullptr;
  }
  if (m_nCount) std::memcpy(p->m_pEntries, m_pEntries, sizeof(CMeterEntry) * (size_t)m_nCount);
  // The new owner may run at another timebase, so the copied ticks are derived again.
  p->Recompute(0);
  return p;
}

// Exchanges just the array and its count, so it allocates nothing and cannot fail; each map keeps
// its own song pointer.
void CMeterKeyMap::Swap(CMeterKeyMap* pOther) {
  if (!pOther || pOther == this) return;
  std::swap(m_nCount, pOther->m_nCount);
  std::swap(m_pEntries, pOther->m_pEntries);
}

void CMeterKeyMap::SetOwner(CSeq* pSeq) {
  m_pSeq = pSeq;
  Recompute(0);
}

// Compares raw bytes, derived ticks included: equal meters at different timebases count as
// different. pOther must not be null.
BOOL CMeterKeyMap::IsDifferent(const CMeterKeyMap* pOther) const {
  if (m_nCount != pOther->m_nCount) return TRUE;
  if (m_nCount == 0) return FALSE;
  return std::memcmp(m_pEntries, pOther->m_pEntries, sizeof(CMeterEntry) * (size_t)m_nCount) != 0;
}

// Added entries start zeroed. When realloc fails, the old array and count stay as they were, so
// callers can return an error with the map intact.
BOOL CMeterKeyMap::SetCount(int n) {
  if (n < 0) return FALSE;
  if (n == 0) {
    std::free(m_pEntries);
    m_pEntries = nullptr;
    m_nCount = 0;
    return TRUE;
  }
  void* p = std::realloc(m_pEntries, sizeof(CMeterEntry) * (size_t)n);
  if (!p) return FALSE;
  m_pEntries = static_cast<CMeterEntry*>(p);
  if (n > m_nCount) std::memset(m_pEntries + m_nCount, 0, sizeof(CMeterEntry) * (size_t)(n - m_nCount));
  m_nCount = n;
  return TRUE;
}

int CMeterKeyMap::Timebase() const { return std::max(1, SeqGetMapOwner()->GetTimebase(m_pSeq)); }

// --------------------------------------------------------------- entries

BOOL CMeterKeyMap::IsValidEntry(const CMeterEntry& e) const {
  if (e.nMeasure < 1 || e.nBeats < 1) return FALSE;
  LONGLONG tpb = TicksPerBeatOf(Timebase(), e.nBeatExp);
  // A whole measure has to fit in 32 bits as well, because nTicksPerMeasure is a LONG.
  return tpb >= 1 && tpb * e.nBeats <= INT32_MAX;
}

// Finds the last entry that starts at or before lTick. With entries at ticks 0 and 1920, tick 1919
// gives index 0 and 1920 gives 1. A tick before the first entry gives 0, and so does an empty map,
// where EntryInForce must be used instead of indexing the array.
int CMeterKeyMap::FindIndex(LONG lTick) const {
  const CMeterEntry* pBegin = m_pEntries;
  const CMeterEntry* pEnd = m_pEntries + m_nCount;
  const CMeterEntry* p = std::upper_bound(pBegin, pEnd, lTick,
                                          [](LONG t, const CMeterEntry& e) { return t < e.nTick; });
  return p == pBegin ? 0 : (int)(p - pBegin) - 1;
}

int CMeterKeyMap::FindIndexByMeasure(LONG lMeasure) const {
  const CMeterEntry* pBegin = m_pEntries;
  const CMeterEntry* pEnd = m_pEntries + m_nCount;
  const CMeterEntry* p = std::upper_bound(pBegin, pEnd, lMeasure,
                                          [](LONG m, const CMeterEntry& e) { return m < e.nMeasure; });
  return p == pBegin ? 0 : (int)(p - pBegin) - 1;
}

// Lets queries work on an empty map by supplying four beats of one timebase each. With entries
// present, nIndex is not checked and must come from one of the Find methods.
CMeterEntry CMeterKeyMap::EntryInForce(int nIndex) const {
  if (m_nCount) return m_pEntries[nIndex];
  CMeterEntry e = kDefaultMeter;
  e.nTicksPerBeat = Timebase();
  e.nTicksPerMeasure = 4 * e.nTicksPerBeat;
  return e;
}

// Replaces the entry in place without sorting, so the caller must choose a measure that keeps the
// array in ascending order.
BOOL CMeterKeyMap::SetEntry(int nIndex, const CMeterEntry& entry, BOOL bRecalc) {
  if (nIndex < 0 || nIndex >= m_nCount || !IsValidEntry(entry)) return FALSE;
  m_pEntries[nIndex] = entry;
  if (bRecalc) Recompute(nIndex);
  return TRUE;
}

int CMeterKeyMap::InsertNoRecalc(const CMeterEntry& entry) {
  if (!IsValidEntry(entry)) return -1;
  const CMeterEntry* pBegin = m_pEntries;
  const CMeterEntry* pEnd = m_pEntries + m_nCount;
  const CMeterEntry* p = std::lower_bound(pBegin, pEnd, entry.nMeasure,
                                          [](const CMeterEntry& e, LONG m) { return e.nMeasure < m; });
  int i = (int)(p - pBegin);
  // Two entries may not share a measure: a new one for the same measure replaces the old.
  if (i < m_nCount && m_pEntries[i].nMeasure == entry.nMeasure) {
    m_pEntries[i] = entry;
    return i;
  }
  if (!SetCount(m_nCount + 1)) return -1;
  // m_nCount already includes the new slot, hence the -1. Inserting at index 1 of three entries
  // makes the count 4 and moves 4 - 1 - 1 = 2 entries.
  std::memmove(m_pEntries + i + 1, m_pEntries + i, sizeof(CMeterEntry) * (size_t)(m_nCount - 1 - i));
  m_pEntries[i] = entry;
  return i;
}

BOOL CMeterKeyMap::Insert(const CMeterEntry& entry) {
  int i = InsertNoRecalc(entry);
  if (i < 0) return FALSE;
  Recompute(i);
  return TRUE;
}

void CMeterKeyMap::RemoveNoRecalc(int nIndex) {
  std::memmove(m_pEntries + nIndex, m_pEntries + nIndex + 1, sizeof(CMeterEntry) * (size_t)(m_nCount - 1 - nIndex));
  if (!SetCount(m_nCount - 1)) m_nCount--;  // shrinking in place cannot lose entries
}

void CMeterKeyMap::RemoveAt(int nIndex) {
  if (nIndex < 0 || nIndex >= m_nCount) return;
  RemoveNoRecalc(nIndex);
  // The entry that slid into nIndex now follows a different predecessor, so its start tick and
  // those after it change.
  Recompute(nIndex);
}

BOOL CMeterKeyMap::Reset(const CMeterEntry& entry) {
  CMeterEntry e = entry;
  e.nMeasure = 1;
  // Validity is tested before the array is resized, so a rejected entry leaves the map unchanged.
  if (!IsValidEntry(e) || !SetCount(1)) return FALSE;
  m_pEntries[0] = e;
  Recompute(0);
  return TRUE;
}

// Derives ticks from nFirst to the end, relying on entry nFirst - 1 being correct already. At
// timebase 120, a first entry of 4 beats with exponent 2 has 480 ticks per measure, so an entry at
// measure 5 starts at 0 + (5 - 1) * 480 = 1920.
void CMeterKeyMap::Recompute(int nFirst) {
  if (m_nCount == 0) return;
  const int tb = Timebase();
  // An entry that a smaller timebase left without a whole tick per beat
  // counts as one tick per beat, so that no query divides by zero.
  auto derive = [tb](CMeterEntry& e) {
    LONGLONG tpb = std::max<LONGLONG>(1, TicksPerBeatOf(tb, e.nBeatExp));
    e.nTicksPerBeat = ClampLong(tpb);
    e.nTicksPerMeasure = std::max<LONG>(1, ClampLong(tpb * std::max<LONG>(1, e.nBeats)));
  };
  if (nFirst <= 0) {
    // The first entry is pinned to measure 1, tick 0, whatever an edit left there, so that
    // positions from the song's start on have a meter.
    m_pEntries[0].nMeasure = 1;
    m_pEntries[0].nTick = 0;
    derive(m_pEntries[0]);
    nFirst = 1;
  }
  for (int i = nFirst; i < m_nCount; i++) {
    const CMeterEntry& prev = m_pEntries[i - 1];
    derive(m_pEntries[i]);
    m_pEntries[i].nTick =
        ClampLong(prev.nTick + ((LONGLONG)m_pEntries[i].nMeasure - prev.nMeasure) * prev.nTicksPerMeasure);
  }
}

// --------------------------------------------------------------- queries

LONG CMeterKeyMap::GetTicksPerBeat(LONG lTick) const { return EntryInForce(FindIndex(lTick)).nTicksPerBeat; }

LONG CMeterKeyMap::GetTicksPerMeasure(LONG lTick) const { return EntryInForce(FindIndex(lTick)).nTicksPerMeasure; }

// Measures and beats count from 1, ticks from 0. With 480 ticks per measure and 120 per beat,
// 2:3:10 is 480 + 240 + 10 = 730. A beat beyond the measure's end is not rejected but runs on into
// the following ticks, which NextBeat relies on.
LONG CMeterKeyMap::MbtToTicks(int nMeasure, int nBeat, int nTick) const {
  CMeterEntry e = EntryInForce(FindIndexByMeasure(nMeasure));
  return ClampLong(((LONGLONG)nMeasure - e.nMeasure) * e.nTicksPerMeasure + ((LONGLONG)nBeat - 1) * e.nTicksPerBeat +
                   e.nTick + nTick);
}

void CMeterKeyMap::TicksToMbt(LONG lTick, int* pnMeasure, int* pnBeat, int* pnTick) const {
  CMeterEntry e = EntryInForce(FindIndex(lTick));
  // The inverse of MbtToTicks for ticks from 0 on: 730 is 1 whole measure of 480 with 250 left,
  // which is 2 beats of 120 with 10 left, hence 2:3:10.
  LONGLONG d = (LONGLONG)lTick - e.nTick;
  LONGLONG inMeasure = d % e.nTicksPerMeasure;
  *pnMeasure = (int)ClampLong(d / e.nTicksPerMeasure + e.nMeasure);
  *pnBeat = (int)(inMeasure / e.nTicksPerBeat + 1);
  *pnTick = (int)(inMeasure % e.nTicksPerBeat);
}

int CMeterKeyMap::TicksToMeasure(LONG lTick) const {
  int m, b, t;
  TicksToMbt(lTick, &m, &b, &t);
  return m;
}

int CMeterKeyMap::FormatMbt(LONG lTick, std::string& strOut, BOOL bTwoDigitBeat) const {
  int m, b, t;
  TicksToMbt(lTick, &m, &b, &t);
  char sz[64];
  int n = std::snprintf(sz, sizeof sz, bTwoDigitBeat ? "%u:%02u:%03u" : "%u:%u:%03u", (unsigned)m, (unsigned)b,
                        (unsigned)t);
  strOut.assign(sz);
  return n;
}

void CMeterKeyMap::ParseMbt(const char* psz, int* pnMeasure, int* pnBeat, int* pnTick) {
  int v[3];
  BOOL bRead[3];
  SeqSplitTimeText(psz, v, bRead, 3);
  *pnMeasure = bRead[0] ? v[0] : 1;
  *pnBeat = bRead[1] ? v[1] : 1;
  *pnTick = bRead[2] ? v[2] : 0;
  // A typed 0 is read as 1, since measures and beats are counted from 1.
  if (*pnMeasure == 0) *pnMeasure = 1;
  if (*pnBeat == 0) *pnBeat = 1;
}

LONG CMeterKeyMap::NextMeasure(LONG lTick) const {
  int m, b, t;
  TicksToMbt(lTick, &m, &b, &t);
  return MbtToTicks(m + 1, 1, 0);
}

LONG CMeterKeyMap::PrevMeasure(LONG lTick) const {
  int m, b, t;
  TicksToMbt(lTick, &m, &b, &t);
  LONG lStart = MbtToTicks(m, 1, 0);
  // From inside a measure the result is that measure's start; from the start itself it is the one
  // before. With 480 ticks per measure, 500 gives 480 and 480 gives 0.
  if (lStart == lTick && m > 1) return MbtToTicks(m - 1, 1, 0);
  return lStart;
}

LONG CMeterKeyMap::NextBeat(LONG lTick) const {
  int m, b, t;
  TicksToMbt(lTick, &m, &b, &t);
  // After the last beat, b + 1 lands exactly on the next measure's first tick.
  return MbtToTicks(m, b + 1, 0);
}

LONG CMeterKeyMap::PrevBeat(LONG lTick) const {
  int m, b, t;
  TicksToMbt(lTick, &m, &b, &t);
  if (t != 0) return MbtToTicks(m, b, 0);
  if (b > 1) return MbtToTicks(m, b - 1, 0);
  if (m > 1) {
    // The last beat number comes from the previous measure's own meter, which may differ from the
    // one at lTick.
    CMeterEntry e = EntryInForce(FindIndexByMeasure(m - 1));
    return MbtToTicks(m - 1, e.nBeats, 0);
  }
  return 0;
}

// ------------------------------------------------------ range operations

BOOL CMeterKeyMap::CopyRange(CMeterKeyMap* pDest, LONG lFrom, LONG lThru, BOOL* pbTouched) const {
  if (!pDest || pDest == this) return FALSE;
  BOOL bOk = TRUE;
  for (int i = FindIndexByMeasure(lFrom); i < m_nCount && m_pEntries[i].nMeasure <= lThru; i++) {
    CMeterEntry e = m_pEntries[i];
    if (e.nMeasure >= lFrom) {
      if (pbTouched) *pbTouched = TRUE;
      e.nMeasure = e.nMeasure - lFrom + 1;
    } else {
      e.nMeasure = 1;
    }
    if (pDest->InsertNoRecalc(e) < 0) bOk = FALSE;
  }
  pDest->Recompute(0);
  return bOk;
}

BOOL CMeterKeyMap::CutRange(CMeterKeyMap* pDest, LONG lFrom, LONG lThru, BOOL bCloseGap, BOOL* pbTouched) {
  if (pDest == this) return FALSE;
  if ((LONGLONG)lFrom == (LONGLONG)lThru + 1) return TRUE;  // an empty range of measures
  BOOL bOk = TRUE;
  int i = FindIndexByMeasure(lFrom);
  while (i < m_nCount && m_pEntries[i].nMeasure <= lThru) {
    CMeterEntry e = m_pEntries[i];
    BOOL bInside = e.nMeasure >= lFrom;
    if (pDest) {
      e.nMeasure = bInside ? e.nMeasure - lFrom + 1 : 1;
      if (pDest->InsertNoRecalc(e) < 0) bOk = FALSE;
    }
    if (bInside) {
      if (pbTouched) *pbTouched = TRUE;
      // Entry 0 stays even when inside the range, because it anchors the map at measure 1.
      if (i != 0) {
        RemoveNoRecalc(i);
        // The next entry has moved into slot i, so i must not advance.
        continue;
      }
    }
    i++;
  }
  if (bCloseGap) {
    // Cutting measures 3 to 6 closes a gap of 4, which moves an entry at measure 9 to 5.
    LONGLONG gap = (LONGLONG)lThru - lFrom + 1;
    for (int j = i; j < m_nCount; j++) m_pEntries[j].nMeasure = ClampLong(m_pEntries[j].nMeasure - gap);
    // A moved entry that lands on the measure of the entry before it takes
    // that entry's place.
    if (i > 0 && i < m_nCount && m_pEntries[i].nMeasure <= m_pEntries[i - 1].nMeasure) RemoveNoRecalc(i - 1);
  }
  Recompute(0);
  if (pDest) pDest->Recompute(0);
  return bOk;
}

BOOL CMeterKeyMap::Paste(const CMeterKeyMap* pSrc, LONG lAt, int nCount, LONG lUnit, BOOL bInsert) {
  if (!pSrc) return FALSE;
  std::vector<CMeterEntry> src;  // a copy: the source may be this map
  try {
    src.assign(pSrc->m_pEntries, pSrc->m_pEntries + pSrc->m_nCount);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  LONGLONG span = (LONGLONG)std::max(nCount, 0) * lUnit;
  if (bInsert) {
    for (int i = 0; i < m_nCount; i++)
      if (m_pEntries[i].nMeasure >= lAt) m_pEntries[i].nMeasure = ClampLong(m_pEntries[i].nMeasure + span);
  } else {
    // Runs downwards so that a removal shifts just the entries already visited; index 0 is left
    // out to keep the first meter.
    for (int i = m_nCount - 1; i > 0; i--)
      if (m_pEntries[i].nMeasure >= lAt && m_pEntries[i].nMeasure <= (LONGLONG)lAt + span) RemoveNoRecalc(i);
  }
  BOOL bOk = TRUE;
  for (int r = 0; r < nCount; r++) {
    for (const CMeterEntry& s : src) {
      CMeterEntry e = s;
      // Source measure 1 falls on lAt, and each repeat lies lUnit measures further on. With lAt 5
      // and lUnit 4, source measure 3 lands on 7, then on 11.
      e.nMeasure = ClampLong((LONGLONG)s.nMeasure + lAt - 1 + (LONGLONG)r * lUnit);
      if (InsertNoRecalc(e) < 0) bOk = FALSE;
    }
  }
  Recompute(0);
  return bOk;
}
