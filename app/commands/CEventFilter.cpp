/*
 * Keeps a process-wide array of event filters and tests events against them. The functions reach a
 * filter through Filter, which checks its number and fills the array on first use.
 * EventMatchesFilter tests the kind bit and then the four ranges, and FindEventByFilter uses it to
 * find the earliest passing event among a song's clips. The active flag is only stored here:
 * matching does not depend on it.
 */
#include "CEventFilter.h"

#include <cstdint>

#include "CEvent.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"

namespace {
CEventFilter g_filters[EVENT_FILTER_COUNT];
bool g_bAllocated = false;
BOOL g_bActive = FALSE;

// With bAll off each range becomes 1 to 0, which holds no value. Switching a kind on afterwards is
// therefore not enough to let its events through; the ranges have to be set as well.
void Init(CEventFilter& f, BOOL bAll) {
  f.dwKinds = bAll ? 0xFFFFFFFFu : 0;
  for (int i = 0; i < CEventFilter::FieldCount; i++) {
    // The ends of the 32-bit values a filter holds (the C library's long
    // limits are 64 bits wide here and would wrap).
    f.lo[i] = bAll ? INT32_MIN : 1;
    f.hi[i] = bAll ? INT32_MAX : 0;
    f.bOutside[i] = FALSE;
  }
}

CEventFilter* Filter(int n) {
  if (n < 0 || n >= EVENT_FILTER_COUNT) return nullptr;
  if (!g_bAllocated) AllocEventFilters();
  return &g_filters[n];
}

// The two values a filter tests for each kind.
void ValuesOf(const CEvent& e, LONG* v1, LONG* v2) {
  switch (e.GetType()) {
    case CEvent::Note:
      *v1 = e.GetKey();
      *v2 = e.GetVelocity();
      break;
    case CEvent::KeyAft:
      *v1 = e.GetKey();
      *v2 = e.GetValue();
      break;
    case CEvent::Control:
    case CEvent::RPN:
    case CEvent::NRPN:
      *v1 = e.GetCtrlNum();
      *v2 = e.GetCtrlValue();
      break;
    case CEvent::Patch:
      *v1 = e.GetPatch();
      *v2 = e.GetBank();
      break;
    // The second value is 0 for kinds with a single value, and its range is still tested: a second
    // range of 1 to 127 rejects each of these events.
    case CEvent::ChanAft:
    case CEvent::Wheel:
      *v1 = e.GetValue();
      *v2 = 0;
      break;
    default:
      *v1 = *v2 = 0;
      break;
  }
}
}  // namespace

DWORD CEventFilter::TypeBit(int nType) {
  switch (nType) {
    case CEvent::Note: return 1u << 0;
    case CEvent::KeyAft: return 1u << 1;
    case CEvent::Control: return 1u << 2;
    case CEvent::Patch: return 1u << 3;
    case CEvent::ChanAft: return 1u << 4;
    case CEvent::Wheel: return 1u << 5;
    case CEvent::SysxBank: return 1u << 6;
    case CEvent::RPN: return 1u << 7;
    case CEvent::NRPN: return 1u << 8;
    // Types 1 to 8 without a case above take bits 9 to 16, so type 3 gives bit 11. Other types get
    // no bit and can pass no filter.
    default: return (nType >= 1 && nType <= 8) ? 1u << (8 + nType) : 0;
  }
}

void AllocEventFilters() {
  for (CEventFilter& f : g_filters) Init(f, TRUE);
  g_bAllocated = true;
}

// Only the flag is cleared. The next access through Filter resets the filters to pass everything,
// so earlier settings are gone.
void FreeEventFilters() { g_bAllocated = false; }

CEventFilter* GetEventFilter(int nFilter) { return Filter(nFilter); }

void ResetEventFilter(int nFilter, BOOL bAll) {
  if (CEventFilter* f = Filter(nFilter)) Init(*f, bAll);
}

void SetEventFilterKind(int nFilter, int nType, BOOL bOn) {
  CEventFilter* f = Filter(nFilter);
  if (!f) return;
  DWORD bit = CEventFilter::TypeBit(nType);
  // A type without a bit leaves the mask as it was.
  f->dwKinds = bOn ? (f->dwKinds | bit) : (f->dwKinds & ~bit);
}

void SetEventFilterRange(int nFilter, int nField, LONG lo, LONG hi, BOOL bOutside) {
  CEventFilter* f = Filter(nFilter);
  if (!f || nField < 0 || nField >= CEventFilter::FieldCount) return;
  // The order of the ends is not checked. A range with lo above hi is empty, and with bOutside set
  // it passes every value.
  f->lo[nField] = lo;
  f->hi[nField] = hi;
  f->bOutside[nField] = bOutside ? TRUE : FALSE;
}

BOOL EventMatchesFilter(int nFilter, const CEvent& e) {
  const CEventFilter* f = Filter(nFilter);
  if (!f) return FALSE;
  if (!(f->dwKinds & CEventFilter::TypeBit(e.GetType()))) return FALSE;
  LONG v[CEventFilter::FieldCount];
  v[CEventFilter::FieldChannel] = e.GetChannel();
  v[CEventFilter::FieldTime] = (LONG)e.GetTime();
  ValuesOf(e, &v[CEventFilter::FieldValue1], &v[CEventFilter::FieldValue2]);
  for (int i = 0; i < CEventFilter::FieldCount; i++) {
    // Only channel kinds have a channel to test.
    if (i == CEventFilter::FieldChannel && !e.IsChannelEvent()) continue;
    const bool inside = v[i] >= f->lo[i] && v[i] <= f->hi[i];
    // A value fails when being inside equals wanting outside. For 60 to 72 with bOutside set, 64
    // is rejected and 50 passes.
    if (inside == (f->bOutside[i] != FALSE)) return FALSE;
  }
  return TRUE;
}

BOOL FindEventByFilter(CSeq* pSeq, int nFilter, LONG nFrom, LONG nTo, const std::function<BOOL(int)>& takeTrack,
                       LONG* pTime) {
  if (!pSeq || !Filter(nFilter)) return FALSE;
  BOOL found = FALSE;
  LONG best = 0;
  for (int i = 0; i < pSeq->m_Tracks.GetCount(); i++) {
    CTrack* t = pSeq->m_Tracks.GetValueAt(i);
    if (takeTrack && !takeTrack(t->m_nNumber)) continue;
    for (int c = 0; c < t->GetClipCount(); c++) {
      CStream* s = t->GetClip(c);
      // Each clip in time order: its first passing event is its earliest.
      for (int k = s->FindFirstAtOrAfter(nFrom); k < s->GetEventCount(); k++) {
        CEvent e;
        s->GetEvent(e, k);
        // Later events of this clip cannot be earlier than this one, so the scan stops at nTo or
        // at the best time found so far. On equal times the first find stands.
        if ((LONG)e.GetTime() >= nTo || (found && (LONG)e.GetTime() >= best)) break;
        if (!EventMatchesFilter(nFilter, e)) continue;
        best = (LONG)e.GetTime();
        found = TRUE;
        break;
      }
    }
  }
  if (found && pTime) *pTime = best;
  return found;
}

void SetEventFilterActive(BOOL bOn) { g_bActive = bOn ? TRUE : FALSE; }
BOOL IsEventFilterActive() { return g_bActive; }
