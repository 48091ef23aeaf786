// The row model of the event list: the events of every clip of the listed
// tracks merged into one sequence in time order, without the kinds the user
// hid, and a row number mapped to the clip and index of its event. Events at
// one tick are ordered by track number, then by clip order in the track,
// then by their order in the clip, walking forward and backward alike.
//
// There is no table of rows: each clip has a cursor on its next shown event
// and rows are reached by stepping from the last position. A far move (a
// thumb drag) first finds its time by bisection over the clips, so it costs
// a few searches per clip rather than one step per row. All ticks are
// absolute song ticks.
#pragma once

#include <vector>

#include "CDict.h"
#include "CEvent.h"
#include "CSet.h"
#include "win32/Win32Types.h"

class CStream;
class CTrack;

class CFilteredEventIter {
 public:
  struct StreamCursor {
    CStream* stream;  // one clip of a listed track; not owned
    int index;        // the clip's next shown event; its event count when none is left
  };

  explicit CFilteredEventIter(CDict<int, CTrack*>* pTracks);
  ~CFilteredEventIter();
  CFilteredEventIter(const CFilteredEventIter&) = delete;
  CFilteredEventIter& operator=(const CFilteredEventIter&) = delete;

  // Kinds are CEvent::Type values (the kind byte without its channel).
  BOOL IsKindShown(int nKind) const { return !m_hidden.Contains(nKind); }
  void ShowKind(int nKind, BOOL bShow);
  void ToggleKind(int nKind) { ShowKind(nKind, !IsKindShown(nKind)); }

  // The cursors and the count again; does not position.
  void Rebuild();
  // On the first listed event at or after the tick; its row (the count when
  // there is none).
  int Seek(LONG nTick);
  int Reset(LONG nTick) {
    Rebuild();
    return Seek(nTick);
  }
  int RowAtTime(LONG nTick) { return Seek(nTick); }
  BOOL Next();
  BOOL Prev();
  void MoveTo(int nRow);
  BOOL GetCurrent(CStream** ppStream, int* pIndex) const;
  BOOL GetAt(int nRow, CStream** ppStream, int* pIndex) {
    MoveTo(nRow);
    return GetCurrent(ppStream, pIndex);
  }
  // A copy of the row's event with its absolute tick; FALSE past the end.
  BOOL GetEvent(int nRow, CEvent& out);
  // The stored event of the row and its absolute tick; null past the end.
  const CEvent* GetEventRef(int nRow, LONG* pTick);
  // The row that shows the event; the count when it is not listed.
  int FindRow(CStream* pStream, int nIndex);

  int GetCount() const { return m_nCount; }
  int GetRow() const { return m_nRow; }

 private:
  BOOL IsShown(const CStream* s, int i) const;
  void FirstShown(StreamCursor& c) const;
  void StepForward(StreamCursor& c) const;
  BOOL StepBack(StreamCursor& c) const;
  // Shown events of cursor i's clip before the tick; puts the cursor on the
  // first shown event at or after it.
  int CountBefore(int i, LONG nTick);
  void ChooseCurrent();
  LONG TickOf(const StreamCursor& c) const;

  int m_nRow = 0;
  int m_nCount = 0;
  std::vector<StreamCursor> m_cursors;
  int m_nCurrent = -1;
  CDict<int, CTrack*>* m_pTracks;
  CSet<int> m_hidden;
  // With kinds hidden, per cursor the shown events before each index (one
  // more entry than the clip has events); empty while every kind is shown,
  // when an index is its own count.
  std::vector<std::vector<int>> m_shownBefore;
};
