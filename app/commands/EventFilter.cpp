/*
 * Keeps a small array of event filters shared by the whole program, and tests or rewrites events
 * with them. AllocEventFilters must run first; until then GetEventFilter returns null, every event
 * matches and InterpolateEvent does nothing. A filter holds one switch per event kind and a set of
 * value ranges. EventMatchesFilter reads any one filter, while InterpolateEvent maps values from
 * the ranges of filter 1 (search) to those of filter 2 (replace). FindEventByFilter uses the match
 * test to find the earliest passing event in a song.
 */
#include "EventFilter.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "CEvent.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "TransportRes.h"

namespace {
// MapRange, MapKey and InterpolateKey index this without a check; they rely on the null test at
// the top of InterpolateEvent.
EventFilter* g_pFilters = nullptr;
BOOL g_bActive = FALSE;

// The script kind codes and the flag word each sets, in the flag order.
struct KindCode {
  int nCode;
  const char* pszName;
  int nType;  // CEvent::Type
};
// A row's position is the index into EventFilter::kinds, so rows must stay in the order of the
// EFK_ constants. Code 176, for example, is in row 2, and SetEventFilterKind then writes kinds[2].
const KindCode kKindCodes[EVENT_FILTER_KINDS] = {
    {144, "NOTE", CEvent::Note},       {160, "KEYAFT", CEvent::KeyAft},   {176, "CONTROL", CEvent::Control},
    {192, "PATCH", CEvent::Patch},     {208, "CHANAFT", CEvent::ChanAft}, {224, "WHEEL", CEvent::Wheel},
    {0, "SYSX", CEvent::SysxBank},     {8, "SYSXDATA", CEvent::SysxData}, {1, "TEXT", CEvent::Text},
    {2, "LYRIC", CEvent::Lyric},       {3, "WAVE", CEvent::Audio},        {4, "MCI", CEvent::MCIcmd},
    {5, "EXPRESSION", CEvent::Exprsn}, {7, "CHORD", CEvent::Chord},       {6, "HAIRPIN", CEvent::Hairpin},
    {9, "RPN", CEvent::RPN},           {10, "NRPN", CEvent::NRPN},
};

// Both ends are inclusive and may come in either order: 100..20 accepts 20, 60 and 100. With
// exclude set, the same range accepts only values below 20 or above 100.
BOOL InFilterRange(DWORD value, const EventFilterRange& r) {
  DWORD lo = r.low, hi = r.high;
  if (lo > hi) std::swap(lo, hi);
  const bool inside = lo <= value && value <= hi;
  return (r.exclude ? !inside : inside) ? TRUE : FALSE;
}

// Keys compare in bits 0..7 only; the spelling byte above is the replace
// filter's, never a part of the key.
BOOL KeyInFilterRange(int key, const EventFilterRange& r) {
  const DWORD lo = r.low & 0xFF;
  // Bit 7 of the low bound makes it a pitch class that matches in every octave: 0x84 stands for
  // class 4, so keys 4, 16 and 64 all pass.
  if (lo & 0x80) return (DWORD)(key % 12) == (lo & 0x7F) ? TRUE : FALSE;
  EventFilterRange k = {lo, r.high & 0xFF, r.exclude};
  return InFilterRange((DWORD)(key & 0x7F), k);
}

// The value from the search range k to the replace range k, held to lo..hi.
// The products are taken in 64 bits: the 16-bit ranges of the page would
// overflow 32.
int MapRange(int v, int k, int lo, int hi, DWORD mask = 0xFFFFFFFFu) {
  // Linear mapping with integer division. Search 0..127 to replace 0..63 turns 64 into 63 * 64 /
  // 127 = 31. A reversed replace range inverts: with 127..0, the value 27 becomes 100. Values
  // outside the search range are extrapolated first and then clamped.
  const EventFilterRange& s = g_pFilters[1].ranges[k];
  const EventFilterRange& r = g_pFilters[2].ranges[k];
  const int64_t sl = (int32_t)(s.low & mask), sh = (int32_t)(s.high & mask);
  const int64_t rl = (int32_t)(r.low & mask), rh = (int32_t)(r.high & mask);
  // A search range of one value has no extent to map from: the value stays.
  // A replace range of one value sets every value to it.
  int64_t out = rl;
  if (sl == sh) out = v;
  else if (rl != rh) out = rl + (rh - rl) * (v - sl) / (sh - sl);
  return (int)std::clamp<int64_t>(out, lo, hi);
}

// A key mapped over range k (0 or 3): a pitch class of the replace range
// keeps the octave; otherwise the range's keys in bits 0..7.
int MapKey(int key, int k) {
  const DWORD rlow = g_pFilters[2].ranges[k].low & 0xFF;
  // With class 2 as the replacement, key 64 becomes 64 / 12 * 12 + 2 = 62. The clamp matters in
  // the top octave, where 120 plus a class above 7 would pass 127.
  if (rlow & 0x80) return std::clamp(key / 12 * 12 + (int)(rlow & 0x7F), 0, 127);
  return MapRange(key, k, 0, 127, 0xFF);
}

void InterpolateKey(CEvent& e, int k) {
  const int old = e.GetKey();
  const int key = MapKey(old, k);
  const int oldSpelling = e.GetEnharmonic();
  e.SetKey(key);
  const EventFilterRange& r = g_pFilters[2].ranges[k];
  int spelling = 0;
  // The bounds are compared whole, spelling byte included. A single replacement key brings its own
  // spelling; otherwise the old spelling survives only if the pitch class is unchanged, since it
  // would not fit another note.
  if (r.low == r.high) spelling = (int)((r.low >> 8) & 0xFF);
  else if (key % 12 == old % 12) spelling = oldSpelling;
  e.SetEnharmonic(spelling);
}
}  // namespace

