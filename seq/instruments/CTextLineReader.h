// Reads a text file line by line as the system's text-mode reads did:
// carriage return + line feed becomes a line feed, and at most 255
// characters are read at a time, so a longer line comes as several lines.
// Reads from a file or from memory (the fuzz target and tests).
#pragma once

#include <cstdio>
#include <string>

#include "win32/Win32Types.h"

class CTextLineReader {
 public:
  enum { kMaxChars = 255 };

  CTextLineReader() = default;
  ~CTextLineReader() { Close(); }
  CTextLineReader(const CTextLineReader&) = delete;
  CTextLineReader& operator=(const CTextLineReader&) = delete;

  BOOL Open(LPCSTR path);
  void OpenMemory(const char* data, size_t size);
  void Close();

  // The next piece of at most 255 characters, ending with its line feed
  // when one was reached; FALSE at the end of the file. The text is cut at
  // an embedded NUL as a C string would be.
  BOOL ReadLine(std::string& line);
  // Back to the start, for a second pass.
  void Rewind();
  // The number of the physical line that the last piece began on (1-based).
  int GetLineNumber() const { return m_nLineOfPiece; }

 private:
  int GetChar();
  void UngetChar(int c);

  // A file opened by path, read whole; m_pData then points into it.
  std::string m_Owned;
  const char* m_pData = nullptr;
  size_t m_nSize = 0;
  size_t m_nPos = 0;
  int m_nPushed = -1;
  int m_nLine = 1;
  int m_nLineOfPiece = 0;
};
