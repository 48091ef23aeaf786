// A merged cursor in time order over every clip of a set of tracks, addressed
// by a position from 0 to the total number of records, without copying any
// record. Records of equal time come in table order: lower track number
// first, then earlier clip in the track; within a clip, store order.
//
// The table must be rebuilt (Reset) whenever records or clips of the tracks
// change.
#pragma once

#include <utility>
#include <vector>

#include "CDict.h"
#include "CEvent.h"
#include "win32/Win32Types.h"

class CTrack;
class CStream;

class CTrackEventIter {
 public:
  explicit CTrackEventIter(const CDict<int, CTrack*>& tracks);
  ~CTrackEventIter();
  CTrackEventIter(const CTrackEventIter&) = delete;
  CTrackEventIter& operator=(const CTrackEventIter&) = delete;

  int Reset(LONG t);
  int SeekTime(LONG t);
  int SeekAfterTime(LONG t);
  BOOL GetAt(int nPosition, CStream** ppClip, int* pnIndex);
  CEvent& GetEvent(CEvent& out, int nPosition);
  const CEvent* GetEventRef(int nPosition, LONG* pTime);
  int GetPosition() const { return m_nPosition; }

  int m_nTotal;

 private:
  struct Entry {
    CStream* pClip;
    int nNext;
  };
  BOOL StepForward();
  BOOL StepBackward();
  void ChooseNext();
  void BuildHeap();
  LONG NextTime(int e) const;

  int m_nPosition;
  Entry* m_pTable;
  int m_nEntries;
  int m_nCurrent;
  // The entries with records left, as (time of the next record, entry), a
  // min-heap: its top is m_nCurrent while m_bHeap holds. A step backward
  // leaves it stale until the next step forward rebuilds it.
  std::vector<std::pair<LONG, int>> m_Heap;
  bool m_bHeap = false;
  const CDict<int, CTrack*>& m_Tracks;
};
