// The three event filters of the running program (0 select, 1 search,
// 2 replace): which kinds are included and a value range per kind, the
// match test, the interpolation of an event from the search ranges to the
// replace ranges, and the selection's flag that makes it honour filter 0.
// The table is allocated at start-up and freed at exit; nothing saves it.
#pragma once

#include <functional>

#include "win32/Win32Types.h"

class CEvent;
class CSeq;

// A range of one tested value: inclusive, the ends swapped when low > high
// (unsigned); exclude passes the values outside instead.
struct EventFilterRange {
  DWORD low;
  DWORD high;
  DWORD exclude;
};

constexpr int EVENT_FILTER_COUNT = 3;
constexpr int EVENT_FILTER_KINDS = 17;
constexpr int EVENT_FILTER_RANGES = 18;

// Kind flag words, nonzero = included.
enum EventFilterKindFlag {
  EFK_NOTE = 0, EFK_KEYAFT = 1, EFK_CONTROL = 2, EFK_PATCH = 3, EFK_CHANAFT = 4, EFK_WHEEL = 5, EFK_SYSXBANK = 6,
  EFK_SYSXDATA = 7, EFK_TEXT = 8, EFK_LYRIC = 9, EFK_AUDIO = 10, EFK_MCI = 11, EFK_EXPRESSION = 12, EFK_CHORD = 13,
  EFK_HAIRPIN = 14, EFK_RPN = 15, EFK_NRPN = 16,
};

// The tested values. The key words (low and high of ranges 0 and 3) hold a
// key in bits 0..6; bit 7 of low set means the pitch class low & 0x7F in any
// octave; bits 8..15 keep a spelling for the replace filter.
enum EventFilterRangeIndex {
  EFR_NOTE_KEY = 0, EFR_NOTE_VEL = 1, EFR_NOTE_DUR = 2, EFR_KEYAFT_KEY = 3, EFR_KEYAFT_PRESSURE = 4,
  EFR_CTRL_NUM = 5, EFR_CTRL_VALUE = 6, EFR_PATCH = 7, EFR_CHANAFT = 8, EFR_WHEEL = 9, EFR_CHANNEL = 10,
  EFR_BEAT = 11, EFR_TICK = 12, EFR_BANK = 13, EFR_RPN_NUM = 14, EFR_RPN_VALUE = 15, EFR_NRPN_NUM = 16,
  EFR_NRPN_VALUE = 17,
};

// 71 words: the seventeen kind flags, then the eighteen ranges.
struct EventFilter {
  DWORD kinds[EVENT_FILTER_KINDS];
  EventFilterRange ranges[EVENT_FILTER_RANGES];
};
static_assert(sizeof(EventFilter) == 71 * 4, "an event filter is 71 words");

// With the table: index -1 resets all three records with the flag, 0..2
// that record (any other index: FALSE). Without one it allocates the three
// and resets them all; a failed allocation says "Out of memory." and gives
// FALSE.
BOOL AllocEventFilters(int nIndex, int nFlag);
void FreeEventFilters();
// The record of the index, null outside 0..2 or without the table.
EventFilter* GetEventFilter(int nIndex);
// Every kind flag := nFlag unless it is -1; every range to its reset extent.
void ResetEventFilter(EventFilter* pRecord, int nFlag);
// The reset extent of range k (low 0 or 1, high).
void GetEventFilterResetRange(int k, DWORD* pLow, DWORD* pHigh);

// The match: an index outside 0..2, or no table, lets every event pass. The
// beat and tick tests use the meter map of pSeq, the event's own song (no
// song: those two tests pass).
BOOL EventMatchesFilter(int nIndex, const CEvent& event, const CSeq* pSeq);
// Maps an event's fields from filter 1's ranges to filter 2's; each result
// is held to its field's extent. A field whose search range is one value
// keeps its value; one whose replace range is one value takes it.
void InterpolateEvent(CEvent& event);

// The flag word of a script kind code (144 NOTE ... 10 NRPN); -1 for a code
// the scripts do not have.
int EventFilterFlagOfCode(int nCode);
// The script name of a flag word ("NOTE" ...), empty outside 0..16.
const char* EventFilterKindName(int nFlag);
// The flag word that includes an event kind (CEvent::Type), -1 for none.
int EventFilterFlagOfType(int nType);
// FALSE for an index outside 0..2 or a code not in the script table.
BOOL SetEventFilterKind(int nIndex, int nCode, DWORD dwValue);
// FALSE for an index outside 0..2 or k outside 0..17.
BOOL SetEventFilterRange(int nIndex, int k, DWORD dwExclude, DWORD dwLow, DWORD dwHigh);

// The search: the time of the first event from nFrom up to (not including)
// nTo that the filter passes, in the tracks takeTrack takes by number (every
// track when it is empty); FALSE when there is none.
BOOL FindEventByFilter(CSeq* pSeq, int nFilter, LONG nFrom, LONG nTo, const std::function<BOOL(int)>& takeTrack,
                       LONG* pTime);

// The selection's filter-active flag (process-wide).
void SetEventFilterActive(BOOL bOn);
BOOL IsEventFilterActive();
