/*
 * Converts times, durations and offsets between stored numbers and text, using the tempo map,
 * meter map and timebase of the song passed to each call. Nothing of the song is kept, so the text
 * form and the stepping need it every time, while SetValue and Assign do without. Reading goes
 * from text to fields, through a map to ticks or frames, and past the limits before the value is
 * stored. CPropTime has no format of its own: it hands the work to a temporary CPropHMSF or
 * CPropMBT, as g_bTimesAsSmpte says.
 */
#include "CPropTime.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <typeinfo>

#include "CMeterKeyMap.h"
#include "CTempoMap.h"
#include "ISeqMapOwner.h"

// A null song gives a null map, so callers cover both cases with one test of the result.
CTempoMap* PropTempoMap(CSeq* song) { return song ? SeqGetMapOwner()->GetTempoMap(song) : nullptr; }
CMeterKeyMap* PropMeterMap(CSeq* song) { return song ? SeqGetMapOwner()->GetMeterKeyMap(song) : nullptr; }
// Makes no test of song, so the callers in this file check it first.
int PropTimebase(CSeq* song) { return SeqGetMapOwner()->GetTimebase(song); }

namespace {
// Copies the whole object, limits included, but only from an object whose dynamic type is exactly
// T.
template <class T>
BOOL AssignSame(T* self, const CProperty* other) {
  if (!other || typeid(*other) != typeid(T)) return FALSE;
  *self = *static_cast<const T*>(other);
  return TRUE;
}

// Takes a long long so that a caller can add a step at the edge of the int range without overflow.
// If min were above max, min would win.
int Clamp(long long v, int min, int max) { return (int)std::max<long long>(min, std::min<long long>(max, v)); }
}  // namespace

// Compares the number with the limits as it stands; no map and no song are involved.
BOOL CPropTimeBase::SetValue(const VARIANT& in) {
  LONG v = PropVariantToLong(in);
  if (v < m_nMin || v > m_nMax) return FALSE;
  m_nValue = v;
  return TRUE;
}

// Digits and separators only. Signs are not let through here; CPropTimeOfs adds them for itself.
BOOL CPropTimeBase::IsValidChar(int ch) const {
  return (ch >= '0' && ch <= '9') || ch == ':' || ch == ' ' || ch == '|' || ch == '.';
}

// ---- CPropMBT

BOOL CPropMBT::Assign(const CProperty* other) { return AssignSame(this, other); }

void CPropMBT::ToString(CString& out, CSeq* song) const {
  CMeterKeyMap* mk = PropMeterMap(song);
  // Without a map the text is emptied, whereas CPropTime leaves it untouched when there is no
  // song.
  if (!mk) {
    out.Empty();
    return;
  }
  std::string s;
  mk->FormatMbt(m_nValue, s, TRUE);
  out = s.c_str();
}

BOOL CPropMBT::FromString(LPCSTR text, CSeq* song) {
  CMeterKeyMap* mk = PropMeterMap(song);
  if (!mk || !text) return FALSE;
  std::string copy(text);   // the reader cuts its text up
  int m, b, t;
  CMeterKeyMap::ParseMbt(copy.c_str(), &m, &b, &t);
  // The song's meters decide the result, so the same text can mean different ticks in two songs.
  LONG v = mk->MbtToTicks(m, b, t);
  if (v < m_nMin || v > m_nMax) return FALSE;
  m_nValue = v;
  return TRUE;
}

void CPropMBT::Step(UINT key, CSeq* song) {
  CMeterKeyMap* mk = PropMeterMap(song);
  if (!mk) return;
  switch (key) {
    // The previous beat may lie before a minimum that falls inside a beat, hence the limit. Going
    // back needs only the lower limit and going forward only the upper one.
    case '[': m_nValue = std::max<LONG>(mk->PrevBeat(m_nValue), m_nMin); break;
    case ']': m_nValue = std::min<LONG>(mk->NextBeat(m_nValue), m_nMax); break;
    case '+': m_nValue = Clamp((long long)m_nValue + 1, m_nMin, m_nMax); break;
    case '-': m_nValue = Clamp((long long)m_nValue - 1, m_nMin, m_nMax); break;
    default: break;
  }
}

// ---- CPropHMSF

BOOL CPropHMSF::Assign(const CProperty* other) { return AssignSame(this, other); }

