/*
 * Prints, reads, range-checks, copies and steps the values that need no song. Numeric input takes
 * one path: it is converted to a local, tested against the limits and stored only then, so refused
 * input leaves the old value in place. The fixed-point classes share ReadFixed and
 * RoundedFraction, while CPropRPN works through a temporary CPropMsbLsb or CPropInt chosen by
 * g_bRpnMsbLsb. That switch, g_pitchStr and the application's character set are consulted at the
 * time of the call, so one value can print differently from one call to the next.
 */
#include "CPropPlain.h"

#include <cctype>
#include <cstdio>
#include <typeinfo>
#include <cstring>
#include <string>
#include <vector>

#include "CBaseApp.h"
#include "CPitchStr.h"

namespace {
// Gives other as a T when its dynamic type is exactly T, else null. An object of a class derived
// from T is refused too, so Assign never copies just the base part of a larger object. The null
// test has to come first, because typeid on a dereferenced null pointer throws.
template <class T>
const T* Same(const CProperty* other) {
  return other && typeid(*other) == typeid(T) ? static_cast<const T*>(other) : nullptr;
}

// Unlike isdigit, this is well defined for the negative values that bytes above 7F take where char
// is signed.
bool IsDigit(int ch) { return ch >= '0' && ch <= '9'; }

// A decimal number as a user types it: blanks, an optional sign that applies
// to the whole value, digits, and an optional '.' with more digits. What
// follows the number is ignored, as atoi ignores it. A text with no digits
// reads as 0.
struct CFixedText {
  // Kept apart from whole, because in "-0.5" the whole part is 0 and can carry no sign.
  bool negative = false;
  long long whole = 0;
  // Means nothing without scale: "0.5" and "0.05" both give 5 here, with scales of 10 and 100.
  long long fraction = 0;   // the digits after the point, as a number
  long long scale = 1;      // 10 to the number of those digits
};

// Adds onto what out holds, so out must be freshly constructed; text must not be null. " -12.345"
// gives negative, whole 12, fraction 345 and scale 1000. The result is false only when the whole
// part is too large.
bool ReadFixed(LPCSTR text, CFixedText* out) {
  // At most 63 characters are looked at, however long the text is.
  std::string t(text, strnlen(text, 63));
  size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) out->negative = t[i++] == '-';
  for (; i < t.size() && IsDigit(t[i]); ++i) {
    out->whole = out->whole * 10 + (t[i] - '0');
    // Tested after each digit, so whole stays far from overflow and callers can still multiply it
    // by 100 or shift it by 6.
    if (out->whole > 100000000000LL) return false;   // far outside any range
  }
  if (i < t.size() && t[i] == '.') {
    // Beyond 12 digits nothing can change the rounding to 64ths or 100ths.
    for (++i; i < t.size() && IsDigit(t[i]); ++i)
      if (out->scale < 1000000000000LL) {
        // Fraction and scale must grow together. The cap on scale also keeps the products in
        // RoundedFraction well inside 64 bits.
        out->fraction = out->fraction * 10 + (t[i] - '0');
        out->scale *= 10;
      }
  }
  return true;
}

// The fraction in units of 1/unit, rounded to the nearest (halves up).
long long RoundedFraction(const CFixedText& f, long long unit) {
  // Adding half the divisor first does the rounding: "0.345" in hundredths is (345 * 100 * 2 +
  // 1000) / 2000 = 35. The result can reach unit itself, as "0.999" gives 100, so callers add it
  // to the scaled whole part, where it carries over to 1.00.
  return (f.fraction * unit * 2 + f.scale) / (f.scale * 2);
}
}  // namespace

// ---- CPropBool

BOOL CPropBool::Assign(const CProperty* other) {
  auto* o = Same<CPropBool>(other);
  if (!o) return FALSE;
  m_bValue = o->m_bValue;
  return TRUE;
}

// Both objects are allocated here and not kept, so the caller has to delete them; the same goes
// for the other GetRange methods below.
BOOL CPropBool::GetRange(CProperty** min, CProperty** max) const {
  *min = new CPropBool(FALSE);
  *max = new CPropBool(TRUE);
  return TRUE;
}

void CPropBool::GetValue(COleVariant& out) const { out = COleVariant((long)m_bValue, VT_BOOL); }

