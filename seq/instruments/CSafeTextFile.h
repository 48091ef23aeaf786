// Writes a text file whole or not at all. The text is gathered in memory and
// handed to the platform's locked file update, which writes a temporary file
// beside the target and renames it over the target only when every byte was
// written and flushed. Line feeds are written as carriage return + line
// feed, as the system's text files have them on disk.
#pragma once

#include <string>

#include "win32/Win32Types.h"

class CSafeTextFile {
 public:
  // Nothing reaches the disk before Commit; an object that is never
  // committed leaves the target as it was.
  BOOL Open(LPCSTR path);
  // Gathers the text only, for GetText; Commit then answers FALSE.
  void OpenInMemory();
  const std::string& GetText() const { return m_strText; }
  // Text with "\n" line ends.
  BOOL Write(const std::string& text);
  BOOL Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  BOOL IsGood() const { return m_bOpen && !m_bFailed; }
  // FALSE, and the target as it was, when the file could not be written
  // (a missing folder, no right to write, a full disk).
  BOOL Commit();

 private:
  std::string m_strTarget;
  std::string m_strText;
  bool m_bOpen = false;
  bool m_bFailed = false;
};
