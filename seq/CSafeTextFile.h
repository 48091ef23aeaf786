// Writes a text file whole or not at all: the text goes to a temporary file
// beside the target, which replaces the target only when every write, the
// flush and the close succeeded. Line feeds are written as carriage return
// + line feed, as the system's text files have them on disk.
#pragma once

#include <cstdio>
#include <string>

#include "win32/Win32Types.h"

class CSafeTextFile {
 public:
  CSafeTextFile() = default;
  // An open file that was not committed is abandoned: the target stays as
  // it was and the temporary file is removed.
  ~CSafeTextFile() { Abandon(); }
  CSafeTextFile(const CSafeTextFile&) = delete;
  CSafeTextFile& operator=(const CSafeTextFile&) = delete;

  // FALSE when the temporary file cannot be made (a missing folder, no
  // right to write there).
  BOOL Open(LPCSTR path);
  // Text with "\n" line ends; FALSE once any write has failed.
  BOOL Write(const std::string& text);
  BOOL Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  BOOL IsGood() const { return m_pFile && !m_bFailed; }
  // Flushes, syncs, closes and renames over the target; FALSE (and no
  // change to the target) on any failure.
  BOOL Commit();
  void Abandon();

 private:
  FILE* m_pFile = nullptr;
  std::string m_strTarget;
  std::string m_strTemp;
  bool m_bFailed = false;
};