void CPropHMSF::ToString(CString& out, CSeq* song) const {
  CTempoMap* tm = PropTempoMap(song);
  if (!tm) {
    out.Empty();
    return;
  }
  std::string s;
  tm->FormatSmpte(m_nValue, s);
  out = s.c_str();
}

BOOL CPropHMSF::FromString(LPCSTR text, CSeq* song) {
  CTempoMap* tm = PropTempoMap(song);
  CMeterKeyMap* mk = PropMeterMap(song);
  // Both maps are needed: the tempo map turns the SMPTE text into measure, beat and tick, and the
  // meter map turns those into ticks.
  if (!tm || !mk || !text) return FALSE;
  std::string copy(text);
  int m, b, t;
  if (!tm->ParseSmpteToMbt(copy.c_str(), &m, &b, &t)) return FALSE;
  LONG v = mk->MbtToTicks(m, b, t);
  if (v < m_nMin || v > m_nMax) return FALSE;
  m_nValue = v;
  return TRUE;
}

void CPropHMSF::Step(UINT key, CSeq* song) {
  CTempoMap* tm = PropTempoMap(song);
  if (!tm) return;
  // Stepping is done in frames and converted back to the nearest tick. A value between two frames
  // therefore moves to a frame position and not by a fixed number of ticks.
  LONG f = tm->TicksToFrames(m_nValue);
  int h, m, s, fr;
  switch (key) {
    case '+': m_nValue = std::min<LONG>(tm->FramesToTicks(f + 1, CTempoMap::RoundNearest), m_nMax); break;
    case '-':
      // The offset is the lowest frame to step back from; at or below it '-' does nothing.
      if (f > tm->GetSmpteOffset())
        m_nValue = std::max<LONG>(tm->FramesToTicks(f - 1, CTempoMap::RoundNearest), m_nMin);
      break;
    case ']':
      // The seconds steps drop the frames: from 00:00:05:12, ']' aims at 00:00:06:00 and '[' at
      // 00:00:04:00. At 59 seconds this passes 60 on, so HmsfToFrames has to carry it into the
      // minutes.
      tm->FramesToHmsf(f, &h, &m, &s, &fr);
      m_nValue = std::min<LONG>(tm->FramesToTicks(tm->HmsfToFrames(h, m, s + 1, 0, TRUE), CTempoMap::RoundNearest), m_nMax);
      break;
    case '[': {
      tm->FramesToHmsf(f, &h, &m, &s, &fr);
      LONG v;
      // Borrows by hand, so no negative field reaches HmsfToFrames: 00:01:00:05 goes to
      // 00:00:59:00, and 01:00:00:10 to 00:59:59:00. Within the first second the result is 0,
      // raised to the minimum if need be.
      if (s >= 1) v = tm->FramesToTicks(tm->HmsfToFrames(h, m, s - 1, 0, TRUE), CTempoMap::RoundNearest);
      else if (m >= 1) v = tm->FramesToTicks(tm->HmsfToFrames(h, m - 1, 59, 0, TRUE), CTempoMap::RoundNearest);
      else if (h > 0) v = tm->FramesToTicks(tm->HmsfToFrames(h - 1, 59, 59, 0, TRUE), CTempoMap::RoundNearest);
      else v = 0;
      m_nValue = std::max<LONG>(v, m_nMin);
      break;
    }
    default: break;
  }
}

// ---- CPropTime: through a temporary of the kind the switch chooses

BOOL CPropTime::Assign(const CProperty* other) { return AssignSame(this, other); }

void CPropTime::ToString(CString& out, CSeq* song) const {
  if (!song) return;   // leaves the text as it was
  // Printing does not consult the limits, so the temporaries get a wide range here; FromString and
  // Step pass the real one.
  if (g_bTimesAsSmpte) CPropHMSF(m_nValue, 0, INT_MAX).ToString(out, song);
  else CPropMBT(m_nValue, 0, INT_MAX).ToString(out, song);
}

BOOL CPropTime::FromString(LPCSTR text, CSeq* song) {
  if (g_bTimesAsSmpte) {
    CPropHMSF t(m_nValue, m_nMin, m_nMax);
    // The temporary has tested the limits already, so its value can be taken over as it is; on
    // refusal m_nValue is unchanged.
    if (!t.FromString(text, song)) return FALSE;
    m_nValue = t.m_nValue;
  } else {
    CPropMBT t(m_nValue, m_nMin, m_nMax);
    if (!t.FromString(text, song)) return FALSE;
    m_nValue = t.m_nValue;
  }
  return TRUE;
}

