/*
 * Gathers text in memory between Open or OpenInMemory and Commit, which hands it over in one
 * update. A formatting failure sticks until the next open: later writes and Commit then answer
 * FALSE.
 */
#include "CSafeTextFile.h"

#include <cstdarg>
#include <cstdio>

#include "win32/Win32FileStore.h"

BOOL CSafeTextFile::Open(LPCSTR path) {
  m_strTarget = path ? path : "";
  m_strText.clear();
  m_bFailed = false;
  m_bOpen = !m_strTarget.empty();
  return m_bOpen ? TRUE : FALSE;
}

void CSafeTextFile::OpenInMemory() {
  m_strTarget.clear();
  m_strText.clear();
  m_bFailed = false;
  m_bOpen = true;
}

BOOL CSafeTextFile::Write(const std::string& text) {
  if (!IsGood()) return FALSE;
  for (char c : text) {
    if (c == '\n') m_strText += '\r';
    m_strText += c;
  }
  return TRUE;
}

BOOL CSafeTextFile::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // The first pass only measures, on a copy because it uses up the argument list; the extra byte
  // below holds the terminator and is cut off again.
  int n = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  if (n > 0) {
    text.resize((size_t)n + 1);
    vsnprintf(text.data(), text.size(), format, args);
    text.resize((size_t)n);
  }
  va_end(args);
  if (n < 0) m_bFailed = true;
  return Write(text);
}

BOOL CSafeTextFile::Commit() {
  if (!IsGood() || m_strTarget.empty()) return FALSE;
  m_bOpen = false;
  LONG err = fm::LockedFileUpdate(m_strTarget, [this](std::string& content, bool) {
    content.swap(m_strText);
    return true;
  });
  return err == ERROR_SUCCESS ? TRUE : FALSE;
}
