// The typed values that need no song: boolean, integer, 16-bit word,
// semitone offset, fixed-point hundredths and sixty-fourths, enumerations,
// text, lyric text, system-exclusive bytes, RPN numbers and pitch.
#pragma once

#include <climits>

#include "CProperty.h"

// A flag whose text is exactly "0" or "1", the only characters that IsValidChar lets through.
class CPropBool : public CProperty {
public:
  explicit CPropBool(BOOL value = FALSE) : m_bValue(value) {}
  // Gives a new object that the caller has to delete. The copy constructor takes every field,
  // limits included, and the other Clone methods here work the same way.
  CProperty* Clone() const override { return new CPropBool(*this); }
  BOOL Assign(const CProperty* other) override;
  BOOL GetRange(CProperty** min, CProperty** max) const override;
  void GetValue(COleVariant& out) const override;
  BOOL SetValue(const VARIANT& in) override;
  BOOL IsValidChar(int ch) const override { return ch == '0' || ch == '1'; }
  void ToString(CString& out, CSeq*) const override { out = m_bValue ? "1" : "0"; }
  BOOL FromString(LPCSTR text, CSeq*) override;
  // '+' and ']' set, '-' and '[' clear.
  void Step(UINT key, CSeq*) override;
  BOOL m_bValue;
};

// An int with inclusive limits. SetValue and FromString refuse what lies outside them, but the
// constructor stores its arguments unchecked, so its caller has to pass a value that fits.
// CPropEnum and CPropRPN build on this class.
class CPropInt : public CProperty {
public:
  // With the default limits every int is accepted.
  CPropInt(int value = 0, int min = INT_MIN, int max = INT_MAX) : m_nValue(value), m_nMin(min), m_nMax(max) {}
  CProperty* Clone() const override { return new CPropInt(*this); }
  BOOL Assign(const CProperty* other) override;
  BOOL GetRange(CProperty** min, CProperty** max) const override;
  void GetValue(COleVariant& out) const override { out = (long)m_nValue; }
  BOOL SetValue(const VARIANT& in) override;
  BOOL IsValidChar(int ch) const override;
  void ToString(CString& out, CSeq*) const override { out.Format("%d", m_nValue); }
  BOOL FromString(LPCSTR text, CSeq*) override;
  void Step(UINT key, CSeq*) override { StepInt(key, &m_nValue, m_nMin, m_nMax, 1, 10); }
  // Leaves m_nValue alone, even when it lies outside the new limits.
  void SetRange(int min, int max) { m_nMin = min; m_nMax = max; }
  // Plain numbers with nothing to delete, unlike GetRange. Neither pointer may be null.
  void GetRangeValues(int* min, int* max) const { *min = m_nMin; *max = m_nMax; }
  int GetInt() const { return m_nValue; }
  int m_nValue, m_nMin, m_nMax;
};

// An unsigned 16-bit value. Input is tested as a wider signed number before it is narrowed, so
// out-of-range numbers are refused and do not wrap.
class CPropWord : public CProperty {
public:
  CPropWord(WORD value = 0, WORD min = 0, WORD max = 65535) : m_wValue(value), m_wMin(min), m_wMax(max) {}
  CProperty* Clone() const override { return new CPropWord(*this); }
  BOOL Assign(const CProperty* other) override;
  BOOL GetRange(CProperty** min, CProperty** max) const override;
  // Widened to long, so 40000 stays positive in the variant.
  void GetValue(COleVariant& out) const override { out = (long)m_wValue; }
  BOOL SetValue(const VARIANT& in) override;
  // Both signs pass whatever the limits are; the range test in FromString has the last word.
  BOOL IsValidChar(int ch) const override { return (ch >= '0' && ch <= '9') || ch == '-' || ch == '+'; }
  void ToString(CString& out, CSeq*) const override { out.Format("%d", (int)m_wValue); }
  BOOL FromString(LPCSTR text, CSeq*) override;
  void Step(UINT key, CSeq*) override;
  WORD m_wValue, m_wMin, m_wMax;
};