// Gives the full extent of range k, so that a reset filter restricts as little as possible. Kinds
// not listed use 0..127.
void GetEventFilterResetRange(int k, DWORD* pLow, DWORD* pHigh) {
  DWORD lo = 0, hi = 127;
  switch (k) {
    case EFR_NOTE_DUR: hi = 65535; break;
    case EFR_WHEEL:
    case EFR_RPN_NUM:
    case EFR_RPN_VALUE:
    case EFR_NRPN_NUM:
    case EFR_NRPN_VALUE: hi = 16383; break;
    case EFR_CHANNEL: hi = 15; break;
    case EFR_BEAT: lo = 1, hi = 99; break;
    case EFR_TICK: hi = 1919; break;
    // Banks are compared as bank + 1, so 0 stands for "no bank" and 16384 for bank 16383.
    case EFR_BANK: hi = 16384; break;
    default: break;
  }
  *pLow = lo;
  *pHigh = hi;
}

// An nFlag of -1 leaves the kind switches alone and resets only the ranges; any other value is
// written to every switch.
void ResetEventFilter(EventFilter* pRecord, int nFlag) {
  if (!pRecord) return;
  if (nFlag != -1)
    for (DWORD& k : pRecord->kinds) k = (DWORD)nFlag;
  for (int k = 0; k < EVENT_FILTER_RANGES; k++) {
    EventFilterRange& r = pRecord->ranges[k];
    GetEventFilterResetRange(k, &r.low, &r.high);
    r.exclude = 0;
  }
}

BOOL AllocEventFilters(int nIndex, int nFlag) {
  if (!g_pFilters) {
    g_pFilters = new (std::nothrow) EventFilter[EVENT_FILTER_COUNT];
    if (!g_pFilters) {
      AfxMessageBox(IDS_OUT_OF_MEMORY, MB_ICONEXCLAMATION);
      return FALSE;
    }
    // The first call resets every filter, whatever nIndex says. Later calls reset the one at
    // nIndex, or all of them for -1.
    for (int i = 0; i < EVENT_FILTER_COUNT; i++) ResetEventFilter(&g_pFilters[i], nFlag);
    return TRUE;
  }
  if (nIndex == -1) {
    for (int i = 0; i < EVENT_FILTER_COUNT; i++) ResetEventFilter(&g_pFilters[i], nFlag);
    return TRUE;
  }
  if (nIndex < 0 || nIndex >= EVENT_FILTER_COUNT) return FALSE;
  ResetEventFilter(&g_pFilters[nIndex], nFlag);
  return TRUE;
}

void FreeEventFilters() {
  delete[] g_pFilters;
  g_pFilters = nullptr;
}

EventFilter* GetEventFilter(int nIndex) {
  if (!g_pFilters || nIndex < 0 || nIndex >= EVENT_FILTER_COUNT) return nullptr;
  return &g_pFilters[nIndex];
}

int EventFilterFlagOfCode(int nCode) {
  for (int i = 0; i < EVENT_FILTER_KINDS; i++)
    if (kKindCodes[i].nCode == nCode) return i;
  return -1;
}