// ChangeType converts in place, so it works on a copy of in. True is -1 in a VT_BOOL, and the
// comparison brings it to 1.
BOOL CPropBool::SetValue(const VARIANT& in) {
  COleVariant v(in);
  v.ChangeType(VT_BOOL);
  m_bValue = v.boolVal != 0;
  return TRUE;
}

BOOL CPropBool::FromString(LPCSTR text, CSeq*) {
  if (!text) return FALSE;
  // The whole text has to match: "01" or " 1" is refused and the value stays.
  if (strcmp(text, "1") == 0) m_bValue = TRUE;
  else if (strcmp(text, "0") == 0) m_bValue = FALSE;
  else return FALSE;
  return TRUE;
}

// Sets the value rather than toggling it, so '+' on TRUE leaves TRUE.
void CPropBool::Step(UINT key, CSeq*) {
  if (key == '+' || key == ']') m_bValue = TRUE;
  else if (key == '-' || key == '[') m_bValue = FALSE;
}

// ---- CPropInt

BOOL CPropInt::Assign(const CProperty* other) {
  // The assignment below takes the limits along with the value.
  auto* o = Same<CPropInt>(other);
  if (!o) return FALSE;
  *this = *o;
  return TRUE;
}

// Each bound is the value of a new CPropInt, whose own limits are the defaults and not this
// object's.
BOOL CPropInt::GetRange(CProperty** min, CProperty** max) const {
  *min = new CPropInt(m_nMin);
  *max = new CPropInt(m_nMax);
  return TRUE;
}

// A value outside the limits is refused, not clamped.
BOOL CPropInt::SetValue(const VARIANT& in) {
  LONG v = PropVariantToLong(in);
  if (v < m_nMin || v > m_nMax) return FALSE;
  m_nValue = v;
  return TRUE;
}

// The limits decide which signs can be typed: with 0..127 a '+' passes and a '-' does not.
// Characters are judged one at a time, so the order of signs and digits is left to FromString.
BOOL CPropInt::IsValidChar(int ch) const {
  if (IsDigit(ch)) return TRUE;
  if (ch == '-') return m_nMin < 0;
  if (ch == '+') return m_nMax >= 0;
  return FALSE;
}

BOOL CPropInt::FromString(LPCSTR text, CSeq*) {
  long n = PropAtoi(text);
  // The test precedes the cast, so a number that does not fit is never stored cut down.
  if (n < m_nMin || n > m_nMax) return FALSE;
  m_nValue = (int)n;
  return TRUE;
}

// ---- CPropWord

BOOL CPropWord::Assign(const CProperty* other) {
  auto* o = Same<CPropWord>(other);
  if (!o) return FALSE;
  *this = *o;
  return TRUE;
}

BOOL CPropWord::GetRange(CProperty** min, CProperty** max) const {
  *min = new CPropWord(m_wMin);
  *max = new CPropWord(m_wMax);
  return TRUE;
}

BOOL CPropWord::SetValue(const VARIANT& in) {
  LONG v = PropVariantToLong(in);
  // The limits are promoted to int here, so -1 is refused instead of becoming 65535 in the cast.
  if (v < m_wMin || v > m_wMax) return FALSE;
  m_wValue = (WORD)v;
  return TRUE;
}

BOOL CPropWord::FromString(LPCSTR text, CSeq*) {
  long n = PropAtoi(text);
  if (n < m_wMin || n > m_wMax) return FALSE;
  m_wValue = (WORD)n;
  return TRUE;
}

void CPropWord::Step(UINT key, CSeq*) {
  // StepInt wants a pointer to int, so the word takes a detour through a local.
  int v = m_wValue;
  StepInt(key, &v, m_wMin, m_wMax, 1, 10);
  m_wValue = (WORD)v;
}

// ---- CPropPitchOfs

BOOL CPropPitchOfs::Assign(const CProperty* other) {
  auto* o = Same<CPropPitchOfs>(other);
  if (!o) return FALSE;
  *this = *o;
  return TRUE;
}

BOOL CPropPitchOfs::GetRange(CProperty** min, CProperty** max) const {
  *min = new CPropPitchOfs(m_nMin);
  *max = new CPropPitchOfs(m_nMax);
  return TRUE;
}

BOOL CPropPitchOfs::SetValue(const VARIANT& in) {
  LONG v = PropVariantToLong(in);
  if (v < m_nMin || v > m_nMax) return FALSE;
  m_nValue = v;
  return TRUE;
}

