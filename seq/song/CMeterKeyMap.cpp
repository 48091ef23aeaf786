/*
 * Keeps meter and key changes sorted by measure and derives their song times. An entry's tick
 * depends on the entry before it, so edits store entries first and Recompute then walks forward to
 * fill in the tick and the two length fields. Conversions find the one entry in force, by tick or
 * by measure, and count from it, so they rely on those fields being current. The measure and beat
 * steps go through TicksToMbt and back through MbtToTicks. Range operations work in measures and
 * recompute once, after their last change.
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

// Ticks per beat of a beat exponent at a timebase; 0 when the beat is shorter
// than one tick or the exponent means nothing.
LONGLONG TicksPerBeatOf(int nTimebase, LONG nBeatExp) {
  // The bound keeps the shift defined. At timebase 480 a whole note is 1920 ticks: exponent 2
  // gives 480, exponent 3 gives 240, and exponent 11 shifts down to 0.
  if (nBeatExp < 0 || nBeatExp > 30) return 0;
  return ((LONGLONG)nTimebase * 4) >> nBeatExp;
}

// The last three fields are placeholders that Recompute or EntryInForce fills in for the song's
// timebase.
const CMeterEntry kDefaultMeter = {1, 4, 2, 0, 0, 0, 0};

}  // namespace

// ------------------------------------------------------------------ life

CMeterKeyMap* CMeterKeyMap::Create(CSeq* pSeq) {
  CMeterKeyMap* p = new (std::nothrow) CMeterKeyMap;
  if (!p) return nullptr;
  p->m_pSeq = pSeq;
  if (!p->SetCount(1)) {
    delete p;
    return nullptr;
  }
  p->m_Entries[0] = kDefaultMeter;
  p->Recompute(0);
  return p;
}

void CMeterKeyMap::Destroy(CMeterKeyMap* pMap) { delete pMap; }

CMeterKeyMap::~CMeterKeyMap() = default;

CMeterKeyMap* CMeterKeyMap::Clone(CSeq* pSeq) const {
  CMeterKeyMap* p = new (std::nothrow) CMeterKeyMap;
  if (!p) return nullptr;
  p->m_pSeq = pSeq;
  if (!p->m_Entries.CopyFrom(m_Entries)) {
    delete p;
    return nullptr;
  }
  // The copied ticks were derived at the source song's timebase.
  p->Recompute(0);
  return p;
}

void CMeterKeyMap::Swap(CMeterKeyMap* pOther) {
  if (!pOther || pOther == this) return;
  // The derived ticks travel with the entries and are not recomputed here.
  m_Entries.Swap(pOther->m_Entries);
}

void CMeterKeyMap::SetOwner(CSeq* pSeq) {
  m_pSeq = pSeq;
  Recompute(0);
}

// Compares whole records, derived ticks included, so equal changes at different timebases count as
// different.
BOOL CMeterKeyMap::IsDifferent(const CMeterKeyMap* pOther) const { return !m_Entries.IsSame(pOther->m_Entries); }

BOOL CMeterKeyMap::SetCount(int n) { return m_Entries.SetCount(n); }

int CMeterKeyMap::Timebase() const { return std::max(1, SeqGetMapOwner()->GetTimebase(m_pSeq)); }

// --------------------------------------------------------------- entries

BOOL CMeterKeyMap::IsValidEntry(const CMeterEntry& e) const {
  if (e.nMeasure < 1 || e.nBeats < 1) return FALSE;
  LONGLONG tpb = TicksPerBeatOf(Timebase(), e.nBeatExp);
  // The 64-bit product lets the limit be tested without wrapping: at 480 ticks per beat, up to
  // 4473924 beats fit in a measure.
  return tpb >= 1 && tpb * e.nBeats <= INT32_MAX;
}

int CMeterKeyMap::FindIndex(LONG lTick) const { return m_Entries.FindLast(&CMeterEntry::nTick, lTick); }

int CMeterKeyMap::FindIndexByMeasure(LONG lMeasure) const {
  return m_Entries.FindLast(&CMeterEntry::nMeasure, lMeasure);
}

// Returns a copy, because an emptied map has no entry to refer to; both index searches give 0 for
// such a map.
CMeterEntry CMeterKeyMap::EntryInForce(int nIndex) const {
  if (GetCount()) return m_Entries[nIndex];
  CMeterEntry e = kDefaultMeter;
  e.nTicksPerBeat = Timebase();
  e.nTicksPerMeasure = 4 * e.nTicksPerBeat;
  return e;
}

BOOL CMeterKeyMap::SetEntry(int nIndex, const CMeterEntry& entry, BOOL bRecalc) {
  if (nIndex < 0 || nIndex >= m_Entries.Count() || !IsValidEntry(entry)) return FALSE;
  // The entry is written in place without moving it, so its measure must still lie between those
  // of its neighbours, or later bisections go astray.
  m_Entries[nIndex] = entry;
  if (bRecalc) Recompute(nIndex);
  return TRUE;
}

// Until the caller runs Recompute, the stored entry holds whatever derived fields it came with.
int CMeterKeyMap::InsertNoRecalc(const CMeterEntry& entry) {
  return IsValidEntry(entry) ? m_Entries.InsertOrReplace(&CMeterEntry::nMeasure, entry) : -1;
}

BOOL CMeterKeyMap::Insert(const CMeterEntry& entry) {
  int i = InsertNoRecalc(entry);
  if (i < 0) return FALSE;
  // Entries before i do not depend on the new one and keep their ticks.
  Recompute(i);
  return TRUE;
}

void CMeterKeyMap::RemoveAt(int nIndex) {
  if (nIndex < 0 || nIndex >= m_Entries.Count()) return;
  m_Entries.RemoveAt(nIndex);
  // The entry that slid into nIndex now follows a different meter. If the first entry was removed,
  // its successor becomes the new start, at measure 1 and tick 0.
  Recompute(nIndex);
}

BOOL CMeterKeyMap::Reset(const CMeterEntry& entry) {
  CMeterEntry e = entry;
  e.nMeasure = 1;
  if (!IsValidEntry(e) || !SetCount(1)) return FALSE;
  m_Entries[0] = e;
  Recompute(0);
  return TRUE;
}

// Entries before nFirst must already be current, since the walk starts from the one just ahead of
// it.
void CMeterKeyMap::Recompute(int nFirst) {
  if (m_Entries.Count() == 0) return;
  const int tb = Timebase();
  // An entry that a smaller timebase left without a whole tick per beat
  // counts as one tick per beat, so that no query divides by zero.
  auto derive = [tb](CMeterEntry& e) {
    LONGLONG tpb = std::max<LONGLONG>(1, TicksPerBeatOf(tb, e.nBeatExp));
    e.nTicksPerBeat = SeqClampLong(tpb);
    e.nTicksPerMeasure = std::max<LONG>(1, SeqClampLong(tpb * std::max<LONG>(1, e.nBeats)));
  };
  if (nFirst <= 0) {
    m_Entries[0].nMeasure = 1;
    m_Entries[0].nTick = 0;
    derive(m_Entries[0]);
    nFirst = 1;
  }
  for (int i = nFirst; i < m_Entries.Count(); i++) {
    const CMeterEntry& prev = m_Entries[i - 1];
    derive(m_Entries[i]);
    // With 4/4 from measure 1 at timebase 480, a change at measure 5 gets tick 0 + (5 - 1) x 1920
    // = 7680.
    m_Entries[i].nTick =
        SeqClampLong(prev.nTick + ((LONGLONG)m_Entries[i].nMeasure - prev.nMeasure) * prev.nTicksPerMeasure);
  }
}

// --------------------------------------------------------------- queries

LONG CMeterKeyMap::GetTicksPerBeat(LONG lTick) const { return EntryInForce(FindIndex(lTick)).nTicksPerBeat; }

LONG CMeterKeyMap::GetTicksPerMeasure(LONG lTick) const { return EntryInForce(FindIndex(lTick)).nTicksPerMeasure; }

LONG CMeterKeyMap::MbtToTicks(int nMeasure, int nBeat, int nTick) const {
  // Beat and tick are not limited to the measure; NextBeat relies on this. With 3/4 from measure 5
  // at tick 7680 and 480 ticks per beat, 6:2:10 gives 1440 + 480 + 7680 + 10 = 9610.
  CMeterEntry e = EntryInForce(FindIndexByMeasure(nMeasure));
  return SeqClampLong(((SeqWide)nMeasure - e.nMeasure) * e.nTicksPerMeasure + ((SeqWide)nBeat - 1) * e.nTicksPerBeat +
                      e.nTick + nTick);
}

void CMeterKeyMap::TicksToMbt(LONG lTick, int* pnMeasure, int* pnBeat, int* pnTick) const {
  CMeterEntry e = EntryInForce(FindIndex(lTick));
  LONGLONG d = (LONGLONG)lTick - e.nTick;
  // For tick 9610 in that 3/4 example, d is 1930: one whole measure leads to measure 6, and the
  // remaining 490 ticks give beat 2, tick 10.
  LONGLONG inMeasure = d % e.nTicksPerMeasure;
  *pnMeasure = (int)SeqClampLong(d / e.nTicksPerMeasure + e.nMeasure);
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
  if (*pnMeasure == 0) *pnMeasure = 1;
  if (*pnBeat == 0) *pnBeat = 1;
}

LONG CMeterKeyMap::NextMeasure(LONG lTick) const {
  int m, b, t;
  TicksToMbt(lTick, &m, &b, &t);
  return MbtToTicks(m < INT32_MAX ? m + 1 : m, 1, 0);  // no measure after the last one
}

LONG CMeterKeyMap::PrevMeasure(LONG lTick) const {
  int m, b, t;
  TicksToMbt(lTick, &m, &b, &t);
  LONG lStart = MbtToTicks(m, 1, 0);
  // From inside a measure the step goes to its own start; only from exactly on the start does it
  // go one measure back.
  if (lStart == lTick && m > 1) return MbtToTicks(m - 1, 1, 0);
  return lStart;
}

LONG CMeterKeyMap::NextBeat(LONG lTick) const {
  int m, b, t;
  TicksToMbt(lTick, &m, &b, &t);
  // On the last beat, b + 1 lands on the next measure's start: beat 5 of a 4/4 measure is 4 x 480
  // = 1920 ticks in.
  return MbtToTicks(m, b < INT32_MAX ? b + 1 : b, 0);
}

LONG CMeterKeyMap::PrevBeat(LONG lTick) const {
  int m, b, t;
  TicksToMbt(lTick, &m, &b, &t);
  if (t != 0) return MbtToTicks(m, b, 0);
  if (b > 1) return MbtToTicks(m, b - 1, 0);
  if (m > 1) {
    // The previous measure may have another meter, so its last beat number comes from the entry in
    // force there.
    CMeterEntry e = EntryInForce(FindIndexByMeasure(m - 1));
    return MbtToTicks(m - 1, e.nBeats, 0);
  }
  return 0;
}

// ------------------------------------------------------ range operations

BOOL CMeterKeyMap::CopyRange(CMeterKeyMap* pDest, LONG lFrom, LONG lThru, BOOL* pbTouched) const {
  if (!pDest || pDest == this) return FALSE;
  BOOL bOk = TRUE;
  m_Entries.VisitRange(&CMeterEntry::nMeasure, lFrom, lThru, pbTouched, [&](CMeterEntry e, BOOL bInside) {
    // The copy is renumbered from 1: for lFrom 5, a change at 7 goes to 3, while the meter already
    // in force from measure 3 goes to 1.
    e.nMeasure = bInside ? SeqClampLong((LONGLONG)e.nMeasure - lFrom + 1) : 1;
    if (pDest->InsertNoRecalc(e) < 0) bOk = FALSE;
  });
  pDest->Recompute(0);
  return bOk;
}

BOOL CMeterKeyMap::CutRange(CMeterKeyMap* pDest, LONG lFrom, LONG lThru, BOOL bCloseGap, BOOL* pbTouched) {
  if (pDest == this) return FALSE;
  // Returning here keeps the walk from copying the meter in force before lFrom into pDest.
  if ((LONGLONG)lFrom == (LONGLONG)lThru + 1) return TRUE;  // an empty range of measures
  BOOL bOk = TRUE;
  int i = m_Entries.WalkRange(&CMeterEntry::nMeasure, lFrom, lThru, TRUE, pbTouched, [&](CMeterEntry e, BOOL bInside) {
    if (!pDest) return;
    e.nMeasure = bInside ? SeqClampLong((LONGLONG)e.nMeasure - lFrom + 1) : 1;
    if (pDest->InsertNoRecalc(e) < 0) bOk = FALSE;
  });
  // Index i is the first entry after the range. Cutting measures 5 to 8 gives a gap of 4, so a
  // change at 9 moves to 5.
  if (bCloseGap) m_Entries.CloseGap(&CMeterEntry::nMeasure, i, (LONGLONG)lThru - lFrom + 1);
  Recompute(0);
  if (pDest) pDest->Recompute(0);
  return bOk;
}

BOOL CMeterKeyMap::Paste(const CMeterKeyMap* pSrc, LONG lAt, int nCount, LONG lUnit, BOOL bInsert) {
  if (!pSrc) return FALSE;
  CMapEntries<CMeterEntry> src;  // a copy: the source may be this map
  if (!src.CopyFrom(pSrc->m_Entries)) return FALSE;
  // Two repeats of 4 measures at measure 5 span 8, so with bInsert a change at 5 moves to 13.
  m_Entries.ClearForPaste(&CMeterEntry::nMeasure, lAt, (LONGLONG)std::max(nCount, 0) * lUnit, bInsert);
  BOOL bOk = TRUE;
  for (int r = 0; r < nCount; r++) {
    for (int i = 0; i < src.Count(); i++) {
      CMeterEntry e = src[i];
      // Source measure 1 lands on lAt itself, hence the - 1: at 5 with a unit of 4, the repeats
      // start at 5 and 9. A change already at the target measure is replaced.
      e.nMeasure = SeqClampLong((LONGLONG)e.nMeasure + lAt - 1 + (LONGLONG)r * lUnit);
      if (InsertNoRecalc(e) < 0) bOk = FALSE;
    }
  }
  Recompute(0);
  return bOk;
}