const char* EventFilterKindName(int nFlag) {
  return nFlag >= 0 && nFlag < EVENT_FILTER_KINDS ? kKindCodes[nFlag].pszName : "";
}

int EventFilterFlagOfType(int nType) {
  for (int i = 0; i < EVENT_FILTER_KINDS; i++)
    if (kKindCodes[i].nType == nType) return i;
  return -1;
}

BOOL SetEventFilterKind(int nIndex, int nCode, DWORD dwValue) {
  EventFilter* f = GetEventFilter(nIndex);
  const int flag = EventFilterFlagOfCode(nCode);
  if (!f || flag < 0) return FALSE;
  f->kinds[flag] = dwValue;
  return TRUE;
}

// Bounds are stored unchecked and unordered, which the match test allows for. The exclude flag
// comes first in the parameters but last in the record.
BOOL SetEventFilterRange(int nIndex, int k, DWORD dwExclude, DWORD dwLow, DWORD dwHigh) {
  EventFilter* f = GetEventFilter(nIndex);
  if (!f || k < 0 || k >= EVENT_FILTER_RANGES) return FALSE;
  f->ranges[k] = {dwLow, dwHigh, dwExclude};
  return TRUE;
}

// An event must pass its kind switch and every range that applies to it. A missing filter lets
// everything through.
BOOL EventMatchesFilter(int nIndex, const CEvent& e, const CSeq* pSeq) {
  const EventFilter* f = GetEventFilter(nIndex);
  if (!f) return TRUE;
  const int type = e.GetType();
  if (!e.IsChannelEvent()) {
    const int flag = EventFilterFlagOfType(type);
    // Events without a channel are judged by their kind switch alone, and a type absent from the
    // table passes.
    return flag < 0 || f->kinds[flag] ? TRUE : FALSE;
  }
  const EventFilterRange* r = f->ranges;
  if (!InFilterRange((DWORD)e.GetChannel(), r[EFR_CHANNEL])) return FALSE;
  // Beat and tick are tested only when a song with a meter map is given, because the event's time
  // cannot be converted without one.
  if (pSeq && pSeq->GetMeterKeyMap()) {
    int m = 0, b = 0, t = 0;
    pSeq->GetMeterKeyMap()->TicksToMbt((LONG)e.GetTime(), &m, &b, &t);
    if (!InFilterRange((DWORD)b, r[EFR_BEAT]) || !InFilterRange((DWORD)t, r[EFR_TICK])) return FALSE;
  }
  switch (type) {
    case CEvent::Note:
      return f->kinds[EFK_NOTE] && KeyInFilterRange(e.GetKey(), r[EFR_NOTE_KEY]) &&
             InFilterRange((DWORD)e.GetVelocity(), r[EFR_NOTE_VEL]) &&
             InFilterRange(e.GetNoteDuration(), r[EFR_NOTE_DUR]);
    case CEvent::KeyAft:
      return f->kinds[EFK_KEYAFT] && KeyInFilterRange(e.GetKey(), r[EFR_KEYAFT_KEY]) &&
             InFilterRange((DWORD)(e.GetByte(5) & 0x7F), r[EFR_KEYAFT_PRESSURE]);
    case CEvent::Control:
      return f->kinds[EFK_CONTROL] && InFilterRange((DWORD)e.GetCtrlNum(), r[EFR_CTRL_NUM]) &&
             InFilterRange((DWORD)e.GetCtrlValue(), r[EFR_CTRL_VALUE]);
    case CEvent::Patch:
      // The patch byte is signed; a bank of 0xFFFF is "no bank", -1.
      return f->kinds[EFK_PATCH] && InFilterRange((DWORD)(int)(signed char)e.GetPatch(), r[EFR_PATCH]) &&
             InFilterRange((DWORD)((int)(short)e.GetBank() + 1), r[EFR_BANK]);
    case CEvent::ChanAft:
      return f->kinds[EFK_CHANAFT] && InFilterRange((DWORD)e.GetValue(), r[EFR_CHANAFT]);
    case CEvent::Wheel:
      return f->kinds[EFK_WHEEL] && InFilterRange((DWORD)e.GetValue14(), r[EFR_WHEEL]);
    case CEvent::RPN:
      return f->kinds[EFK_RPN] && InFilterRange((DWORD)e.GetCtrlNum(), r[EFR_RPN_NUM]) &&
             InFilterRange((DWORD)e.GetCtrlValue(), r[EFR_RPN_VALUE]);
    case CEvent::NRPN:
      return f->kinds[EFK_NRPN] && InFilterRange((DWORD)e.GetCtrlNum(), r[EFR_NRPN_NUM]) &&
             InFilterRange((DWORD)e.GetCtrlValue(), r[EFR_NRPN_VALUE]);
    default: return TRUE;
  }
}

