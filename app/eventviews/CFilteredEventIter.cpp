/*
 * Merges the time-ordered events of several streams into one numbered sequence without building a
 * list of rows. Each stream has a cursor on its next shown event, and the current row is the
 * earliest of these. Next and Prev move one cursor by one event, Seek places them all by time, and
 * MoveTo combines the two. Rebuild must run after the tracks, their events or the hidden kinds
 * change, because the counts and cursors are computed there.
 */
#include "CFilteredEventIter.h"

#include <cstdlib>

#include "CStream.h"
#include "CTrack.h"

namespace {
// A move farther than this many rows finds its time by bisection first.
constexpr int kFarMove = 256;
}  // namespace

CFilteredEventIter::CFilteredEventIter(CDict<int, CTrack*>* pTracks) : m_pTracks(pTracks) {}

CFilteredEventIter::~CFilteredEventIter() = default;

// Changes the set alone; the count, the cursors and the tables of shown events stay as they were
// until Rebuild.
void CFilteredEventIter::ShowKind(int nKind, BOOL bShow) {
  if (bShow) m_hidden.Remove(nKind);
  else m_hidden.Add(nKind);
}

BOOL CFilteredEventIter::IsShown(const CStream* s, int i) const {
  if (m_hidden.IsEmpty()) return TRUE;
  return !m_hidden.Contains(CEvent::TypeOfKind(s->GetEventRef(i)->GetKind()));
}

// An index equal to the event count means the stream has no shown event left; the other methods
// test for this value.
void CFilteredEventIter::FirstShown(StreamCursor& c) const {
  const int n = c.stream->GetEventCount();
  c.index = 0;
  while (c.index < n && !IsShown(c.stream, c.index)) c.index++;
}

void CFilteredEventIter::StepForward(StreamCursor& c) const {
  const int n = c.stream->GetEventCount();
  if (c.index >= n) return;
  c.index++;
  while (c.index < n && !IsShown(c.stream, c.index)) c.index++;
}

// On FALSE the cursor has not moved, so a stream with nothing earlier keeps its place.
BOOL CFilteredEventIter::StepBack(StreamCursor& c) const {
  for (int i = c.index - 1; i >= 0; i--)
    if (IsShown(c.stream, i)) {
      c.index = i;
      return TRUE;
    }
  return FALSE;
}

LONG CFilteredEventIter::TickOf(const StreamCursor& c) const { return c.stream->GetEventTime(c.index); }

void CFilteredEventIter::Rebuild() {
  m_cursors.clear();
  m_shownBefore.clear();
  m_nCount = 0;
  m_nRow = 0;
  m_nCurrent = -1;
  if (!m_pTracks) return;
  for (int t = 0; t < m_pTracks->GetCount(); t++) {
    CTrack* track = m_pTracks->GetValueAt(t);
    if (!track) continue;
    for (int c = 0; c < track->GetClipCount(); c++) {
      CStream* s = track->GetClip(c);
      if (!s || !s->HasStore()) continue;
      StreamCursor cur = {s, 0};
      FirstShown(cur);
      const int n = s->GetEventCount();
      if (m_hidden.IsEmpty()) {
        m_nCount += n;
      } else {
        // Entry i is the number of shown events before event i. For three events with the middle
        // one hidden the table is 0, 1, 1, 2. The extra last entry serves a search that ends past
        // the last event.
        std::vector<int> before((size_t)n + 1);
        int shown = 0;
        for (int i = 0; i < n; i++) {
          before[(size_t)i] = shown;
          if (IsShown(s, i)) shown++;
        }
        before[(size_t)n] = shown;
        m_nCount += shown;
        // Pushed in step with m_cursors, so one index serves both. With nothing hidden the tables
        // stay empty, as an event's index is then its own count.
        m_shownBefore.push_back(std::move(before));
      }
      m_cursors.push_back(cur);
    }
  }
  ChooseCurrent();
}

// Besides counting, this puts the stream's cursor on its first shown event at or after nTick; Seek
// relies on that.
int CFilteredEventIter::CountBefore(int i, LONG nTick) {
  StreamCursor& c = m_cursors[(size_t)i];
  const int at = c.stream->FindFirstAtOrAfter(nTick);
  c.index = at;
  if (m_hidden.IsEmpty()) return at;
  const int n = c.stream->GetEventCount();
  while (c.index < n && !IsShown(c.stream, c.index)) c.index++;
  return m_shownBefore[(size_t)i][(size_t)at];
}

void CFilteredEventIter::ChooseCurrent() {
  m_nCurrent = -1;
  LONG best = 0;
  for (int i = 0; i < (int)m_cursors.size(); i++) {
    const StreamCursor& c = m_cursors[(size_t)i];
    if (c.index >= c.stream->GetEventCount()) continue;
    const LONG t = TickOf(c);
    // Strictly earlier: on equal ticks the first cursor keeps its place.
    if (m_nCurrent < 0 || t < best) {
      m_nCurrent = i;
      best = t;
    }
  }
}

