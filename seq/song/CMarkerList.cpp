#include "CMarkerList.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <new>

#include "CMapEntries.h"
#include "CTempoMap.h"
#include "ISeqMapOwner.h"

namespace {

// The map a list converts through when its song has none (a list made
// before its song is complete): the default tempo of a new song.
const CTempoMap& DefaultTempoMap() {
  static CTempoMap* s_pMap = CTempoMap::Create(nullptr);
  return *s_pMap;
}

}  // namespace

CMarkerList* CMarkerList::Create(CSeq* pSeq) {
  CMarkerList* p = new (std::nothrow) CMarkerList;
  if (p) p->m_pSeq = pSeq;
  return p;
}

void CMarkerList::Destroy(CMarkerList* pList) { delete pList; }

CMarkerList* CMarkerList::Clone(CSeq* pSeq) const {
  CMarkerList* p = Create(pSeq);
  if (!p) return nullptr;
  try {
    p->m_Entries = m_Entries;
  } catch (const std::bad_alloc&) {
    delete p;
    return nullptr;
  }
  p->m_nNameLetter = m_nNameLetter;
  p->m_nNameCounter = m_nNameCounter;
  return p;
}

void CMarkerList::Swap(CMarkerList* pOther) {
  if (!pOther || pOther == this) return;
  m_Entries.swap(pOther->m_Entries);
  std::swap(m_nNameLetter, pOther->m_nNameLetter);
  std::swap(m_nNameCounter, pOther->m_nNameCounter);
}

BOOL CMarkerList::SetCount(int n) {
  if (n < 0) return FALSE;
  try {
    m_Entries.resize((size_t)n);
    m_Entries.shrink_to_fit();
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  return TRUE;
}

const CTempoMap& CMarkerList::TempoMap() const {
  const CTempoMap* p = SeqGetMapOwner()->GetTempoMap(m_pSeq);
  return p ? *p : DefaultTempoMap();
}

// ------------------------------------------------------------ one entry

LONG CMarkerList::GetTicks(const CMarkerEntry& e) const {
  switch (e.nTimeBase) {
    case CMarkerEntry::Frames:
      return TempoMap().FramesToTicks(e.nTime, CTempoMap::RoundNearest);
    case CMarkerEntry::Samples:
      return TempoMap().SamplesToTicks(e.nTime, 0);
    default:
      return e.nTime;
  }
}

void CMarkerList::SetTime(CMarkerEntry& e, LONG lTicks) const {
  switch (e.nTimeBase) {
    case CMarkerEntry::Frames:
      e.nTime = TempoMap().TicksToFrames(lTicks);
      break;
    case CMarkerEntry::Samples:
      e.nTime = TempoMap().TicksToSamples(lTicks, 0);
      break;
    default:
      e.nTime = lTicks;
      break;
  }
}

// Frame numbers count from the SMPTE time of song time 0 (the offset), while
// sample positions count from song time 0: the offset comes off before the
// frame number becomes a sample position, so frame-locked markers sort among
// the others at their real time.
LONG CMarkerList::GetSampleTime(const CMarkerEntry& e) const {
  const CTempoMap& map = TempoMap();
  switch (e.nTimeBase) {
    case CMarkerEntry::Frames:
      return map.FramesToSamples(SeqClampLong((LONGLONG)e.nTime - map.GetSmpteOffset()));
    case CMarkerEntry::Samples:
      return e.nTime;
    default:
      return map.TicksToSamples(e.nTime, 0);
  }
}

void CMarkerList::SetFromSampleTime(CMarkerEntry& e, LONG lSamples) const {
  const CTempoMap& map = TempoMap();
  switch (e.nTimeBase) {
    case CMarkerEntry::Frames:
      e.nTime = SeqClampLong((LONGLONG)map.SamplesToFrames(lSamples) + map.GetSmpteOffset());
      break;
    case CMarkerEntry::Samples:
      e.nTime = lSamples;
      break;
    default:
      e.nTime = map.SamplesToTicks(lSamples, 0);
      break;
  }
}

// --------------------------------------------------------------- list

void CMarkerList::SetAt(int nIndex, const CMarkerEntry& entry, BOOL bResort) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  m_Entries[(size_t)nIndex] = entry;
  if (bResort) Sort();
}

