// The tablature generator: gives each note of a guitar or bass track a
// string (the fret follows from the string's open pitch), stored in the
// note's tablature byte. It is fed one track's notes in ascending start time
// and used for one run; the analyser records, one per string, remember the
// note last placed on each string so that sounding notes never share one.
#pragma once

#include "CTabLayout.h"
#include "CWArray.h"
#include "win32/Win32Types.h"

class CEvent;
class CSeq;
class CStream;

class CGenTab {
 public:
  enum { MaxStrings = 8 };

  // The state of the note last placed on one string.
  struct Analyzer {
    BOOL bActive;  // still counts as sounding
    BOOL bKept;    // its string was given before this run: never moved
    int nString;   // 1..8
    int nSpare;    // always 0
    int nFret;
    LONG lStart, lEnd;  // absolute ticks
    CStream* pStream;
    int nIndex;
  };

  CGenTab();
  virtual ~CGenTab();
  CGenTab(const CGenTab&) = delete;
  CGenTab& operator=(const CGenTab&) = delete;

  // Open-string pitches, string 1 (the highest) first; at most eight count.
  void SetStrings(const CWArray<DWORD>& open);
  // After SetStrings, which the channel table depends on. nFirstChannel is
  // zero-based; skipping channel 10 moves a first channel of 10 to 11.
  void SetParams(int nMethod, int nFingerSpan, int nLowestFret, int nFirstChannel, BOOL bSkipChannel10, int nFrets);
  // The song's time base sets the overlap: TabDurationOverlap percent of a
  // quarter note (profile, default 10).
  void SetSong(CSeq* pSeq);

  // Fret 0..frets of a pitch on a string 1..strings, else -1.
  int FretForPitch(int nPitch, int nString) const;
  // The string of a zero-based MIDI channel for the channel method (0 none).
  int StringForChannel(int nChannel) const;
  // A note that already has its string and sounds on it, unchanged.
  void RegisterKeptNote(CEvent& note, CStream* pStream, int nIndex);
  // Gives a note (a copy with absolute time) its string. 1: the caller
  // writes the copy back; 0: not a note, or a kept one (nothing to write).
  // Other notes whose strings the placement exchanged are rewritten in
  // their streams here.
  int AssignString(CEvent& note, CStream* pStream, int nIndex, BOOL bRegenerate);

  int GetStringCount() const { return m_nStrings; }
  int GetOverlap() const { return m_nOverlap; }
  const Analyzer* GetAnalyzer(int nString) const {
    return nString >= 1 && nString <= MaxStrings ? m_pAnalyzers[nString] : nullptr;
  }

 private:
  // One sounding note in the tables the chord narrowing and displacement
  // rearrange (index = string).
  struct Slot {
    BOOL bUsed;
    int nFret, nPitch;
    BOOL bKept, bMember, bNew;
    int nFromString;  // its string before the rearrangement
    Analyzer* pRec;   // null for the new note in the displacement
  };

  void BuildChannelTable();
  void PlaceByChannel(CEvent& note);
  void PlaceInWindow(CEvent& note, CStream* pStream, int nIndex, int nStart, int nWidth);
  BOOL StartTogether(LONG a, LONG b) const;
  // Fills the table from the records; inactive records are deleted.
  int FillSlots(Slot* pSlots, LONG lStart);
  void ExchangeStrings(Slot* pSlots, BOOL bMembersOnly);
  // Writes the table's strings back into the records and moved events, and
  // makes the records one per string again.
  void StoreSlots(Slot* pSlots);
  BOOL Displace(CEvent& note, CStream* pStream, int nIndex, int nString, int nFret, int* pnNewString);
  void NarrowChord(Analyzer* pNew, int nPitch);
  void ClearAnalyzers();

  CSeq* m_pSeq = nullptr;
  int m_nMethod = 0;
  int m_nFingerSpan = 4;
  int m_nLowestFret = 0;
  int m_nFrets = 21;
  int m_nFirstChannel = 0;
  BOOL m_bSkipChannel10 = FALSE;
  int m_nOpen[MaxStrings] = {};
  int m_nStrings = 6;
  int m_nChannelTable[16] = {};
  int m_nOverlap = 0;
  Analyzer* m_pAnalyzers[MaxStrings + 1] = {};  // by string; [0] unused
};
