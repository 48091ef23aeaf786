/*
 * Carries out the cutting, searching, editing and formatting of a byte string whose contents sit
 * in one std::string. Positions and counts are bytes held in int: the cutting methods clamp
 * arguments that are out of range, and the searches answer -1 for not found. Printf-style text
 * goes through FormatV, while direct writing starts with GetBuffer and needs ReleaseBuffer
 * afterwards to settle the length.
 */
#include "CString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "AfxRes.h"
#include "win32/Resources.h"

CString CString::Left(int n) const {
  if (n <= 0) return CString();
  return CString(m_s.substr(0, (size_t)n));
}

CString CString::Right(int n) const {
  if (n <= 0) return CString();
  // Must come before the subtraction below, which is unsigned and would wrap: Right(5) of "abc"
  // returns the whole string here.
  if ((size_t)n >= m_s.size()) return *this;
  return CString(m_s.substr(m_s.size() - (size_t)n));
}

CString CString::Mid(int first) const {
  if (first < 0) first = 0;
  if ((size_t)first >= m_s.size()) return CString();
  return CString(m_s.substr((size_t)first));
}

CString CString::Mid(int first, int n) const {
  if (first < 0) first = 0;
  if (n <= 0 || (size_t)first >= m_s.size()) return CString();
  return CString(m_s.substr((size_t)first, (size_t)n));
}

int CString::Find(char ch, int start) const {
  if (start < 0 || (size_t)start >= m_s.size()) return -1;
  size_t p = m_s.find(ch, (size_t)start);
  return p == std::string::npos ? -1 : (int)p;
}

int CString::Find(LPCSTR sub, int start) const {
  // Unlike in the char search, start may equal the length, so an empty sub is still found at the
  // very end.
  if (!sub || start < 0 || (size_t)start > m_s.size()) return -1;
  size_t p = m_s.find(sub, (size_t)start);
  return p == std::string::npos ? -1 : (int)p;
}

int CString::ReverseFind(char ch) const {
  size_t p = m_s.rfind(ch);
  return p == std::string::npos ? -1 : (int)p;
}

int CString::FindOneOf(LPCSTR chars) const {
  size_t p = m_s.find_first_of(chars ? chars : "");
  return p == std::string::npos ? -1 : (int)p;
}

void CString::MakeUpper() {
  for (auto& c : m_s)
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
}

void CString::MakeLower() {
  for (auto& c : m_s)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
}

static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

CString& CString::TrimLeft() {
  size_t i = 0;
  while (i < m_s.size() && IsBlank(m_s[i])) ++i;
  m_s.erase(0, i);
  return *this;
}

CString& CString::TrimRight() {
  while (!m_s.empty() && IsBlank(m_s.back())) m_s.pop_back();
  return *this;
}

int CString::Replace(char from, char to) {
  int n = 0;
  for (auto& c : m_s)
    if (c == from) { c = to; ++n; }
  return n;
}

int CString::Replace(LPCSTR from, LPCSTR to) {
  if (!from || !*from) return 0;
  std::string f(from), t(to ? to : "");
  int n = 0;
  // The search resumes behind the inserted text, so a replacement that contains the pattern cannot
  // loop forever: "a" to "aa" turns "aab" into "aaaab" and returns 2.
  for (size_t p = m_s.find(f); p != std::string::npos; p = m_s.find(f, p + t.size())) {
    m_s.replace(p, f.size(), t);
    ++n;
  }
  return n;
}

int CString::Insert(int index, char ch) {
  if (index < 0) index = 0;
  if ((size_t)index > m_s.size()) index = (int)m_s.size();
  m_s.insert(m_s.begin() + index, ch);
  return (int)m_s.size();
}

int CString::Delete(int index, int count) {
  if (index >= 0 && count > 0 && (size_t)index < m_s.size()) m_s.erase((size_t)index, (size_t)count);
  return (int)m_s.size();
}

int CString::Compare(LPCSTR s) const { return strcmp(m_s.c_str(), s ? s : ""); }

int CString::CompareNoCase(LPCSTR s) const { return lstrcmpi(m_s.c_str(), s ? s : ""); }

void CString::FormatV(LPCSTR fmt, va_list args) {
  va_list copy;
  va_copy(copy, args);
  // The first pass only measures. It uses up its va_list, hence the copy; args is kept for the
  // second pass.
  int n = vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n < 0) { m_s.clear(); return; }
  std::vector<char> buf((size_t)n + 1);
  vsnprintf(buf.data(), buf.size(), fmt, args);
  m_s.assign(buf.data(), (size_t)n);
}

void CString::Format(LPCSTR fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  FormatV(fmt, ap);
  va_end(ap);
}

void CString::AppendFormat(LPCSTR fmt, ...) {
  CString tail;
  va_list ap;
  va_start(ap, fmt);
  tail.FormatV(fmt, ap);
  va_end(ap);
  m_s += tail.m_s;
}

// Growing adds zero bytes that count as length until ReleaseBuffer: "abc" has length 10 after
// GetBuffer(10), and 3 again after ReleaseBuffer() if nothing was written.
LPSTR CString::GetBuffer(int n) {
  if (n > (int)m_s.size()) m_s.resize((size_t)n);
  return m_s.data();
}

LPSTR CString::GetBufferSetLength(int n) {
  m_s.resize(n < 0 ? 0 : (size_t)n);
  return m_s.data();
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) newLength = (int)strnlen(m_s.c_str(), m_s.size());
  // Can shorten the string but not lengthen it; a newLength beyond the buffer is cut to the
  // present size.
  m_s.resize(std::min((size_t)newLength, m_s.size()));
}

BOOL CString::LoadString(UINT id) {
  m_s = AfxLoadResString(id);
  return !m_s.empty();
}
