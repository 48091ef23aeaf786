// The typed values of song time: absolute times in ticks (shown as
// measure:beat:tick, SMPTE, or either by g_bTimesAsSmpte), counts of SMPTE
// frames, durations in beats:ticks and signed offsets. Every conversion goes
// through the song's maps; without a song, parsing and stepping refuse.
#pragma once

#include <climits>

#include "CProperty.h"

class CTempoMap;
class CMeterKeyMap;

// The song's maps and timebase (null maps without a song).
CTempoMap* PropTempoMap(CSeq* song);
CMeterKeyMap* PropMeterMap(CSeq* song);
int PropTimebase(CSeq* song);

class CPropTimeBase : public CProperty {
public:
  CPropTimeBase(int value, int min, int max) : m_nValue(value), m_nMin(min), m_nMax(max) {}
  void GetValue(COleVariant& out) const override { out = (long)m_nValue; }
  BOOL SetValue(const VARIANT& in) override;
  BOOL IsValidChar(int ch) const override;
  int m_nValue, m_nMin, m_nMax;
};

// The kinds of absolute time: a time in ticks whose raw text is the tick.
class CPropAbsTime : public CPropTimeBase {
public:
  using CPropTimeBase::CPropTimeBase;
  BOOL IsTime() const override { return TRUE; }
  void ToRawString(CString& out, CSeq*) const override { out.Format("%d", m_nValue); }
};

// Absolute ticks, always as measure:beat:tick.
class CPropMBT : public CPropAbsTime {
public:
  CPropMBT(int value = 0, int min = 0, int max = INT_MAX) : CPropAbsTime(value, min, max) {}
  CProperty* Clone() const override { return new CPropMBT(*this); }
  BOOL Assign(const CProperty* other) override;
  void ToString(CString& out, CSeq* song) const override;
  BOOL FromString(LPCSTR text, CSeq* song) override;
  void Step(UINT key, CSeq* song) override;
};

// Absolute ticks, always as SMPTE hours:minutes:seconds:frames.
class CPropHMSF : public CPropAbsTime {
public:
  CPropHMSF(int value = 0, int min = 0, int max = INT_MAX) : CPropAbsTime(value, min, max) {}
  CProperty* Clone() const override { return new CPropHMSF(*this); }
  BOOL Assign(const CProperty* other) override;
  void ToString(CString& out, CSeq* song) const override;
  BOOL FromString(LPCSTR text, CSeq* song) override;
  void Step(UINT key, CSeq* song) override;
};

// Absolute ticks shown as SMPTE or measure:beat:tick by g_bTimesAsSmpte.
class CPropTime : public CPropAbsTime {
public:
  CPropTime(int value = 0, int min = 0, int max = INT_MAX) : CPropAbsTime(value, min, max) {}
  CProperty* Clone() const override { return new CPropTime(*this); }
  BOOL Assign(const CProperty* other) override;
  void ToString(CString& out, CSeq* song) const override;
  BOOL FromString(LPCSTR text, CSeq* song) override;
  void Step(UINT key, CSeq* song) override;
};

// A count of SMPTE frames.
class CPropFrames : public CPropTimeBase {
public:
  CPropFrames(int value = 0, int min = 0, int max = INT_MAX) : CPropTimeBase(value, min, max) {}
  CProperty* Clone() const override { return new CPropFrames(*this); }
  BOOL Assign(const CProperty* other) override;
  BOOL GetRange(CProperty** min, CProperty** max) const override;
  void ToString(CString& out, CSeq* song) const override;
  BOOL FromString(LPCSTR text, CSeq* song) override;
  void Step(UINT key, CSeq* song) override;
  void SetRange(int min, int max) { m_nMin = min; m_nMax = max; }
};

// A duration in ticks, 0..65535, as beats:ticks.
class CPropDur : public CPropTimeBase {
public:
  explicit CPropDur(int value = 0) : CPropTimeBase(value & 0xFFFF, 0, 65535) {}
  CProperty* Clone() const override { return new CPropDur(*this); }
  BOOL Assign(const CProperty* other) override;
  void ToString(CString& out, CSeq* song) const override;
  BOOL FromString(LPCSTR text, CSeq* song) override;
  void Step(UINT key, CSeq* song) override;
};

// A signed offset in ticks.
class CPropTimeOfs : public CPropTimeBase {
public:
  CPropTimeOfs(int value = 0, int min = INT_MIN, int max = INT_MAX) : CPropTimeBase(value, min, max) {}
  CProperty* Clone() const override { return new CPropTimeOfs(*this); }
  BOOL Assign(const CProperty* other) override;
  BOOL IsValidChar(int ch) const override;
  void ToString(CString& out, CSeq* song) const override;
  BOOL FromString(LPCSTR text, CSeq* song) override;
  void Step(UINT key, CSeq* song) override;
};