BOOL CMarkerList::Add(const CMarkerEntry& entry) {
  const LONG pos = GetSampleTime(entry);
  auto it = std::upper_bound(m_Entries.begin(), m_Entries.end(), pos,
                             [this](LONG p, const CMarkerEntry& e) { return p < GetSampleTime(e); });
  try {
    m_Entries.insert(it, entry);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  return TRUE;
}

void CMarkerList::RemoveAt(int nIndex) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  m_Entries.erase(m_Entries.begin() + nIndex);
}

void CMarkerList::Sort() {
  const int n = GetCount();
  std::vector<LONG> pos;
  try {
    pos.resize((size_t)n);
  } catch (const std::bad_alloc&) {
    return;  // the list stays as it was
  }
  for (int i = 0; i < n; i++) pos[(size_t)i] = GetSampleTime(m_Entries[(size_t)i]);
  // Shell sort with the gap halved from n / 2; a marker moves only past
  // strictly later ones.
  for (int gap = n / 2; gap > 0; gap /= 2) {
    for (int i = gap; i < n; i++) {
      for (int j = i - gap; j >= 0 && pos[(size_t)j] > pos[(size_t)(j + gap)]; j -= gap) {
        std::swap(pos[(size_t)j], pos[(size_t)(j + gap)]);
        std::swap(m_Entries[(size_t)j], m_Entries[(size_t)(j + gap)]);
      }
    }
  }
}

int CMarkerList::FindBySampleTime(LONG lSamples) const {
  auto it = std::upper_bound(m_Entries.begin(), m_Entries.end(), lSamples,
                             [this](LONG p, const CMarkerEntry& e) { return p < GetSampleTime(e); });
  return it == m_Entries.begin() ? 0 : (int)(it - m_Entries.begin()) - 1;
}

int CMarkerList::FindAtOrBefore(LONG lTicks) const {
  auto it = std::upper_bound(m_Entries.begin(), m_Entries.end(), lTicks,
                             [this](LONG t, const CMarkerEntry& e) { return t < GetTicks(e); });
  return it == m_Entries.begin() ? 0 : (int)(it - m_Entries.begin()) - 1;
}

int CMarkerList::Find(const CMarkerEntry& entry) const {
  const LONG pos = GetSampleTime(entry);
  // From the first marker at the time: the last one strictly before it is the
  // marker in force just before, and every marker at the time follows it.
  auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), pos,
                             [this](const CMarkerEntry& e, LONG p) { return GetSampleTime(e) < p; });
  for (; it != m_Entries.end() && GetSampleTime(*it) <= pos; ++it) {
    if (it->nTime == entry.nTime && it->nTimeBase == entry.nTimeBase && it->strName == entry.strName)
      return (int)(it - m_Entries.begin());
  }
  return -1;
}

BOOL CMarkerList::IsDifferent(const CMarkerList* pOther) const {
  if (GetCount() != pOther->GetCount()) return TRUE;
  for (size_t i = 0; i < m_Entries.size(); i++) {
    const CMarkerEntry& a = m_Entries[i];
    const CMarkerEntry& b = pOther->m_Entries[i];
    if (a.nTimeBase != b.nTimeBase || a.nTime != b.nTime || a.strName != b.strName) return TRUE;
  }
  return FALSE;
}

BOOL CMarkerList::RescaleLocked(LONG lOldRate, LONG lNewRate, LONG lOldOffset, LONG lNewOffset) {
  if (lOldRate <= 0) return FALSE;
  BOOL bChanged = FALSE;
  // 64-bit: a sample position times a sample rate overflows 32 bits within
  // the first minute of a song.
  for (size_t i = m_Entries.size(); i-- > 0;) {
    CMarkerEntry& e = m_Entries[i];
    if (e.nTimeBase == CMarkerEntry::Ticks) continue;
    LONG t = SeqClampLong((((LONGLONG)e.nTime - lOldOffset) * lNewRate + lOldRate / 2) / lOldRate + lNewOffset);
    if (t != e.nTime) {
      e.nTime = t;
      bChanged = TRUE;
    }
  }
  return bChanged;
}

