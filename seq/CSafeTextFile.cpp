/*
 * Open creates a temporary file, Write and Printf fill it, and Commit moves it over the target. A
 * failed write sets a lasting flag that makes later writes and the commit fail, so a caller can
 * check the result once at the end.
 */
#include "CSafeTextFile.h"

#include <cstdarg>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

BOOL CSafeTextFile::Open(LPCSTR path) {
  Abandon();
  if (!path || !*path) return FALSE;
  m_strTarget = path;
  std::string templ = m_strTarget + ".tmpXXXXXX";
  // mkstemp fills in the X characters in place, so templ then holds the real name. Being in the
  // target's folder lets Commit use a plain rename.
  int fd = mkstemp(templ.data());
  if (fd < 0) return FALSE;
  m_pFile = fdopen(fd, "wb");
  if (!m_pFile) {
    close(fd);
    unlink(templ.c_str());
    return FALSE;
  }
  // A new file of the user's: the usual permissions, not mkstemp's 0600.
  mode_t mask = umask(0);
  // umask reports the mask just by replacing it, so the old one is put back here.
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  m_strTemp = templ;
  m_bFailed = false;
  return TRUE;
}

// Expects bare line feeds: "a\nb" is written as "a\r\nb".
BOOL CSafeTextFile::Write(const std::string& text) {
  if (!m_pFile || m_bFailed) return FALSE;
  size_t start = 0;
  while (start < text.size()) {
    size_t lf = text.find('\n', start);
    size_t end = lf == std::string::npos ? text.size() : lf;
    if (end > start && fwrite(text.data() + start, 1, end - start, m_pFile) != end - start) m_bFailed = true;
    if (lf != std::string::npos && fwrite("\r\n", 1, 2, m_pFile) != 2) m_bFailed = true;
    if (m_bFailed || lf == std::string::npos) break;
    start = lf + 1;
  }
  if (ferror(m_pFile)) m_bFailed = true;
  return m_bFailed ? FALSE : TRUE;
}

BOOL CSafeTextFile::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // Measuring the length uses up an argument list, so the first pass runs on a copy.
  va_copy(copy, args);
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
  if (!m_pFile) return FALSE;
  bool ok = !m_bFailed;
  if (fflush(m_pFile) != 0 || ferror(m_pFile)) ok = false;
  // Data is synced before the rename, so the target's name does not pass to contents still waiting
  // to be written.
  if (ok && fsync(fileno(m_pFile)) != 0) ok = false;
  if (fclose(m_pFile) != 0) ok = false;
  m_pFile = nullptr;
  if (ok && rename(m_strTemp.c_str(), m_strTarget.c_str()) != 0) ok = false;
  if (!ok) unlink(m_strTemp.c_str());
  // An empty name keeps a later Abandon from unlinking anything.
  m_strTemp.clear();
  return ok ? TRUE : FALSE;
}

void CSafeTextFile::Abandon() {
  if (m_pFile) {
    fclose(m_pFile);
    m_pFile = nullptr;
  }
  if (!m_strTemp.empty()) unlink(m_strTemp.c_str());
  m_strTemp.clear();
}