// The row is the sum of the shown events before nTick in each stream. With events at 0, 10, 20 in
// one stream and 10, 30 in another, Seek(10) gives 1 + 0 = row 1, on the first stream's event at
// 10.
int CFilteredEventIter::Seek(LONG nTick) {
  m_nRow = 0;
  for (int i = 0; i < (int)m_cursors.size(); i++) m_nRow += CountBefore(i, nTick);
  ChooseCurrent();
  if (m_nCurrent < 0) m_nRow = m_nCount;
  return m_nRow;
}

BOOL CFilteredEventIter::Next() {
  if (m_nRow >= m_nCount || m_nCurrent < 0) return FALSE;
  StepForward(m_cursors[(size_t)m_nCurrent]);
  m_nRow++;
  if (m_nRow < m_nCount) ChooseCurrent();
  else m_nCurrent = -1;
  return TRUE;
}

BOOL CFilteredEventIter::Prev() {
  if (m_nRow < 1) return FALSE;
  int best = -1;
  LONG bestTick = 0;
  for (int i = 0; i < (int)m_cursors.size(); i++) {
    // A copy is stepped back to look at the previous event, since just the stream with the latest
    // one may really move. This also works from the end row, where there is no current stream.
    StreamCursor c = m_cursors[(size_t)i];
    if (!StepBack(c)) continue;
    const LONG t = TickOf(c);
    // At least as late: on equal ticks the later cursor wins, mirroring Next.
    if (best < 0 || t >= bestTick) {
      best = i;
      bestTick = t;
    }
  }
  if (best < 0) return FALSE;
  StepBack(m_cursors[(size_t)best]);
  m_nCurrent = best;
  m_nRow--;
  return TRUE;
}

void CFilteredEventIter::MoveTo(int nRow) {
  if (nRow < 0) nRow = 0;
  if (nRow > m_nCount) nRow = m_nCount;
  if (nRow == m_nRow) return;
  if (nRow == 0) {
    Seek(0);
    return;
  }
  if (std::abs(nRow - m_nRow) > kFarMove) {
    // The latest tick whose rows before it are at most nRow, then the
    // events at that tick one by one.
    LONG lo = 0, hi = 0;
    // The upper bound is one tick past the last event of all streams, where every shown event has
    // been counted.
    for (const StreamCursor& c : m_cursors) {
      const int n = c.stream->GetEventCount();
      if (n > 0 && c.stream->GetEventTime(n - 1) + 1 > hi) hi = c.stream->GetEventTime(n - 1) + 1;
    }
    // The count before a tick never falls as the tick grows, so halving finds the last tick that
    // does not pass nRow. For rows at ticks 0, 10, 10, 20 and target row 2, the count is 1 at tick
    // 10 and 3 at tick 11, so lo ends at 10. Seek then lands on row 1 and one Next reaches row 2.
    // The loop reads the counts without moving a cursor.
    while (hi - lo > 1) {
      const LONG mid = lo + (hi - lo) / 2;
      int before = 0;
      for (int i = 0; i < (int)m_cursors.size(); i++) {
        const CStream* s = m_cursors[(size_t)i].stream;
        const int at = s->FindFirstAtOrAfter(mid);
        before += m_hidden.IsEmpty() ? at : m_shownBefore[(size_t)i][(size_t)at];
      }
      if (before <= nRow) lo = mid;
      else hi = mid;
    }
    Seek(lo);
  }
  while (m_nRow < nRow)
    if (!Next()) break;
  while (m_nRow > nRow)
    if (!Prev()) break;
}

// Either pointer may be null when the caller does not need that value. On the end row nothing is
// written.
BOOL CFilteredEventIter::GetCurrent(CStream** ppStream, int* pIndex) const {
  if (m_nRow >= m_nCount || m_nCurrent < 0) return FALSE;
  const StreamCursor& c = m_cursors[(size_t)m_nCurrent];
  if (ppStream) *ppStream = c.stream;
  if (pIndex) *pIndex = c.index;
  return TRUE;
}

BOOL CFilteredEventIter::GetEvent(int nRow, CEvent& out) {
  CStream* s = nullptr;
  int i = 0;
  if (!GetAt(nRow, &s, &i)) return FALSE;
  s->GetEvent(out, i);
  return TRUE;
}

const CEvent* CFilteredEventIter::GetEventRef(int nRow, LONG* pTick) {
  CStream* s = nullptr;
  int i = 0;
  if (!GetAt(nRow, &s, &i)) return nullptr;
  return s->GetEventRef(i, pTick);
}

// Moves the iterator: to the row found, or past the events at that tick when the event is hidden
// or its stream is not listed. The result is then m_nCount, the end row, as it is for a null
// stream or an index out of range.
int CFilteredEventIter::FindRow(CStream* pStream, int nIndex) {
  if (!pStream || nIndex < 0 || nIndex >= pStream->GetEventCount()) return m_nCount;
  const LONG tick = pStream->GetEventTime(nIndex);
  Seek(tick);
  CStream* s = nullptr;
  int i = 0;
  // Only the events at the tick can be it; past them it is not listed.
  while (GetCurrent(&s, &i) && TickOf(m_cursors[(size_t)m_nCurrent]) == tick) {
    if (s == pStream && i == nIndex) return m_nRow;
    Next();
  }
  return m_nCount;
}
