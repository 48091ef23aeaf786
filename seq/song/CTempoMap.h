// A song's tempo changes, and the one place where song time in ticks becomes
// real time (microseconds, milliseconds, samples, 100-ns reference time,
// SMPTE frames) and back.
//
// Units: a tempo is in hundredths of a quarter note per minute (12000 =
// 120.00 BPM); an entry's elapsed time is microseconds multiplied by the
// song's timebase, so that one tick at any tempo is a whole number of units.
// Rates (R) are units per second: the song's sample rate when 0 is passed,
// 1000 for milliseconds. Every division truncates toward zero unless a
// rounding is named.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "CMapEntries.h"
#include "ISeqMapOwner.h"
#include "win32/Win32Types.h"

class CSeq;

// A coarse index over ascending keys from 0 (a tempo map's ticks, or its
// elapsed times), made with the map's dense copy of them: bucket b holds the
// last entry whose key is below b << nShift (0 for bucket 0), so that a
// key's bucket and the next one bound the search to the few entries between
// them. At most two buckets a key.
struct CTempoKeyIndex {
  std::vector<int> buckets;
  int nShift = 0;
  int nLastBucket = -1;  // the last key's bucket (buckets.size() - 2)
  int nCount = -1;       // the entries' count it was made for; -1: none
};

struct CTempoEntry {
  LONG nTick;         // song time of the change, ticks
  DWORD nTempo;       // hundredths of a quarter note per minute, 2 or more
  LONGLONG nElapsed;  // microseconds x timebase at nTick; kept by the map
};
static_assert(sizeof(CTempoEntry) == 16, "a tempo entry is four 32-bit words");

class CTempoMap {
 public:
  enum { DefaultTempo = 10000, MinTempo = 2 };
  enum SmpteFormat { Smpte24 = 0, Smpte25 = 1, Smpte30Drop = 2, Smpte30 = 3 };
  // Rounding of FramesToTicks.
  enum { RoundDown = 0, RoundNearest = 1, RoundUp = 2 };

  // --- life and settings ---
  // The default map: one entry (tick 0, 100.00 BPM), 30 fps, offset 0,
  // tempo-ratio presets 32/64/128 with 64 selected. Null when memory fails.
  static CTempoMap* Create(CSeq* pSeq);
  static void Destroy(CTempoMap* pMap);
  // A copy for another song, elapsed times recomputed against it.
  CTempoMap* Clone(CSeq* pSeq) const;
  void CopySettings(CTempoMap* pDest) const;
  // Exchanges everything but the owners; both songs' audio is placed again.
  void Swap(CTempoMap* pOther);
  BOOL IsDifferent(const CTempoMap* pOther) const;

  CSeq* GetSeq() const { return m_pSeq; }
  void SetSeq(CSeq* pSeq) {
    m_pSeq = pSeq;
    TakeBasis();
  }

  int GetSmpteFormat() const { return m_nSmpteFormat; }
  // FALSE (nothing changed) for a format outside 0..3.
  BOOL SetSmpteFormat(int nFormat);
  LONG GetSmpteOffset() const { return m_nSmpteOffset; }
  void SetSmpteOffset(LONG nFrames);
  int GetFramesPer100Sec() const;
  int GetMtcRateBits() const;
  int GetTempoRatioIndex() const { return m_nTempoRatio; }
  int GetTempoRatio(int nIndex) const { return (nIndex >= 0 && nIndex < 3) ? m_TempoRatios[nIndex] : 0; }
  // Both FALSE for an index outside 0..2.
  BOOL SetTempoRatio(int nIndex, int nValue);
  BOOL SelectTempoRatio(int nIndex);

  // --- entries ---
  int GetCount() const { return m_Entries.Count(); }
  // Resizes to exactly n entries; new ones are zero. FALSE when memory fails.
  BOOL SetCount(int n);
  int FindIndex(LONG lTick) const;
  CTempoEntry* GetEntry(int nIndex) { return &m_Entries[nIndex]; }
  const CTempoEntry* GetEntry(int nIndex) const { return &m_Entries[nIndex]; }
  // The entry's tempo must be 2 or more and its tick not negative; otherwise
  // FALSE and the map is as it was. The same holds for Insert and Reset.
  BOOL SetEntry(int nIndex, const CTempoEntry& entry, BOOL bRecalc);
  // Whether the setters accept an entry (a file reader tells a damaged file
  // from a lack of memory by it).
  static BOOL IsValidEntry(const CTempoEntry& entry);
  BOOL Insert(const CTempoEntry& entry, int* pnIndex = nullptr);
  void RemoveAt(int nIndex);
  BOOL Reset(const CTempoEntry& entry);
  void RecalcElapsed(int nFirst);
  void NotifyTempoChange(int nIndex);
  // The tempo in force at a tick.
  DWORD GetTempoAt(LONG lTick) const;

  // --- range operations of the edit commands ---
  BOOL CopyRange(CTempoMap* pDest, LONG lFrom, LONG lThru, BOOL* pbTouched) const;
  BOOL CutRange(CTempoMap* pDest, LONG lFrom, LONG lThru, BOOL bCloseGap, BOOL* pbTouched);
  BOOL Paste(const CTempoMap* pSrc, LONG lAt, int nCount, LONG lUnit, BOOL bInsert);

  // --- conversions ---
  LONG TicksToSamples(LONG lTick, LONG lRate = 0) const;
  LONG SamplesToTicks(LONG lTime, LONG lRate = 0) const;
  LONG TicksToMsecs(LONG lTick) const { return TicksToSamples(lTick, 1000); }
  LONG MsecsToTicks(LONG lMsecs) const { return SamplesToTicks(lMsecs, 1000); }
  // 100-ns units.
  LONGLONG TicksToRefTime(LONG lTick) const;
  LONG RefTimeToTicks(LONGLONG rt) const;
  LONGLONG SamplesToRefTime(LONG lSamples) const;
  LONG RefTimeToSamples(LONGLONG rt) const;