void CMarkerList::MakeDefaultName(std::string& strOut) {
  m_nNameCounter++;
  char sz[32];
  std::snprintf(sz, sizeof sz, "%c%i", 'A' + m_nNameLetter, m_nNameCounter);
  strOut.assign(sz);
}

void CMarkerList::NextNameLetter() {
  if (m_nNameCounter <= 0) return;
  m_nNameLetter = (m_nNameLetter + 1) % 26;
  m_nNameCounter = 0;
}

void CMarkerList::SetNameState(int nLetter, int nCounter) {
  m_nNameLetter = (nLetter >= 0 && nLetter < 26) ? nLetter : 0;
  m_nNameCounter = nCounter > 0 ? nCounter : 0;
}

// ------------------------------------------------------ range operations

BOOL CMarkerList::CopyRange(CMarkerList* pDest, LONG lFrom, LONG lThru, BOOL* pbTouched) const {
  if (!pDest || pDest == this) return FALSE;
  BOOL bOk = TRUE;
  for (const CMarkerEntry& src : m_Entries) {
    LONG t = GetTicks(src);
    if (t < lFrom || t > lThru) continue;
    CMarkerEntry e = src;
    pDest->SetTime(e, SeqClampLong((LONGLONG)t - lFrom));
    if (!pDest->Add(e)) bOk = FALSE;
    if (pbTouched) *pbTouched = TRUE;
  }
  return bOk;
}

BOOL CMarkerList::CutRange(CMarkerList* pDest, LONG lFrom, LONG lThru, BOOL bCloseGap, BOOL* pbTouched) {
  if (pDest == this) return FALSE;
  BOOL bOk = TRUE;
  int i = FindAtOrBefore(lFrom);
  while (i < GetCount()) {
    LONG t = GetTicks(m_Entries[(size_t)i]);
    if (t > lThru) break;
    if (t >= lFrom) {
      if (pbTouched) *pbTouched = TRUE;
      // Only the markers of the range go to the destination: the one in
      // force before the range is no part of what was cut.
      if (pDest) {
        CMarkerEntry e = m_Entries[(size_t)i];
        pDest->SetTime(e, SeqClampLong((LONGLONG)t - lFrom));
        if (!pDest->Add(e)) bOk = FALSE;
      }
      if (i != 0) {
        RemoveAt(i);
        continue;
      }
    }
    i++;
  }
  if (bCloseGap) {
    LONGLONG gap = (LONGLONG)lThru - lFrom + 1;
    for (int j = i; j < GetCount(); j++) {
      CMarkerEntry& e = m_Entries[(size_t)j];
      SetTime(e, SeqClampLong(GetTicks(e) - gap));
    }
    Sort();  // a kept first marker may now lie after moved ones
  }
  return bOk;
}

BOOL CMarkerList::Paste(const CMarkerList* pSrc, LONG lAt, int nCount, LONG lUnit, BOOL bInsert) {
  if (!pSrc) return FALSE;
  std::vector<std::pair<CMarkerEntry, LONG>> src;  // each marker with its ticks in its own song
  try {
    for (const CMarkerEntry& e : pSrc->m_Entries) src.emplace_back(e, pSrc->GetTicks(e));
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  LONGLONG span = (LONGLONG)std::max(nCount, 0) * lUnit;
  if (bInsert) {
    for (CMarkerEntry& e : m_Entries) {
      LONG t = GetTicks(e);
      if (t >= lAt) SetTime(e, SeqClampLong(t + span));
    }
  } else {
    for (int i = GetCount() - 1; i > 0; i--) {
      LONG t = GetTicks(m_Entries[(size_t)i]);
      if (t >= lAt && t <= (LONGLONG)lAt + span) RemoveAt(i);
    }
  }
  BOOL bOk = TRUE;
  for (int r = 0; r < nCount; r++) {
    for (const auto& s : src) {
      CMarkerEntry e = s.first;
      SetTime(e, SeqClampLong((LONGLONG)s.second + lAt + (LONGLONG)r * lUnit));
      if (!Add(e)) bOk = FALSE;
    }
  }
  return bOk;
}
