// The three global event filters (0: select, 1: search, 2: replace) and the
// flag that makes the selection honour filter 0. A filter passes an event
// when its kind is let through and its channel, time and two values lie in
// the filter's ranges (a range is inclusive; lo > hi is empty; an outside
// range passes the values it does not hold).
#pragma once

#include <functional>

#include "win32/Win32Types.h"

class CEvent;
class CSeq;

struct CEventFilter {
  enum Field { FieldChannel = 0, FieldTime = 1, FieldValue1 = 2, FieldValue2 = 3, FieldCount = 4 };
  // Bit per event type: TypeBit(CEvent::Note) ...
  DWORD dwKinds;
  LONG lo[FieldCount];
  LONG hi[FieldCount];
  BOOL bOutside[FieldCount];

  static DWORD TypeBit(int nType);
};

constexpr int EVENT_FILTER_COUNT = 3;

// Allocated and reset (passing everything) at start-up, freed at exit; the
// filters exist on first use as well.
void AllocEventFilters();
void FreeEventFilters();
CEventFilter* GetEventFilter(int nFilter);
// Passing everything (bAll) or nothing.
void ResetEventFilter(int nFilter, BOOL bAll);
void SetEventFilterKind(int nFilter, int nType, BOOL bOn);
void SetEventFilterRange(int nFilter, int nField, LONG lo, LONG hi, BOOL bOutside = FALSE);
// FALSE for a filter number outside 0..2.
BOOL EventMatchesFilter(int nFilter, const CEvent& event);

// The search: the time of the first event from nFrom up to (not including)
// nTo that the filter passes, in the tracks takeTrack takes by number (every
// track when it is empty); FALSE when there is none.
BOOL FindEventByFilter(CSeq* pSeq, int nFilter, LONG nFrom, LONG nTo, const std::function<BOOL(int)>& takeTrack,
                       LONG* pTime);

// The selection's filter-active flag (process-wide).
void SetEventFilterActive(BOOL bOn);
BOOL IsEventFilterActive();