BOOL CPropPitchOfs::FromString(LPCSTR text, CSeq*) {
  long n = PropAtoi(text);
  if (n < m_nMin || n > m_nMax) return FALSE;
  m_nValue = (int)n;
  return TRUE;
}

// ---- CPropIntFix100

BOOL CPropIntFix100::Assign(const CProperty* other) {
  auto* o = Same<CPropIntFix100>(other);
  if (!o) return FALSE;
  *this = *o;
  return TRUE;
}

BOOL CPropIntFix100::GetRange(CProperty** min, CProperty** max) const {
  *min = new CPropIntFix100(m_nMin);
  *max = new CPropIntFix100(m_nMax);
  return TRUE;
}

// Takes hundredths, so 150 means 1.50.
BOOL CPropIntFix100::SetValue(const VARIANT& in) {
  LONG v = PropVariantToLong(in);
  if (v < m_nMin || v > m_nMax) return FALSE;
  m_nValue = v;
  return TRUE;
}

void CPropIntFix100::ToString(CString& out, CSeq*) const {
  // Division truncates toward zero: -150 gives -1 and -50, printed as "-1.50" once frac has lost
  // its sign. For -50 the whole part is 0 and shows no sign, so that case writes the '-' itself
  // and gives "-0.50".
  int whole = m_nValue / 100, frac = m_nValue % 100;
  if (frac < 0) frac = -frac;
  if (m_nValue < 0 && whole == 0) out.Format("-%d.%02d", whole, frac);
  else out.Format("%d.%02d", whole, frac);
}

// The sign applies to the whole value (" -0.5" is -0.50); digits past the
// second are rounded to hundredths, so every printed value reads back as
// itself.
BOOL CPropIntFix100::FromString(LPCSTR text, CSeq*) {
  if (!text) return FALSE;
  CFixedText f;
  if (!ReadFixed(text, &f)) return FALSE;
  // The sign is applied after rounding, so halves move away from zero on both sides: "-1.255"
  // gives 100 + 26 = 126, then -126.
  long long v = f.whole * 100 + RoundedFraction(f, 100);
  if (f.negative) v = -v;
  if (v < m_nMin || v > m_nMax) return FALSE;
  m_nValue = (int)v;
  return TRUE;
}

// ---- CPropIntFix64

BOOL CPropIntFix64::Assign(const CProperty* other) {
  auto* o = Same<CPropIntFix64>(other);
  if (!o) return FALSE;
  *this = *o;
  return TRUE;
}

// Takes sixty-fourths, so 96 means 1.50.
BOOL CPropIntFix64::SetValue(const VARIANT& in) {
  LONG v = PropVariantToLong(in);
  if (v < m_nMin || v > m_nMax) return FALSE;
  m_nValue = v;
  return TRUE;
}

void CPropIntFix64::ToString(CString& out, CSeq*) const {
  // Two bits give the whole part and six the fraction; adding 32 rounds to the nearest hundredth.
  // 101 is 1 and 37/64: (3700 + 32) >> 6 = 58, so "1.58", and FromString turns the 58 back into
  // 37.
  out.Format("%d.%02d", (m_nValue & 0xC0) >> 6, ((m_nValue & 63) * 100 + 32) >> 6);
}

// The printed form holds a whole part of 0 to 3 and no sign: a text it could
// not have printed ("12.5", "-1") is refused rather than cut to fit. The
// fraction is rounded to 64ths, so every printed value reads back as itself.
BOOL CPropIntFix64::FromString(LPCSTR text, CSeq*) {
  if (!text) return FALSE;
  CFixedText f;
  if (!ReadFixed(text, &f) || f.negative) return FALSE;
  // ReadFixed reads a text without digits as 0, so the first character after blanks and sign is
  // checked here. An empty text or "abc" is refused, while ".5" passes and gives 32.
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '+') ++p;
  if (!IsDigit(*p) && *p != '.') return FALSE;
  long long v = (f.whole << 6) + RoundedFraction(f, 64);
  // Tested after rounding, because the fraction can carry: "3.999" gives 192 + 64 = 256 and is
  // refused.
  if (v > 255) return FALSE;
  if (v < m_nMin || v > m_nMax) return FALSE;
  m_nValue = (int)v;
  return TRUE;
}

// ---- CPropEnum

BOOL CPropEnum::Assign(const CProperty* other) {
  // Compares with the dynamic type of this object, not with a fixed class as Same does, so a
  // derived enumeration takes only its own kind without overriding Assign.
  if (!other || typeid(*other) != typeid(*this)) return FALSE;
  m_int = static_cast<const CPropEnum*>(other)->m_int;
  return TRUE;
}

