#include "CTextLineReader.h"

#include <cstring>

BOOL CTextLineReader::Open(LPCSTR path) {
  Close();
  if (!path) return FALSE;
  m_pFile = fopen(path, "rb");
  return m_pFile ? TRUE : FALSE;
}

void CTextLineReader::OpenMemory(const char* data, size_t size) {
  Close();
  m_pData = data;
  m_nSize = data ? size : 0;
}

void CTextLineReader::Close() {
  if (m_pFile) fclose(m_pFile);
  m_pFile = nullptr;
  m_pData = nullptr;
  m_nSize = m_nPos = 0;
  m_nPushed = -1;
  m_nLine = 1;
  m_nLineOfPiece = 0;
}

void CTextLineReader::Rewind() {
  if (m_pFile) rewind(m_pFile);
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
  if (m_pFile) return getc(m_pFile);
  if (m_pData && m_nPos < m_nSize) return (unsigned char)m_pData[m_nPos++];
  return EOF;
}

void CTextLineReader::UngetChar(int c) { m_nPushed = c; }

BOOL CTextLineReader::ReadLine(std::string& line) {
  line.clear();
  m_nLineOfPiece = m_nLine;
  while ((int)line.size() < kMaxChars) {
    int c = GetChar();
    if (c == EOF) break;
    if (c == '\r') {
      int next = GetChar();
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
  size_t nul = line.find('\0');
  if (nul != std::string::npos) line.resize(nul);
  return TRUE;
}