// Rewrites the event in place. The kinds that break out of the switch also get their channel
// mapped at the end; audio and unlisted types return before that. No kind switch or match is
// tested here, so the caller decides which events to pass.
void InterpolateEvent(CEvent& e) {
  if (!g_pFilters) return;
  BOOL bFlag = FALSE;
  switch (e.GetType()) {
    case CEvent::Note:
      InterpolateKey(e, EFR_NOTE_KEY);
      e.SetVelocity(MapRange(e.GetVelocity(), EFR_NOTE_VEL, 0, 127));
      // The clamp to 65535 keeps the result within the WORD it is cast to.
      e.SetNoteDuration((WORD)MapRange(e.GetNoteDuration(), EFR_NOTE_DUR, 0, 65535));
      break;
    case CEvent::KeyAft:
      InterpolateKey(e, EFR_KEYAFT_KEY);
      e.SetValue(MapRange(e.GetByte(5) & 0x7F, EFR_KEYAFT_PRESSURE, 0, 127));
      break;
    case CEvent::Audio:
      e.SetVelocity(MapRange(e.GetVelocity(), EFR_NOTE_VEL, 0, 127));
      return;
    case CEvent::Control: {
      // The value is read before the controller number is replaced, so the mapping starts from the
      // event's original content.
      const int value = e.GetCtrlValue();
      e.SetCtrlNum(MapRange(e.GetCtrlNum(), EFR_CTRL_NUM, 0, 127));
      e.SetCtrlValue(MapRange(value, EFR_CTRL_VALUE, 0, 127));
      break;
    }
    case CEvent::Patch: {
      e.SetByte(4, (BYTE)MapRange((signed char)e.GetPatch(), EFR_PATCH, 0, 127));
      // The bank is shifted up by one for mapping and back afterwards, as in the match test. A
      // mapped 0 thus becomes -1, stored as 0xFFFF, "no bank".
      const int bank = MapRange((int)(short)e.GetBank() + 1, EFR_BANK, 0, 16384) - 1;
      e.SetBank((WORD)bank);
      break;
    }
    case CEvent::ChanAft: e.SetValue(MapRange(e.GetValue(), EFR_CHANAFT, 0, 127)); break;
    case CEvent::Wheel: e.SetValue14(MapRange(e.GetValue14(), EFR_WHEEL, 0, 16383)); break;
    case CEvent::RPN:
    case CEvent::NRPN: {
      const bool rpn = e.GetType() == CEvent::RPN;
      // The flag returned with the value is handed back unchanged when the mapped value is
      // written.
      const int value = e.GetCtrlValue(&bFlag);
      e.SetCtrlNum(MapRange(e.GetCtrlNum(), rpn ? EFR_RPN_NUM : EFR_NRPN_NUM, 0, 16383));
      e.SetCtrlValue(MapRange(value, rpn ? EFR_RPN_VALUE : EFR_NRPN_VALUE, 0, 16383), bFlag);
      break;
    }
    default: return;
  }
  e.SetChannel(MapRange(e.GetChannel(), EFR_CHANNEL, 0, 15));
}

// Searches from nFrom inclusive to nTo exclusive. An empty takeTrack accepts every track, and
// pTime is written only when something is found.
BOOL FindEventByFilter(CSeq* pSeq, int nFilter, LONG nFrom, LONG nTo, const std::function<BOOL(int)>& takeTrack,
                       LONG* pTime) {
  if (!pSeq) return FALSE;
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
        // Once a match is known, a clip is left as soon as its events reach that time. With a
        // match at 480, a later clip is read only up to tick 479, and an equal time never replaces
        // the first find.
        if ((LONG)e.GetTime() >= nTo || (found && (LONG)e.GetTime() >= best)) break;
        if (!EventMatchesFilter(nFilter, e, pSeq)) continue;
        best = (LONG)e.GetTime();
        found = TRUE;
        break;
      }
    }
  }
  if (found && pTime) *pTime = best;
  return found;
}

// Only stores the switch, normalised to TRUE or FALSE. EventMatchesFilter does not consult it, so
// callers that want it respected must ask IsEventFilterActive.
void SetEventFilterActive(BOOL bOn) { g_bActive = bOn ? TRUE : FALSE; }
BOOL IsEventFilterActive() { return g_bActive; }
