// The MFC-shaped string: bytes in the ANSI code page (Windows-1252), lengths
// in bytes. Conversion to and from Unicode happens only at the layer's edges
// (AfxText.h).
#pragma once

#include <cstdarg>
#include <string>

#include "win32/Win32Types.h"

// A value type over one std::string, so copies are independent and no handle or reference count
// needs care. The methods that take a C string treat null as empty text or as nothing to do,
// except for the format strings, which must not be null.
class CString {
public:
  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString(LPCSTR s) : m_s(s ? s : "") {}
  // Takes exactly n bytes, zeros included, so s must have that many readable; a negative n gives
  // an empty string.
  CString(LPCSTR s, int n) : m_s(s ? std::string(s, n < 0 ? 0 : (size_t)n) : std::string()) {}
  CString(char ch, int repeat = 1) : m_s(repeat > 0 ? (size_t)repeat : 0, ch) {}
  explicit CString(const std::string& s) : m_s(s) {}
  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(LPCSTR s) { m_s = s ? s : ""; return *this; }
  CString& operator=(char ch) { m_s.assign(1, ch); return *this; }

  // The pointer belongs to this string and holds only until the next change to it or its
  // destruction. The conversion is implicit, so a temporary's pointer must not be kept past the
  // full expression.
  operator LPCSTR() const { return m_s.c_str(); }
  LPCSTR GetString() const { return m_s.c_str(); }
  const std::string& str() const { return m_s; }

  int GetLength() const { return (int)m_s.size(); }
  BOOL IsEmpty() const { return m_s.empty(); }
  void Empty() { m_s.clear(); }
  // Throws std::out_of_range for a bad index. A negative i becomes a huge size_t and is caught by
  // the same check, and the position of the terminating zero is refused too.
  char GetAt(int i) const { return m_s.at((size_t)i); }
  void SetAt(int i, char ch) { m_s.at((size_t)i) = ch; }
  char operator[](int i) const { return m_s.at((size_t)i); }

  CString Left(int n) const;
  CString Right(int n) const;
  CString Mid(int first) const;
  CString Mid(int first, int n) const;
  int Find(char ch, int start = 0) const;
  int Find(LPCSTR sub, int start = 0) const;
  int ReverseFind(char ch) const;
  int FindOneOf(LPCSTR chars) const;
  void MakeUpper();
  void MakeLower();
  CString& TrimLeft();
  CString& TrimRight();
  CString& Trim() { TrimRight(); return TrimLeft(); }
  int Replace(char from, char to);
  int Replace(LPCSTR from, LPCSTR to);
  int Insert(int index, char ch);
  int Delete(int index, int count = 1);
  int Compare(LPCSTR s) const;
  int CompareNoCase(LPCSTR s) const;

  void Format(LPCSTR fmt, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(LPCSTR fmt, va_list args);
  void AppendFormat(LPCSTR fmt, ...) __attribute__((format(printf, 2, 3)));

  // A writable buffer of at least n bytes plus the terminating zero; the
  // string's length is fixed again by ReleaseBuffer (-1: up to the first zero).
  LPSTR GetBuffer(int n = 0);
  LPSTR GetBufferSetLength(int n);
  void ReleaseBuffer(int newLength = -1);

  // The text of a string-table entry of the current resource module.
  BOOL LoadString(UINT id);

  CString& operator+=(const CString& s) { m_s += s.m_s; return *this; }
  CString& operator+=(LPCSTR s) { if (s) m_s += s; return *this; }
  CString& operator+=(char ch) { m_s += ch; return *this; }

  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
  friend CString operator+(const CString& a, LPCSTR b) { return CString(a.m_s + (b ? b : "")); }
  friend CString operator+(LPCSTR a, const CString& b) { return CString((a ? a : "") + b.m_s); }
  friend CString operator+(const CString& a, char b) { return CString(a.m_s + b); }
  // Compares all bytes, including any behind an embedded zero, whereas Compare stops at the first
  // zero.
  friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
  friend bool operator==(const CString& a, LPCSTR b) { return a.m_s == (b ? b : ""); }
  friend bool operator==(LPCSTR a, const CString& b) { return b == a; }
  friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
  friend bool operator!=(const CString& a, LPCSTR b) { return !(a == b); }
  // Orders by unsigned byte value, so accented letters sort after all ASCII ones, whatever the
  // language.
  friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }

private:
  std::string m_s;
};