// Without a song the temporary keeps its value, and copying it back changes nothing.
void CPropTime::Step(UINT key, CSeq* song) {
  if (g_bTimesAsSmpte) {
    CPropHMSF t(m_nValue, m_nMin, m_nMax);
    t.Step(key, song);
    m_nValue = t.m_nValue;
  } else {
    CPropMBT t(m_nValue, m_nMin, m_nMax);
    t.Step(key, song);
    m_nValue = t.m_nValue;
  }
}

// ---- CPropFrames

BOOL CPropFrames::Assign(const CProperty* other) { return AssignSame(this, other); }

// The bounds are new objects for the caller to delete. They carry 0..INT_MAX as their own limits,
// not those of this object.
BOOL CPropFrames::GetRange(CProperty** min, CProperty** max) const {
  *min = new CPropFrames(m_nMin, 0, INT_MAX);
  *max = new CPropFrames(m_nMax, 0, INT_MAX);
  return TRUE;
}

void CPropFrames::ToString(CString& out, CSeq* song) const {
  CTempoMap* tm = PropTempoMap(song);
  // Without a tempo map, out keeps what it held.
  if (!tm) return;
  int h, m, s, f;
  tm->FramesToHmsf(m_nValue, &h, &m, &s, &f);
  out.Format("%02u:%02u:%02u:%02u", (unsigned)h, (unsigned)m, (unsigned)s, (unsigned)f);
}

BOOL CPropFrames::FromString(LPCSTR text, CSeq* song) {
  CTempoMap* tm = PropTempoMap(song);
  if (!tm || !text) return FALSE;
  std::string copy(text);
  int h, m, s, f;
  ParseSmpte(copy.c_str(), &h, &m, &s, &f);
  // The stored value and its limits are frames, so the result is not taken on to ticks as in
  // CPropHMSF.
  LONG v = tm->HmsfToFrames(h, m, s, f, FALSE);
  if (v < m_nMin || v > m_nMax) return FALSE;
  m_nValue = v;
  return TRUE;
}

void CPropFrames::Step(UINT key, CSeq* song) {
  CTempoMap* tm = PropTempoMap(song);
  if (!tm) return;
  int h, m, s, f;
  tm->FramesToHmsf(m_nValue, &h, &m, &s, &f);
  switch (key) {
    case '+': if (m_nValue < m_nMax) ++m_nValue; break;
    case '-': if (m_nValue > m_nMin) --m_nValue; break;
    // Keeps the frame field, unlike CPropHMSF: 00:00:05:12 goes to 00:00:06:12.
    case ']': m_nValue = std::min<LONG>(tm->HmsfToFrames(h, m, s + 1, f, FALSE), m_nMax); break;
    case '[': {
      // Starts from the current value, so within the first second of the time '[' leaves it where
      // it is.
      LONG v = m_nValue;
      if (s >= 1) v = tm->HmsfToFrames(h, m, s - 1, f, FALSE);
      else if (m >= 1) v = tm->HmsfToFrames(h, m - 1, s, f, FALSE);
      else if (h > 0) v = tm->HmsfToFrames(h - 1, m, s, f, FALSE);
      m_nValue = std::max<LONG>(v, m_nMin);
      break;
    }
    default: break;
  }
}

// ---- CPropDur

BOOL CPropDur::Assign(const CProperty* other) {
  if (!other || typeid(*other) != typeid(CPropDur)) return FALSE;
  // Only the value is copied, since the range 0..65535 is fixed in the methods below.
  m_nValue = static_cast<const CPropDur*>(other)->m_nValue;
  return TRUE;
}

void CPropDur::ToString(CString& out, CSeq* song) const {
  if (!song) return;
  unsigned t = (unsigned)PropTimebase(song);
  unsigned v = (unsigned)m_nValue;
  // The timebase must not be 0. With 480, a value of 479 prints as "479" and 500 as "1:020"; the
  // three digits keep the ticks from looking like a decimal fraction.
  if (v / t == 0) out.Format("%u", v);
  else out.Format("%u:%03u", v / t, v % t);
}