// A distance between two pitches, not a pitch, so it may be negative. The default limits are the
// widest distance between keys 0 and 127.
class CPropPitchOfs : public CProperty {
public:
  CPropPitchOfs(int value = 0, int min = -127, int max = 127) : m_nValue(value), m_nMin(min), m_nMax(max) {}
  CProperty* Clone() const override { return new CPropPitchOfs(*this); }
  BOOL Assign(const CProperty* other) override;
  BOOL GetRange(CProperty** min, CProperty** max) const override;
  void GetValue(COleVariant& out) const override { out = (long)m_nValue; }
  BOOL SetValue(const VARIANT& in) override;
  BOOL IsValidChar(int ch) const override { return (ch >= '0' && ch <= '9') || ch == '-' || ch == '+'; }
  void ToString(CString& out, CSeq*) const override { out.Format("%d", m_nValue); }
  BOOL FromString(LPCSTR text, CSeq*) override;
  // The larger step is an octave of 12 semitones, where plain integers use 10.
  void Step(UINT key, CSeq*) override { StepInt(key, &m_nValue, m_nMin, m_nMax, 1, 12); }
  int m_nValue, m_nMin, m_nMax;
};

// Value, limits and steps all count hundredths: 1.50 is stored as 150, and a minimum of 100 means
// 1.00. Only ToString and FromString deal with the decimal point.
class CPropIntFix100 : public CProperty {
public:
  CPropIntFix100(int value = 0, int min = INT_MIN, int max = INT_MAX) : m_nValue(value), m_nMin(min), m_nMax(max) {}
  CProperty* Clone() const override { return new CPropIntFix100(*this); }
  BOOL Assign(const CProperty* other) override;
  BOOL GetRange(CProperty** min, CProperty** max) const override;
  void GetValue(COleVariant& out) const override { out = (long)m_nValue; }
  BOOL SetValue(const VARIANT& in) override;
  BOOL IsValidChar(int ch) const override { return (ch >= '0' && ch <= '9') || ch == '-' || ch == '+' || ch == '.'; }
  void ToString(CString& out, CSeq*) const override;
  BOOL FromString(LPCSTR text, CSeq*) override;
  // In shown units the steps are 0.01 and 0.10.
  void Step(UINT key, CSeq*) override { StepInt(key, &m_nValue, m_nMin, m_nMax, 1, 10); }
  int m_nValue, m_nMin, m_nMax;
};

// Value and limits count sixty-fourths, so 1.50 is stored as 96. The text form covers 0 to 255,
// shown as 0.00 to 3.98, even when the limits are wider. GetRange is left to the base class.
class CPropIntFix64 : public CProperty {
public:
  CPropIntFix64(int value = 0, int min = INT_MIN, int max = INT_MAX) : m_nValue(value), m_nMin(min), m_nMax(max) {}
  CProperty* Clone() const override { return new CPropIntFix64(*this); }
  BOOL Assign(const CProperty* other) override;
  void GetValue(COleVariant& out) const override { out = (long)m_nValue; }
  BOOL SetValue(const VARIANT& in) override;
  BOOL IsValidChar(int ch) const override { return (ch >= '0' && ch <= '9') || ch == '-' || ch == '+' || ch == '.'; }
  void ToString(CString& out, CSeq*) const override;
  BOOL FromString(LPCSTR text, CSeq*) override;
  // One step is 1/64, so the shown hundredths move unevenly: 0, 1, 2 and 3 print as 0.00, 0.02,
  // 0.03 and 0.05.
  void Step(UINT key, CSeq*) override { StepInt(key, &m_nValue, m_nMin, m_nMax, 1, 10); }
  int m_nValue, m_nMin, m_nMax;
};