// ---- CPropText

BOOL CPropText::Assign(const CProperty* other) {
  auto* o = Same<CPropText>(other);
  if (!o) return FALSE;
  *this = *o;
  return TRUE;
}

BOOL CPropText::SetValue(const VARIANT& in) {
  COleVariant v(in);
  v.ChangeType(VT_BSTR);
  m_strText = BstrToAnsi(v.bstrVal).c_str();
  return TRUE;
}

BOOL CPropText::FromString(LPCSTR text, CSeq*) {
  // The limit counts bytes, not characters. A longer text is refused whole, never cut.
  if (!text || (int)strlen(text) > m_nMaxLength) return FALSE;
  m_strText = text;
  return TRUE;
}

// ---- CPropLyric

namespace {
// The mark that stands for a line break in shown text; with None the '\n' is passed through as it
// is.
enum class LyricBreak { Pilcrow, ShiftJis, None };
// Without an application object, or when it is not Japanese, the pilcrow is used. The two-byte
// mark needs both the application's setting and the text character set to agree. ToString and
// FromString both ask here, and a text reads back only if the answer is the same both times.
LyricBreak BreakForm() {
  CBaseApp* app = CBaseApp::Get();
  if (!app || !app->IsJapanese()) return LyricBreak::Pilcrow;
  if (app->IsShiftJisCharSet() && GetTextCharSet() == 128) return LyricBreak::ShiftJis;
  return LyricBreak::None;
}
}  // namespace

BOOL CPropLyric::Assign(const CProperty* other) {
  auto* o = Same<CPropLyric>(other);
  if (!o) return FALSE;
  *this = *o;
  return TRUE;
}

BOOL CPropLyric::SetValue(const VARIANT& in) {
  COleVariant v(in);
  v.ChangeType(VT_BSTR);
  m_strText = BstrToAnsi(v.bstrVal).c_str();
  return TRUE;
}

void CPropLyric::ToString(CString& out, CSeq*) const {
  LyricBreak form = BreakForm();
  std::string s;
  for (char c : m_strText.str()) {
    // In Shift-JIS the byte B6 is a character of its own, so the break needs the two-byte mark
    // there.
    if (c == '\n' && form == LyricBreak::Pilcrow) s += '\xB6';
    else if (c == '\n' && form == LyricBreak::ShiftJis) s += "\x81\xF7";
    else s += c;
  }
  out = CString(s);
}

BOOL CPropLyric::FromString(LPCSTR text, CSeq*) {
  // Measured on the text as shown, before the marks are folded to '\n', so a two-byte mark counts
  // as two.
  if (!text || (int)strlen(text) > m_nMaxLength) return FALSE;
  LyricBreak form = BreakForm();
  std::string s;
  for (const char* p = text; *p; ++p) {
    // Looking at p[1] stays within the text, since p[0] is then not the terminator. The extra ++p
    // steps over the mark's second byte.
    if (form == LyricBreak::Pilcrow && *p == '\xB6') s += '\n';
    else if (form == LyricBreak::ShiftJis && p[0] == '\x81' && p[1] == '\xF7') s += '\n', ++p;
    else s += *p;
  }
  m_strText = CString(s);
  return TRUE;
}

// ---- CPropSysx

CPropSysx::CPropSysx(int length, const BYTE* bytes) : m_nLength(0), m_data{} {
  // Length is brought into range before it reaches memcpy, where a negative one would turn into a
  // huge size.
  if (length < 0) length = 0;
  if (length > MaxBytes) length = MaxBytes;   // the field holds 255 bytes, never more
  if (bytes) memcpy(m_data, bytes, (size_t)length);
  m_nLength = bytes ? length : 0;
}

BOOL CPropSysx::Assign(const CProperty* other) {
  auto* o = Same<CPropSysx>(other);
  if (!o) return FALSE;
  *this = *o;
  return TRUE;
}

// The variant carries the hex text, not raw bytes; SetValue reads the same form.
void CPropSysx::GetValue(COleVariant& out) const {
  CString s;
  ToString(s, nullptr);
  out = s.GetString();
}

BOOL CPropSysx::SetValue(const VARIANT& in) {
  COleVariant v(in);
  v.ChangeType(VT_BSTR);
  FromString(BstrToAnsi(v.bstrVal).c_str(), nullptr);
  return TRUE;
}

