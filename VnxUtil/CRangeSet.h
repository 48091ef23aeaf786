// A sorted set of half-open integer ranges [start, end): sorted by start,
// none empty, no two overlapping or touching. Used for the event selection of
// a clip (indexes of selected records) and for selected time spans; the gap
// operations keep a selection on the same events when records are inserted
// or removed.
#pragma once

#include "CGrowBuf.h"

class CRangeSet : public CGrowBuf {
public:
  struct Range {
    LONG start;
    LONG end;
  };

  CRangeSet();
  ~CRangeSet() override;

  // start == end does nothing (TRUE); start > end is refused.
  BOOL AddRange(LONG start, LONG end);
  // start >= end is refused; an empty set gives TRUE.
  BOOL RemoveRange(LONG start, LONG end);
  // n positions (n > 0) were inserted at position: the new ones are never in
  // the set, and a run cut by the insertion stays on both sides.
  BOOL InsertGap(LONG position, LONG n);
  // -n positions (n < 0) were removed at position.
  BOOL DeleteGap(LONG position, LONG n);

  // Index of the last range whose start is at most v; -1 when none.
  int FindRangeAtOrBefore(LONG v) const;
  // Index of the first range whose end is at least v; the count when none;
  // -1 when the set is empty.
  int FindRangeEndingAtOrAfter(LONG v) const;

  // The index must be in range.
  Range& GetRange(int index) const { return static_cast<Range*>(static_cast<void*>(m_pData))[index]; }
  Range& operator[](int index) const { return GetRange(index); }
  // Whether v lies in a range of the set.
  BOOL Contains(LONG v) const;
  void RemoveAll() { SetSize(0); }

private:
  BOOL RemoveRanges(int first, int last);
};
