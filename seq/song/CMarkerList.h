// A song's named markers. A marker keeps its time in one of three bases:
// song ticks, or locked to an SMPTE frame or to a sample position so that it
// stays at the same real time when tempos change. The list is kept in real
// time order (by sample position at the song's sample rate), and every marker
// converts to ticks through the song's tempo map.
#pragma once

#include <string>
#include <vector>

#include "win32/Win32Types.h"

class CSeq;
class CTempoMap;

struct CMarkerEntry {
  enum TimeBase { Ticks = 0, Frames = 1, Samples = 2 };

  LONG nTime = 0;  // in the marker's own base; frames include the SMPTE offset
  LONG nTimeBase = Ticks;
  std::string strName;
};

class CMarkerList {
 public:
  static CMarkerList* Create(CSeq* pSeq);
  static void Destroy(CMarkerList* pList);
  // A copy for another song, in the same order; null on failure.
  CMarkerList* Clone(CSeq* pSeq) const;
  // Exchanges everything but the owners.
  void Swap(CMarkerList* pOther);
  CSeq* GetSeq() const { return m_pSeq; }
  void SetSeq(CSeq* pSeq) { m_pSeq = pSeq; }
  BOOL SetCount(int n);
  int GetCount() const { return (int)m_Entries.size(); }

  // --- one entry, through the song's tempo map ---
  LONG GetTicks(const CMarkerEntry& entry) const;
  void SetTime(CMarkerEntry& entry, LONG lTicks) const;
  LONG GetSampleTime(const CMarkerEntry& entry) const;
  void SetFromSampleTime(CMarkerEntry& entry, LONG lSamples) const;

  // --- the list ---
  CMarkerEntry* GetAt(int nIndex) { return &m_Entries[(size_t)nIndex]; }
  const CMarkerEntry* GetAt(int nIndex) const { return &m_Entries[(size_t)nIndex]; }
  void SetAt(int nIndex, const CMarkerEntry& entry, BOOL bResort);
  // After every marker at or before the new one's time, so markers at one
  // time keep the order in which they were added. FALSE when memory fails.
  BOOL Add(const CMarkerEntry& entry);
  void RemoveAt(int nIndex);
  void Sort();
  // The last marker at or before the time; 0 when there is none.
  int FindBySampleTime(LONG lSamples) const;
  int FindAtOrBefore(LONG lTicks) const;
  // The marker equal in time, base and name (case counts); -1 when none.
  int Find(const CMarkerEntry& entry) const;
  BOOL IsDifferent(const CMarkerList* pOther) const;
  // Rescales every frame- and sample-locked marker from one rate and offset
  // to another (rounded); TRUE when a marker changed. Does not sort.
  BOOL RescaleLocked(LONG lOldRate, LONG lNewRate, LONG lOldOffset, LONG lNewOffset);

  // "A1", "A2", ... ; NextNameLetter moves to B (after Z to A) once the
  // current letter has been used.
  void MakeDefaultName(std::string& strOut);
  void NextNameLetter();
  int GetNameLetter() const { return m_nNameLetter; }
  int GetNameCounter() const { return m_nNameCounter; }
  void SetNameState(int nLetter, int nCounter);

  // --- range operations of the edit commands, in ticks ---
  BOOL CopyRange(CMarkerList* pDest, LONG lFrom, LONG lThru, BOOL* pbTouched) const;
  BOOL CutRange(CMarkerList* pDest, LONG lFrom, LONG lThru, BOOL bCloseGap, BOOL* pbTouched);
  BOOL Paste(const CMarkerList* pSrc, LONG lAt, int nCount, LONG lUnit, BOOL bInsert);

 private:
  CMarkerList() = default;
  const CTempoMap& TempoMap() const;

  CSeq* m_pSeq = nullptr;
  std::vector<CMarkerEntry> m_Entries;  // ascending sample position
  int m_nNameLetter = 0;                // 0 = 'A'
  int m_nNameCounter = 0;               // last number given with the letter
};