BOOL CPropDur::FromString(LPCSTR text, CSeq* song) {
  if (!song || !text) return FALSE;
  long long t = PropTimebase(song);
  const char* cut = strpbrk(text, ":|. ");
  long long v;
  // With a timebase of 480, "1:020" gives 480 + 20 = 500. The '.' is a separator like the others,
  // so "1.5" is 485 ticks and not one and a half. A text that ends in its separator, such as "1:",
  // takes the other branch and is read as plain ticks.
  if (cut && cut[1] != 0) {
    std::string left(text, (size_t)(cut - text));
    // Multiplied as long long, so a large left part is refused by the range test and does not
    // overflow first.
    v = (long long)PropAtoi(left.c_str()) * t + PropAtoi(cut + 1);
  } else {
    v = PropAtoi(text);
  }
  if (v < 0 || v > 65535) return FALSE;
  m_nValue = (int)v;
  return TRUE;
}

void CPropDur::Step(UINT key, CSeq* song) {
  if (!song) return;
  // The larger step is one timebase, which is one unit left of the colon.
  StepInt(key, &m_nValue, 0, 65535, 1, PropTimebase(song));
}

// ---- CPropTimeOfs

BOOL CPropTimeOfs::Assign(const CProperty* other) { return AssignSame(this, other); }

BOOL CPropTimeOfs::IsValidChar(int ch) const { return CPropTimeBase::IsValidChar(ch) || ch == '-' || ch == '+'; }

void CPropTimeOfs::ToString(CString& out, CSeq* song) const {
  if (!song) return;
  int t = PropTimebase(song);
  // Small and negative offsets are shown as ticks and longer ones as measure, beat and tick. With
  // a timebase of 480, -20 gives "-20" and 480 gives "+480", while 481 goes through the meter map.
  // The '+' is what tells FromString that the number is ticks.
  if (m_nValue < 1) {
    out.Format("%d", m_nValue);
  } else if (m_nValue <= t) {
    out.Format("+%d", m_nValue);
  } else {
    CMeterKeyMap* mk = PropMeterMap(song);
    if (!mk) return;
    std::string s;
    mk->FormatMbt(m_nValue, s, TRUE);
    out = s.c_str();
  }
}

BOOL CPropTimeOfs::FromString(LPCSTR text, CSeq* song) {
  if (!song || !text) return FALSE;
  long long v;
  // A sign anywhere in the text makes it ticks. Otherwise it is read like a position, so the
  // meters at the start of the song set its length.
  if (strchr(text, '-') || strchr(text, '+')) {
    v = PropAtoi(text);
  } else {
    CMeterKeyMap* mk = PropMeterMap(song);
    if (!mk) return FALSE;
    std::string copy(text);
    int m, b, t;
    CMeterKeyMap::ParseMbt(copy.c_str(), &m, &b, &t);
    v = mk->MbtToTicks(m, b, t);
  }
  if (v < m_nMin || v > m_nMax) return FALSE;
  m_nValue = (int)v;
  return TRUE;
}

void CPropTimeOfs::Step(UINT key, CSeq* song) {
  CMeterKeyMap* mk = PropMeterMap(song);
  // Without a meter map even '+' and '-' do nothing.
  if (!mk) return;
  switch (key) {
    case '+': if (m_nValue < m_nMax) ++m_nValue; break;
    case '-': if (m_nValue > m_nMin) --m_nValue; break;
    case ']':
      // Short offsets move by 10 ticks and longer ones by beats. If the second beat begins at tick
      // 480, 465 goes to 475, and 475 goes to the next beat because 485 would pass 480.
      if ((long long)m_nValue + 10 >= mk->MbtToTicks(1, 2, 0)) m_nValue = std::min<LONG>(mk->NextBeat(m_nValue), m_nMax);
      else m_nValue = Clamp((long long)m_nValue + 10, m_nMin, m_nMax);
      break;
    case '[':
      // Beats are used only from the third beat of the first measure on; below that, and for
      // negative offsets, the step is 10 ticks.
      if (m_nValue >= mk->MbtToTicks(1, 3, 0)) m_nValue = std::max<LONG>(mk->PrevBeat(m_nValue), m_nMin);
      else m_nValue = Clamp((long long)m_nValue - 10, m_nMin, m_nMax);
      break;
    default: break;
  }
}