// The base of the enumerations: one class per enumeration derives from it
// and gives its range.
class CPropEnum : public CProperty {
public:
  // The default minimum of 0 means negative numbers are refused unless a derived class asks for
  // them.
  CPropEnum(int value = 0, int min = 0, int max = INT_MAX) : m_int(value, min, max) {}
  // A derived enumeration needs its own Clone. This one would return a plain CPropEnum, which the
  // derived object's Assign then refuses because the types differ.
  CProperty* Clone() const override { return new CPropEnum(*this); }
  BOOL Assign(const CProperty* other) override;
  // The bounds come back as CPropInt objects, not as enumerations; the caller deletes them.
  BOOL GetRange(CProperty** min, CProperty** max) const override { return m_int.GetRange(min, max); }
  void GetValue(COleVariant& out) const override { m_int.GetValue(out); }
  BOOL SetValue(const VARIANT& in) override { return m_int.SetValue(in); }
  BOOL IsValidChar(int ch) const override { return m_int.IsValidChar(ch); }
  void ToString(CString& out, CSeq* s) const override { m_int.ToString(out, s); }
  BOOL FromString(LPCSTR text, CSeq* s) override { return m_int.FromString(text, s); }
  void Step(UINT key, CSeq* s) override { m_int.Step(key, s); }
  int GetInt() const { return m_int.m_nValue; }
  // Holds the value and its limits and does the converting, checking and stepping for the methods
  // above.
  CPropInt m_int;
};

// Free text that is stored and shown unchanged. It has no order to step through, so CanStep says
// FALSE and Step does nothing.
class CPropText : public CProperty {
public:
  // The limit is not applied to the text given here; FromString tests it, in bytes.
  CPropText(LPCSTR text = "", int maxLength = 255) : m_strText(text), m_nMaxLength(maxLength) {}
  CProperty* Clone() const override { return new CPropText(*this); }
  BOOL Assign(const CProperty* other) override;
  BOOL CanStep() const override { return FALSE; }
  BOOL IsText() const override { return TRUE; }
  void GetValue(COleVariant& out) const override { out = m_strText.GetString(); }
  BOOL SetValue(const VARIANT& in) override;
  BOOL IsValidChar(int) const override { return TRUE; }
  void ToString(CString& out, CSeq*) const override { out = m_strText; }
  BOOL FromString(LPCSTR text, CSeq*) override;
  void Step(UINT, CSeq*) override {}
  CString m_strText;
  int m_nMaxLength;
};

// Lyric text: a line break is stored as '\n' and shown as a pilcrow.
class CPropLyric : public CProperty {
public:
  // The text given here is the stored form, with '\n' for a break and not the mark shown on
  // screen.
  CPropLyric(LPCSTR text = "", int maxLength = 255) : m_strText(text), m_nMaxLength(maxLength) {}
  CProperty* Clone() const override { return new CPropLyric(*this); }
  BOOL Assign(const CProperty* other) override;
  BOOL CanStep() const override { return FALSE; }
  BOOL IsText() const override { return TRUE; }
  // Hands out the stored form, so breaks arrive as '\n'; ToString is the one that puts the marks
  // in.
  void GetValue(COleVariant& out) const override { out = m_strText.GetString(); }
  BOOL SetValue(const VARIANT& in) override;
  BOOL IsValidChar(int) const override { return TRUE; }
  void ToString(CString& out, CSeq*) const override;
  BOOL FromString(LPCSTR text, CSeq*) override;
  void Step(UINT, CSeq*) override {}
  CString m_strText;
  int m_nMaxLength;
};

