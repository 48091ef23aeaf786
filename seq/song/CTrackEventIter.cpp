/*
 * Walks the events of all clips of all tracks in time order without merging them into a copy. A
 * table holds one cursor per clip, and a heap of (time, entry) pairs yields the clip whose event
 * comes next. The position in the merged order is the sum of the cursors. Reset must come before
 * any reading, and again after clips or their events change, because the table keeps clip pointers
 * and a fixed total.
 */
#include "CTrackEventIter.h"

#include <algorithm>
#include <functional>
#include <new>

#include "CStream.h"
#include "CTrack.h"

CTrackEventIter::CTrackEventIter(const CDict<int, CTrack*>& tracks)
    : m_nTotal(0), m_nPosition(0), m_pTable(nullptr), m_nEntries(0), m_nCurrent(-1), m_Tracks(tracks) {}

CTrackEventIter::~CTrackEventIter() { delete[] m_pTable; }

int CTrackEventIter::Reset(LONG t) {
  delete[] m_pTable;
  m_pTable = nullptr;
  m_nEntries = 0;
  m_nTotal = 0;
  m_nPosition = 0;
  m_nCurrent = -1;
  m_bHeap = false;
  int n = 0;
  for (int i = 0; i < m_Tracks.GetCount(); i++) n += m_Tracks.GetValueAt(i)->m_Clips.GetSize();
  if (n > 0) {
    // If the table cannot be allocated, m_nEntries stays 0 and the iterator behaves as if there
    // were no events.
    m_pTable = new (std::nothrow) Entry[n];
    if (m_pTable) {
      int k = 0;
      for (int i = 0; i < m_Tracks.GetCount(); i++) {
        CTrack* tr = m_Tracks.GetValueAt(i);
        for (int c = 0; c < tr->m_Clips.GetSize(); c++) {
          m_pTable[k].pClip = tr->m_Clips[c];
          m_pTable[k].nNext = 0;
          m_nTotal += tr->m_Clips[c]->GetEventCount();
          k++;
        }
      }
      m_nEntries = n;
      m_Heap.reserve((size_t)n);
    }
  }
  return SeekTime(t);
}

LONG CTrackEventIter::NextTime(int e) const { return m_pTable[e].pClip->GetEventTime(m_pTable[e].nNext); }

int CTrackEventIter::SeekTime(LONG t) {
  m_nPosition = 0;
  for (int e = 0; e < m_nEntries; e++) {
    // With events at 0, 10, 20 in one clip and 5, 15 in another, time 10 sets both cursors to 1,
    // so the position is 2, the event at 10.
    m_pTable[e].nNext = m_pTable[e].pClip->FindFirstAtOrAfter(t);
    m_nPosition += m_pTable[e].nNext;
  }
  BuildHeap();
  if (m_nCurrent < 0) m_nPosition = m_nTotal;
  return m_nPosition;
}

int CTrackEventIter::SeekAfterTime(LONG t) {
  SeekTime(t);
  // Every event at exactly t is passed, whichever clip holds it.
  while (m_nCurrent >= 0 && NextTime(m_nCurrent) == t && StepForward()) {
  }
  return m_nPosition;
}

// The entry whose next record is earliest; a tie goes to the first in table
// order, as (time, entry) pairs order themselves.
void CTrackEventIter::BuildHeap() {
  m_Heap.clear();
  for (int e = 0; e < m_nEntries; e++)
    if (m_pTable[e].nNext < m_pTable[e].pClip->GetEventCount()) m_Heap.emplace_back(NextTime(e), e);
  // The greater comparison puts the smallest pair in front.
  std::make_heap(m_Heap.begin(), m_Heap.end(), std::greater<std::pair<LONG, int>>());
  m_bHeap = true;
  m_nCurrent = m_Heap.empty() ? -1 : m_Heap.front().second;
}

// After m_nCurrent's cursor moved on: its new next record replaces it in
// the heap, or it leaves the heap when it has none.
void CTrackEventIter::ChooseNext() {
  if (!m_bHeap) {
    BuildHeap();
    return;
  }
  std::greater<std::pair<LONG, int>> later;
  // pop_heap moves the front pair, which is m_nCurrent's, to the back of the vector, where its
  // time can be renewed and pushed again.
  std::pop_heap(m_Heap.begin(), m_Heap.end(), later);
  int e = m_Heap.back().second;
  if (m_pTable[e].nNext < m_pTable[e].pClip->GetEventCount()) {
    m_Heap.back().first = NextTime(e);
    std::push_heap(m_Heap.begin(), m_Heap.end(), later);
  } else {
    m_Heap.pop_back();
  }
  m_nCurrent = m_Heap.empty() ? -1 : m_Heap.front().second;
}

BOOL CTrackEventIter::StepForward() {
  if (m_nPosition >= m_nTotal || m_nCurrent < 0) return FALSE;
  m_pTable[m_nCurrent].nNext++;
  m_nPosition++;
  if (m_nPosition < m_nTotal) {
    ChooseNext();
  } else {
    m_nCurrent = -1;
    m_bHeap = false;
  }
  return TRUE;
}

// The exact inverse of a step forward: the latest previous record, a tie
// going to the last entry in table order.
BOOL CTrackEventIter::StepBackward() {
  if (m_nPosition <= 0) return FALSE;
  int chosen = -1;
  LONG best = 0;
  for (int e = 0; e < m_nEntries; e++) {
    if (m_pTable[e].nNext <= 0) continue;
    LONG tt = m_pTable[e].pClip->GetEventTime(m_pTable[e].nNext - 1);
    // Accepting equality lets the last entry win. If entries 0 and 1 both have an event at 10,
    // forward reads 0 then 1, and backward returns to 1 then 0.
    if (chosen < 0 || tt >= best) {
      best = tt;
      chosen = e;
    }
  }
  if (chosen < 0) return FALSE;
  m_nPosition--;
  m_pTable[chosen].nNext--;
  m_nCurrent = chosen;
  // The heap still holds the times from before this step, so the next step forward rebuilds it.
  m_bHeap = false;
  return TRUE;
}

// Moves one event at a time from the present position, so neighbouring positions are cheap and
// distant ones slow. A p beyond the end returns FALSE but still leaves the iterator at the end.
BOOL CTrackEventIter::GetAt(int p, CStream** ppClip, int* pnIndex) {
  if (p != m_nPosition) {
    if (p == 0) {
      SeekTime(0);
    } else {
      while (m_nPosition < p && StepForward()) {
      }
      while (m_nPosition > p && StepBackward()) {
      }
    }
  }
  if (p < 0 || p >= m_nTotal || m_nPosition != p || m_nCurrent < 0) return FALSE;
  if (ppClip) *ppClip = m_pTable[m_nCurrent].pClip;
  if (pnIndex) *pnIndex = m_pTable[m_nCurrent].nNext;
  return TRUE;
}

CEvent& CTrackEventIter::GetEvent(CEvent& out, int nPosition) {
  CStream* c = nullptr;
  int i = 0;
  // When there is no such event, out comes back unchanged.
  if (GetAt(nPosition, &c, &i)) c->GetEvent(out, i);
  return out;
}

const CEvent* CTrackEventIter::GetEventRef(int nPosition, LONG* pTime) {
  CStream* c = nullptr;
  int i = 0;
  if (!GetAt(nPosition, &c, &i)) return nullptr;
  return c->GetEventRef(i, pTime);
}