  // Frame numbers include the SMPTE offset; for 29.97 drop-frame they count
  // real frames, and labels count the frame numbers shown.
  LONG TicksToFrames(LONG lTick) const;
  LONG FramesToTicks(LONG lFrames, int nMode) const;
  LONG RefTimeToFrames(LONGLONG rt) const;
  LONGLONG FramesToRefTime(LONG lFrames) const;
  LONG SamplesToFrames(LONG lSamples) const;
  LONG FramesToSamples(LONG lFrames) const;
  void FramesToHmsf(LONG lFrames, int* h, int* m, int* s, int* f) const;
  LONG HmsfToFrames(int h, int m, int s, int f, BOOL bNotBeforeOffset) const;
  static LONG FramesToLabels(LONG n);
  static LONG LabelsToFrames(LONG n);

  // "hh:mm:ss:ff" of a tick; gives the text's length.
  int FormatSmpte(LONG lTick, std::string& strOut) const;
  // SMPTE text to measure:beat:tick through the song's meter map; FALSE when
  // the song has no meter map.
  BOOL ParseSmpteToMbt(const char* psz, int* pnMeasure, int* pnBeat, int* pnTick) const;

  // 6,000,000,000 / x rounded to nearest (halves up): microseconds per
  // quarter note from a tempo and back. 0 for x below 2 (no such tempo).
  static DWORD UsPerQuarter(DWORD nTempo);
  static DWORD UsPerQuarterToTempo(DWORD nUs);

 private:
  CTempoMap();
  ~CTempoMap();
  CTempoMap(const CTempoMap&) = delete;
  CTempoMap& operator=(const CTempoMap&) = delete;

  // The song's timebase and rate: through the basis when it holds, else
  // from the owner (see SeqTimeBasis).
  int Timebase() const;
  LONG SampleRate() const;
  // The timebase, and the rate when *plRate is not positive, through the
  // basis; false (nothing written) when the owner must be asked.
  bool ReadBasis(int* pnTimebase, LONG* plRate) const;
  // Asks the owner installed now where the song keeps them.
  void TakeBasis();
  // The conversions at a given timebase and rate (both asked of the song
  // for a timebase of 0), for every input and every state of the entries;
  // the public ones take shortcuts where they can.
  LONG TicksToSamplesAt(LONG lTick, int nTimebase, LONG lRate) const;
  LONG SamplesToTicksAt(LONG lTime, int nTimebase, LONG lRate) const;
  int LabelRate() const;
  // Elapsed units (us x timebase) at a tick.
  LONGLONG ElapsedAt(LONG lTick) const;
  // Microseconds per quarter note of the entry at an index (as
  // EntryInForce gives it), at least the least tempo's.
  LONGLONG UsPerQuarterAt(int nIndex, const CTempoEntry& e) const;
  // The last entry whose elapsed time is at or before K.
  int FindIndexByElapsed(LONGLONG k) const;
  // The entry at an index, or the default entry for an emptied map, so that
  // conversions on a map in the middle of being rebuilt stay defined.
  const CTempoEntry& EntryInForce(int nIndex) const;
  // Insert or replace by tick without recomputing: the index, -1 on failure.
  int InsertNoRecalc(const CTempoEntry& entry);
  // RecalcElapsed without telling the song.
  void Recompute(int nFirst);

  CSeq* m_pSeq = nullptr;
  // Where the song keeps its timebase and rate, and the owner (as installed)
  // that said so. Every pointer is set by TakeBasis (to a timebase of 0 when
  // the owner computes them, which sends the conversions to the owner).
  SeqTimeBasis m_Basis;
  const ISeqMapOwner* m_pBasisOwner = nullptr;
  int m_nSmpteFormat = Smpte30;
  LONG m_nSmpteOffset = 0;
  int m_nTempoRatio = 1;
  int m_TempoRatios[3] = {32, 64, 128};
  CMapEntries<CTempoEntry> m_Entries;  // ascending ticks
  // The entries the last lookups by tick and by elapsed time found: guesses
  // for the next lookup, checked before use (any thread may convert).
  mutable std::atomic<int> m_nTickHint{0};
  mutable std::atomic<int> m_nElapsedHint{0};
  // The entries' ticks and elapsed times side by side, made again with the
  // elapsed times: a bisection of these dense arrays touches a fraction of
  // the memory a bisection of the entries does. What it finds is checked
  // against the entries, so that copies gone stale (an entry written through
  // GetEntry, a count set) cost a bisection of the entries, never a wrong
  // answer.
  std::vector<LONG> m_TickKeys;
  std::vector<LONGLONG> m_ElapsedKeys;
  // A coarse index over each copy, made with it; none when the keys are not
  // ascending from 0 (a lookup then bisects the whole copy). An index made
  // for another count of entries is never used.
  CTempoKeyIndex m_TickIndex;
  CTempoKeyIndex m_ElapsedIndex;
  // Each entry's tempo (high word) with its microseconds per quarter note
  // (low word), made with the keys; used while the entry's tempo is the one
  // kept beside it, so that a conversion need not divide for it.
  std::vector<uint64_t> m_TempoUs;
};

// Splits "h:m:s:f" (any of ": |." separate) into numbers; a piece longer than
// five characters, or a missing one, reads as 0; hours above 23 become 23.
void ParseSmpte(const char* psz, int* h, int* m, int* s, int* f);