// System-exclusive bytes, F0 ... F7, at most 255 of them.
class CPropSysx : public CProperty {
public:
  // Also the size of m_data, so m_nLength must never exceed it.
  enum { MaxBytes = 255 };
  // Without bytes the message is empty, whatever length says; a length outside 0..255 is brought
  // into that range.
  CPropSysx(int length = 0, const BYTE* bytes = nullptr);
  CProperty* Clone() const override { return new CPropSysx(*this); }
  BOOL Assign(const CProperty* other) override;
  BOOL CanStep() const override { return FALSE; }
  BOOL IsText() const override { return TRUE; }
  void GetValue(COleVariant& out) const override;
  BOOL SetValue(const VARIANT& in) override;
  // Anything can be typed, and FromString refuses what is not hex digits and white space.
  BOOL IsValidChar(int) const override { return TRUE; }
  void ToString(CString& out, CSeq*) const override;
  BOOL FromString(LPCSTR text, CSeq*) override;
  void Step(UINT, CSeq*) override {}
  // Only the first m_nLength bytes of m_data count. A shorter message leaves older bytes behind
  // them.
  int m_nLength;
  BYTE m_data[MaxBytes];
};

// A 14-bit number shown as msb:lsb.
class CPropMsbLsb : public CProperty {
public:
  // Only the minimum is adjustable; the maximum is fixed at 16383, which is 127:127.
  CPropMsbLsb(int value = 0, int min = 0) : m_nValue(value), m_nMin(min) {}
  CProperty* Clone() const override { return new CPropMsbLsb(*this); }
  BOOL Assign(const CProperty* other) override;
  // Gives the combined number, so 2:44 arrives as 300.
  void GetValue(COleVariant& out) const override { out = (long)m_nValue; }
  BOOL SetValue(const VARIANT& in) override;
  BOOL IsValidChar(int ch) const override { return (ch >= '0' && ch <= '9') || ch == ':'; }
  void ToString(CString& out, CSeq*) const override;
  BOOL FromString(LPCSTR text, CSeq*) override;
  // The larger step of 128 moves the msb by one and keeps the lsb: 2:44 is 300, and 428 is 3:44.
  void Step(UINT key, CSeq*) override { StepInt(key, &m_nValue, m_nMin, 16383, 1, 128); }
  int GetInt() const { return m_nValue; }
  int m_nValue, m_nMin;
};

// An RPN or NRPN number, 0..16383, shown plain or as msb:lsb by g_bRpnMsbLsb.
class CPropRPN : public CProperty {
public:
  // Holds the same two fields as CPropMsbLsb, which lets the methods pass them on to a temporary
  // of either form.
  CPropRPN(int value = 0, int min = 0) : m_nValue(value), m_nMin(min) {}
  CProperty* Clone() const override { return new CPropRPN(*this); }
  BOOL Assign(const CProperty* other) override;
  void GetValue(COleVariant& out) const override { out = (long)m_nValue; }
  BOOL SetValue(const VARIANT& in) override;
  BOOL IsValidChar(int ch) const override;
  void ToString(CString& out, CSeq* s) const override;
  BOOL FromString(LPCSTR text, CSeq* s) override;
  void Step(UINT key, CSeq* s) override;
  int m_nValue, m_nMin;
};

// A key (bits 0..7; 128 + p is a pitch class in any octave) with its
// enharmonic spelling (bits 8..15), shown through g_pitchStr.
class CPropPitch : public CProperty {
public:
  // The default is key 60, middle C, with spelling 0.
  CPropPitch(int value = 60, int keySignature = 0) : m_nValue(value), m_nKeySig(keySignature) {}
  CProperty* Clone() const override { return new CPropPitch(*this); }
  BOOL Assign(const CProperty* other) override;
  // Includes the spelling bits, so a reader that wants the key alone masks with 0xFF.
  void GetValue(COleVariant& out) const override { out = (long)m_nValue; }
  BOOL SetValue(const VARIANT& in) override;
  BOOL IsValidChar(int ch) const override;
  void ToString(CString& out, CSeq*) const override;
  BOOL FromString(LPCSTR text, CSeq*) override;
  void Step(UINT key, CSeq*) override;
  // Prints the packed number and not the note name: key 61 with spelling 2 gives "573".
  void ToRawString(CString& out, CSeq*) const override { out.Format("%d", m_nValue); }
  // The key signature only affects how g_pitchStr writes and reads the note; it is not part of
  // m_nValue.
  int m_nValue, m_nKeySig;
};