void CPropSysx::ToString(CString& out, CSeq*) const {
  std::string s;
  // Room for two hex digits and the terminator.
  char b[4];
  for (int i = 0; i < m_nLength; ++i) {
    snprintf(b, sizeof b, "%02X", m_data[i]);
    if (i) s += ' ';
    s += b;
  }
  out = CString(s);
}

// Bytes are gathered in a vector and copied at the end, so a refusal at any point leaves the old
// message intact. "43 10" becomes F0 43 10 F7 with length 4. A blank text is accepted and gives
// length 0.
BOOL CPropSysx::FromString(LPCSTR text, CSeq*) {
  if (!text) return FALSE;
  std::vector<BYTE> bytes;
  int read = 0;
  for (const char* p = text; *p;) {
    while (*p && isspace((unsigned char)*p)) ++p;
    if (!*p) break;
    int value = 0;
    for (; *p && !isspace((unsigned char)*p); ++p) {
      if (!isxdigit((unsigned char)*p)) return FALSE;
      int d = isdigit((unsigned char)*p) ? *p - '0' : (tolower((unsigned char)*p) - 'a' + 10);
      value = ((value << 4) | d) & 0xFF;   // a token's byte is its last two digits
    }
    // More than the field can hold is refused, never written past its end.
    if (++read > MaxBytes) return FALSE;
    bytes.push_back((BYTE)value);
  }
  // Counts the F0 and F7 bytes that were typed. Any other byte with its high bit set is refused,
  // as data bytes have seven bits.
  int starts = 0, ends = 0;
  for (BYTE b : bytes) {
    if (b == 0xF0) ++starts;
    else if (b == 0xF7) ++ends;
    else if (b & 0x80) return FALSE;
  }
  if (!bytes.empty() && bytes[0] != 0xF0) bytes.insert(bytes.begin(), 0xF0);   // not counted as a start
  // With 255 bytes typed there is no room for a closing F7; none is added, and the test on the
  // last byte below refuses the text.
  if (!bytes.empty() && bytes.back() != 0xF7 && read < MaxBytes) {
    bytes.push_back(0xF7);
    // Counted so that a typed F7 inside the message shows up: "F0 01 F7 02" reaches two ends and
    // is refused.
    ++ends;
  }
  // Framing can add two bytes: 253 data bytes just fit, 254 become 256 and are refused.
  if (bytes.size() > (size_t)MaxBytes) return FALSE;
  if (!bytes.empty() && (bytes.front() != 0xF0 || bytes.back() != 0xF7 || starts > 1 || ends > 1)) return FALSE;
  m_nLength = (int)bytes.size();
  // Skipped when empty, since data() of an empty vector may be null.
  if (m_nLength) memcpy(m_data, bytes.data(), bytes.size());
  return TRUE;
}

// ---- CPropMsbLsb and CPropRPN

BOOL CPropMsbLsb::Assign(const CProperty* other) {
  auto* o = Same<CPropMsbLsb>(other);
  if (!o) return FALSE;
  *this = *o;
  return TRUE;
}

BOOL CPropMsbLsb::SetValue(const VARIANT& in) {
  LONG v = PropVariantToLong(in);
  if (v < m_nMin || v > 16383) return FALSE;
  m_nValue = v;
  return TRUE;
}

// 300 prints as "2:44", because 2 * 128 + 44 = 300.
void CPropMsbLsb::ToString(CString& out, CSeq*) const { out.Format("%d:%d", m_nValue >> 7, m_nValue & 127); }

BOOL CPropMsbLsb::FromString(LPCSTR text, CSeq*) {
  if (!text) return FALSE;
  std::string t(text);
  // The first colon or blank separates the halves; without one the whole text is the low half.
  size_t cut = t.find_first_of(": ");
  long msb = 0, lsb;
  if (cut != std::string::npos) {
    msb = PropAtoi(t.substr(0, cut).c_str());
    lsb = PropAtoi(t.c_str() + cut + 1);
  } else {
    lsb = PropAtoi(t.c_str());
  }
  // Each half has to fit in seven bits, so "300" alone is refused although "2:44" is accepted.
  // This also holds v to 16383 at most, which leaves only the minimum to test.
  if (msb < 0 || msb >= 128 || lsb < 0 || lsb >= 128) return FALSE;
  int v = (int)(msb * 128 + lsb);
  if (v < m_nMin) return FALSE;
  m_nValue = v;
  return TRUE;
}

