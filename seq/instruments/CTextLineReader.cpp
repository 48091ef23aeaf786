/*
 * Both ways of opening end in one pointer and size, from which GetChar takes bytes; ReadLine
 * builds its pieces on GetChar and one pushed-back character.
 */
#include "CTextLineReader.h"

#include <cstring>

BOOL CTextLineReader::Open(LPCSTR path) {
  Close();
  if (!path) return FALSE;
  FILE* f = fopen(path, "rb");
  if (!f) return FALSE;
  // Read whole, in blocks; a read error ends the text where it struck, as
  // the end of the file would.
  char block[65536];
  size_t n;
  while ((n = fread(block, 1, sizeof block, f)) > 0) m_Owned.append(block, n);
  fclose(f);
  m_pData = m_Owned.data();
  m_nSize = m_Owned.size();
  return TRUE;
}

void CTextLineReader::OpenMemory(const char* data, size_t size) {
  Close();
  m_pData = data;
  m_nSize = data ? size : 0;
}

void CTextLineReader::Close() {
  m_Owned.clear();
  m_Owned.shrink_to_fit();
  m_pData = nullptr;
  m_nSize = m_nPos = 0;
  m_nPushed = -1;
  m_nLine = 1;
  m_nLineOfPiece = 0;
}

void CTextLineReader::Rewind() {
  m_nPos = 0;
  m_nPushed = -1;
  m_nLine = 1;
  m_nLineOfPiece = 0;
}

int CTextLineReader::GetChar() {
  if (m_nPushed >= 0) {
    int c = m_nPushed;
    m_nPushed = -1;
    return c;
  }
  if (m_pData && m_nPos < m_nSize) return (unsigned char)m_pData[m_nPos++];
  return EOF;
}

void CTextLineReader::UngetChar(int c) { m_nPushed = c; }

BOOL CTextLineReader::ReadLine(std::string& line) {
  line.clear();
  // A line of 600 characters and its line feed comes as pieces of 255, 255 and 91 characters, all
  // with the same line number.
  m_nLineOfPiece = m_nLine;
  while ((int)line.size() < kMaxChars) {
    int c = GetChar();
    if (c == EOF) break;
    if (c == '\r') {
      int next = GetChar();
      // A carriage return without a line feed stays in the text, and the character read ahead goes
      // back.
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        UngetChar(next);
      }
    }
    line.push_back((char)c);
    if (c == '\n') {
      ++m_nLine;
      break;
    }
  }
  if (line.empty()) return FALSE;
  // The cut can leave an empty piece; the answer is still TRUE, since the file goes on.
  size_t nul = line.find('\0');
  if (nul != std::string::npos) line.resize(nul);
  return TRUE;
}
