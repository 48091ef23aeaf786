// Typed values: one value with everything a user interface or a script needs
// to handle it without knowing its type. A value prints and parses itself
// (the song gives the time maps to the time kinds), filters typed
// characters, steps by the keys '+', '-' (small) and ']', '[' (large),
// reports its range and converts to and from VARIANTs. A refused text or
// value leaves the value unchanged. Lists of typed values never own them.
#pragma once

#include "CString.h"
#include "com/COleVariant.h"

class CSeq;

class CProperty {
public:
  CProperty() = default;
  CProperty(const CProperty&) = default;
  CProperty& operator=(const CProperty&) { return *this; }   // copies nothing: kinds copy their own
  virtual ~CProperty() = default;

  // A new object of the same kind, value and settings; the caller owns it.
  virtual CProperty* Clone() const = 0;
  // Copies value and settings from an object of exactly this kind.
  virtual BOOL Assign(const CProperty* other) = 0;
  virtual BOOL CanStep() const { return TRUE; }
  // Two new objects holding the lowest and highest value (the caller deletes
  // both), or FALSE and two nulls when the kind has no range.
  virtual BOOL GetRange(CProperty** min, CProperty** max) const {
    *min = *max = nullptr;
    return FALSE;
  }
  virtual BOOL IsTime() const { return FALSE; }
  virtual BOOL IsText() const { return FALSE; }
  virtual void GetValue(COleVariant& out) const = 0;
  // Raises COleException when the value cannot be converted to the kind's type.
  virtual BOOL SetValue(const VARIANT& in) = 0;
  virtual BOOL IsValidChar(int ch) const = 0;
  virtual void ToString(CString& out, CSeq* song) const = 0;
  virtual BOOL FromString(LPCSTR text, CSeq* song) = 0;
  virtual void Step(UINT key, CSeq* song) = 0;
  // The form the macro recorder writes into scripts.
  virtual void ToRawString(CString& out, CSeq* song) const { ToString(out, song); }
};

// The integer stepping rule: '+'/'-' by small, ']'/'[' by large, held to min..max.
void StepInt(UINT key, int* value, int min, int max, int small, int large);
// Leading blanks, an optional sign, the digits that follow; 0 without digits.
long PropAtoi(LPCSTR text);

// Display switches, set at start-up from the settings.
extern int g_bRpnMsbLsb;     // RPN and NRPN numbers as msb:lsb
extern int g_bTimesAsSmpte;  // CPropTime shows SMPTE instead of measure:beat:tick

// The character set of the font lyrics are shown in (starts as 128).
BYTE GetTextCharSet();
void SetTextCharSet(BYTE charSet);

// A VARIANT converted to a 32-bit integer (raises COleException).
LONG PropVariantToLong(const VARIANT& v);