BOOL CPropRPN::Assign(const CProperty* other) {
  auto* o = Same<CPropRPN>(other);
  if (!o) return FALSE;
  *this = *o;
  return TRUE;
}

BOOL CPropRPN::SetValue(const VARIANT& in) {
  LONG v = PropVariantToLong(in);
  if (v < m_nMin || v > 16383) return FALSE;
  m_nValue = v;
  return TRUE;
}

// Passes the characters of both forms whatever g_bRpnMsbLsb says; FromString decides what the text
// is worth.
BOOL CPropRPN::IsValidChar(int ch) const { return IsDigit(ch) || ch == '-' || ch == ':'; }

void CPropRPN::ToString(CString& out, CSeq* s) const {
  if (g_bRpnMsbLsb) CPropMsbLsb(m_nValue, m_nMin).ToString(out, s);
  else CPropInt(m_nValue, m_nMin, 16383).ToString(out, s);
}

// The temporary applies this object's minimum, and its value is copied back only after it accepted
// the text.
BOOL CPropRPN::FromString(LPCSTR text, CSeq* s) {
  if (g_bRpnMsbLsb) {
    CPropMsbLsb t(m_nValue, m_nMin);
    if (!t.FromString(text, s)) return FALSE;
    m_nValue = t.m_nValue;
  } else {
    CPropInt t(m_nValue, m_nMin, 16383);
    if (!t.FromString(text, s)) return FALSE;
    m_nValue = t.m_nValue;
  }
  return TRUE;
}

// The switch changes the step size as well: the larger step is 128 in the msb:lsb form and 10 in
// the plain one.
void CPropRPN::Step(UINT key, CSeq* s) {
  if (g_bRpnMsbLsb) {
    CPropMsbLsb t(m_nValue, m_nMin);
    t.Step(key, s);
    m_nValue = t.m_nValue;
  } else {
    CPropInt t(m_nValue, m_nMin, 16383);
    t.Step(key, s);
    m_nValue = t.m_nValue;
  }
}

// ---- CPropPitch

BOOL CPropPitch::Assign(const CProperty* other) {
  auto* o = Same<CPropPitch>(other);
  if (!o) return FALSE;
  *this = *o;
  return TRUE;
}

// Takes a bare key: the spelling bits end up 0, and pitch classes, which begin at 128, are
// refused.
BOOL CPropPitch::SetValue(const VARIANT& in) {
  LONG v = PropVariantToLong(in);
  if (v < 0 || v > 127) return FALSE;
  m_nValue = v;
  return TRUE;
}

BOOL CPropPitch::IsValidChar(int ch) const {
  int c = tolower(ch);
  return IsDigit(c) || c == '-' || c == '+' || c == '"' || c == 'b' || c == ' ' || c == '#' || c == 'x' ||
         (c >= 'a' && c <= 'g') || c == '?';
}

void CPropPitch::ToString(CString& out, CSeq*) const {
  char buf[16];
  // Key and spelling are unpacked from the two low bytes; the key signature comes from its own
  // field.
  g_pitchStr.PitchToString(m_nValue & 0xFF, m_nKeySig, buf,
                           (IDiatonicString::EnharmonicSpelling)((m_nValue >> 8) & 0xFF));
  out = buf;
}

BOOL CPropPitch::FromString(LPCSTR text, CSeq*) {
  IDiatonicString::EnharmonicSpelling sp = IDiatonicString::esKeySignature;
  int key = g_pitchStr.StringToPitch(text, TRUE, m_nKeySig, &sp);
  // A negative key means the text was not understood. It must be caught before packing, where it
  // would overwrite the spelling bits.
  if (key < 0) return FALSE;
  // Spelling 2 with key 61 is stored as 2 * 256 + 61 = 573.
  m_nValue = ((int)sp << 8) | key;
  return TRUE;
}

void CPropPitch::Step(UINT step, CSeq*) {
  int key = m_nValue & 0xFF;
  switch (step) {
    case '+': if (key <= 126) ++key; break;
    case '-': if (key >= 1) --key; break;
    // 115 is the highest key with a full octave above it, 115 + 12 = 127. From 116 up the key
    // stays put instead of moving a part of an octave.
    case ']': if (key <= 115) key += 12; break;
    case '[': if (key >= 12) key -= 12; break;
    // Returning here keeps the spelling when the key is not a step key.
    default: return;
  }
  m_nValue = key;   // a step always drops the spelling
}
