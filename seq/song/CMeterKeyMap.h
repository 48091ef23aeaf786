// A song's meter (time signature) and key-signature changes, placed at
// measures. Their ticks follow from the meters before them and the song's
// timebase, so a change of timebase or of an earlier meter moves every later
// entry. Converts ticks to measure:beat:tick and back, prints and reads
// measure:beat:tick text, and finds neighbouring measure and beat starts.
#pragma once

#include <string>

#include "CMapEntries.h"
#include "win32/Win32Types.h"

class CSeq;

struct CMeterEntry {
  LONG nMeasure;          // first measure of the change, from 1
  LONG nBeats;            // beats per measure, 1 or more
  LONG nBeatExp;          // the beat is a 1/2^nBeatExp note (2 = quarter)
  LONG nKey;              // sharps (positive) or flats (negative)
  LONG nTick;             // song time of nMeasure; kept by the map
  LONG nTicksPerBeat;     // timebase x 4 / 2^nBeatExp; kept by the map
  LONG nTicksPerMeasure;  // nBeats x nTicksPerBeat; kept by the map
};
static_assert(sizeof(CMeterEntry) == 28, "a meter entry is seven 32-bit words");

class CMeterKeyMap {
 public:
  // --- life ---
  // The default map: 4/4 at measure 1, no sharps or flats. Null when memory fails.
  static CMeterKeyMap* Create(CSeq* pSeq);
  static void Destroy(CMeterKeyMap* pMap);
  // A copy for another song, recomputed against that song's timebase.
  CMeterKeyMap* Clone(CSeq* pSeq) const;
  // Exchanges entries and counts; each map keeps its owner.
  void Swap(CMeterKeyMap* pOther);
  CSeq* GetSeq() const { return m_pSeq; }
  // Sets the owner and recomputes from the start (a new timebase).
  void SetOwner(CSeq* pSeq);
  BOOL IsDifferent(const CMeterKeyMap* pOther) const;
  BOOL SetCount(int n);

  // --- entries ---
  int GetCount() const { return m_Entries.Count(); }
  int FindIndex(LONG lTick) const;
  int FindIndexByMeasure(LONG lMeasure) const;
  CMeterEntry* GetEntry(int nIndex) { return &m_Entries[nIndex]; }
  const CMeterEntry* GetEntry(int nIndex) const { return &m_Entries[nIndex]; }
  // Refused (FALSE, map unchanged) when the entry's measure is below 1, its
  // beat count below 1, or its beat value gives no whole tick per beat or
  // overflows a measure at the song's timebase. The same for Insert and Reset.
  BOOL SetEntry(int nIndex, const CMeterEntry& entry, BOOL bRecalc);
  BOOL Insert(const CMeterEntry& entry);
  void RemoveAt(int nIndex);
  BOOL Reset(const CMeterEntry& entry);
  void Recompute(int nFirst);
  // Whether an entry would be accepted at the song's timebase.
  BOOL IsValidEntry(const CMeterEntry& entry) const;

  // --- queries ---
  LONG GetTicksPerBeat(LONG lTick) const;
  LONG GetTicksPerMeasure(LONG lTick) const;
  LONG MbtToTicks(int nMeasure, int nBeat, int nTick) const;
  void TicksToMbt(LONG lTick, int* pnMeasure, int* pnBeat, int* pnTick) const;
  int TicksToMeasure(LONG lTick) const;
  // "m:b:ttt", or "m:bb:ttt" with bTwoDigitBeat; gives the text's length.
  int FormatMbt(LONG lTick, std::string& strOut, BOOL bTwoDigitBeat) const;
  // Reads "m:b:t" (any of ": |." separate); missing pieces give 1, 1, 0, a
  // piece longer than five characters is passed over, measure or beat 0
  // becomes 1. Not checked against the meter.
  static void ParseMbt(const char* psz, int* pnMeasure, int* pnBeat, int* pnTick);

  LONG NextMeasure(LONG lTick) const;
  LONG PrevMeasure(LONG lTick) const;
  LONG NextBeat(LONG lTick) const;
  LONG PrevBeat(LONG lTick) const;

  // --- range operations of the edit commands, in measures ---
  BOOL CopyRange(CMeterKeyMap* pDest, LONG lFromMeasure, LONG lThruMeasure, BOOL* pbTouched) const;
  BOOL CutRange(CMeterKeyMap* pDest, LONG lFromMeasure, LONG lThruMeasure, BOOL bCloseGap, BOOL* pbTouched);
  BOOL Paste(const CMeterKeyMap* pSrc, LONG lAtMeasure, int nCount, LONG lUnit, BOOL bInsert);

 private:
  CMeterKeyMap() = default;
  ~CMeterKeyMap();
  CMeterKeyMap(const CMeterKeyMap&) = delete;
  CMeterKeyMap& operator=(const CMeterKeyMap&) = delete;

  int Timebase() const;
  // The entry at an index; for an emptied map the default 4/4 entry.
  CMeterEntry EntryInForce(int nIndex) const;
  // Insert or replace by measure without recomputing: the index, -1 on failure.
  int InsertNoRecalc(const CMeterEntry& entry);

  CSeq* m_pSeq = nullptr;
  CMapEntries<CMeterEntry> m_Entries;  // ascending measures
};
