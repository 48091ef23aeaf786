/*
 * The file is a buffer with three numbers: its capacity, the file's length within it, and the
 * position, which may lie beyond the length. Writes and SetLength go through GrowFile, which alone
 * enlarges the buffer for them, while LoadFrom sizes its own. Two flags record who frees the
 * buffer and by which routine, and must change together with the pointer. Close and Abort discard
 * the contents.
 */
#include "CMemFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "win32/Win32LargeBlock.h"

CMemFile::CMemFile(UINT nGrowBytes)
    : m_nGrowBytes(nGrowBytes), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0), m_lpBuffer(nullptr),
      m_bAutoDelete(true), m_bLargeBlock(false) {
  m_strFileName = "";
}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : CMemFile(nGrowBytes) {
  Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile() { Free(); }

void CMemFile::Free() {
  if (m_bAutoDelete) {
    if (m_bLargeBlock)
      LargeBlockFree(m_lpBuffer, m_nBufferSize);
    else
      std::free(m_lpBuffer);
  }
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
  m_bAutoDelete = true;
  m_bLargeBlock = false;
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
  Free();
  m_lpBuffer = lpBuffer;
  // The whole buffer counts as file content from the start, so the first write overwrites it and
  // does not append.
  m_nBufferSize = m_nFileSize = lpBuffer ? nBufferSize : 0;
  m_nGrowBytes = nGrowBytes;
  // A growable attached buffer must come from malloc, as growth reallocates it.
  m_bAutoDelete = false;
}

BYTE* CMemFile::Detach() {
  BYTE* p = m_lpBuffer;
  if (m_bLargeBlock && m_nBufferSize >= kLargeBlockMin) {
    // The caller frees with free(): a large block's bytes move to the heap.
    p = static_cast<BYTE*>(std::malloc(m_nFileSize ? m_nFileSize : 1));
    // Thrown before any member changes, so the file keeps its buffer and contents.
    if (!p) CFileException::Throw(CFileException::diskFull);
    std::memcpy(p, m_lpBuffer, m_nFileSize);
    LargeBlockFree(m_lpBuffer, m_nBufferSize);
  }
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
  m_bAutoDelete = true;
  m_bLargeBlock = false;
  return p;
}

void CMemFile::LoadFrom(CFile& file) {
  // The old contents go first, so they are lost even if a later step throws.
  Free();
  ULONGLONG nLength = file.GetLength();
  if (nLength > (ULONGLONG)SIZE_MAX / 2) CFileException::Throw(CFileException::diskFull);
  file.SeekToBegin();
  // One byte more than the length, so that the read which finds the end
  // needs no second block; a file that grows meanwhile doubles the buffer.
  size_t nWant = (size_t)nLength + 1;
  BYTE* p = static_cast<BYTE*>(LargeBlockAlloc(nWant));
  if (!p) CFileException::Throw(CFileException::diskFull);
  m_lpBuffer = p;
  m_nBufferSize = nWant;
  m_bAutoDelete = true;
  m_bLargeBlock = true;
  for (;;) {
    // A file of 1000 bytes gets a buffer of 1001; the read returns 1000, fewer than asked, and the
    // loop ends without reaching this growth.
    if (m_nFileSize == m_nBufferSize) {
      size_t nNew = m_nBufferSize * 2;
      BYTE* q = static_cast<BYTE*>(LargeBlockRealloc(m_lpBuffer, m_nBufferSize, nNew));
      if (!q) CFileException::Throw(CFileException::diskFull);
      m_lpBuffer = q;
      m_nBufferSize = nNew;
    }
    size_t nRoom = m_nBufferSize - m_nFileSize;
    // Read counts in UINT, so a larger remainder is fetched in steps of at most 1 GiB.
    UINT nAsk = nRoom > (1u << 30) ? (1u << 30) : (UINT)nRoom;
    UINT n = file.Read(m_lpBuffer + m_nFileSize, nAsk);
    m_nFileSize += n;
    if (n < nAsk) break;
  }
  m_nPosition = 0;
}

BOOL CMemFile::Open(const char*, UINT, CFileException* pError) {
  // A memory file is open from its construction.
  if (pError) *pError = CFileException(CFileException::genericException);
  return FALSE;
}

void CMemFile::Close() { Free(); }
void CMemFile::Abort() { Free(); }

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom) {
  // An unknown origin gives -1, which the next line rejects.
  LONGLONG base = nFrom == begin ? 0 : nFrom == current ? (LONGLONG)m_nPosition : nFrom == end ? (LONGLONG)m_nFileSize : -1;
  if (base < 0) CFileException::Throw(CFileException::badSeek);
  LONGLONG pos = base + lOff;
  if ((lOff > 0 && pos < base) || pos < 0) CFileException::Throw(CFileException::badSeek);
  m_nPosition = (size_t)pos;
  return (ULONGLONG)pos;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
  if (m_nPosition >= m_nFileSize || nCount == 0) return 0;
  size_t n = m_nFileSize - m_nPosition;
  if (n > nCount) n = nCount;
  std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
  m_nPosition += n;
  return (UINT)n;
}

void CMemFile::GrowFile(size_t nNewLen) {
  if (nNewLen <= m_nBufferSize) return;
  if (m_nGrowBytes == 0) CFileException::Throw(CFileException::diskFull);
  size_t nNew = m_nBufferSize ? m_nBufferSize : m_nGrowBytes;
  while (nNew < nNewLen) {
    // Adds the grow size until the capacity exceeds it, then doubles. With a grow size of 1024, a
    // first write of 3000 bytes goes from 1024 to 2048 to 4096.
    size_t next = nNew + (nNew > m_nGrowBytes ? nNew : (size_t)m_nGrowBytes);
    if (next < nNew) CFileException::Throw(CFileException::diskFull);
    nNew = next;
  }
  BYTE* p;
  // With no buffer yet, the reallocation serves as the first allocation.
  if (m_bLargeBlock || !m_lpBuffer) {
    p = static_cast<BYTE*>(LargeBlockRealloc(m_lpBuffer, m_nBufferSize, nNew));
  } else if (nNew < kLargeBlockMin) {
    p = static_cast<BYTE*>(std::realloc(m_lpBuffer, nNew));  // a heap block: a small large block too
  } else {
    // A caller's buffer (from malloc, given up by attaching it growable).
    p = static_cast<BYTE*>(LargeBlockAlloc(nNew));
    if (p) {
      std::memcpy(p, m_lpBuffer, m_nFileSize);
      std::free(m_lpBuffer);
    }
  }
  if (!p) CFileException::Throw(CFileException::diskFull);
  m_lpBuffer = p;
  m_nBufferSize = nNew;
  // After growth the buffer belongs to this object, even if it began as a caller's attached one.
  m_bAutoDelete = true;
  m_bLargeBlock = true;
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  size_t end = m_nPosition + nCount;
  if (end < m_nPosition) CFileException::Throw(CFileException::diskFull);
  GrowFile(end);
  // With a length of 4 and the position at 10, bytes 4 to 9 are zeroed before the data lands,
  // since they may hold leftovers.
  if (m_nPosition > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
  std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
  m_nPosition = end;
  if (end > m_nFileSize) m_nFileSize = end;
}

void CMemFile::SetLength(ULONGLONG dwNewLen) {
  size_t n = (size_t)dwNewLen;
  GrowFile(n);
  // An earlier shrink leaves old bytes in the buffer, and without this they would reappear when
  // the file is lengthened.
  if (n > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, n - m_nFileSize);
  m_nFileSize = n;
  if (m_nPosition > n) m_nPosition = n;
}
