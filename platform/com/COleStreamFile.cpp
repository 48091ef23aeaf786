/*
 * Forwards file calls to a stream and turns failed results into thrown file exceptions. The
 * position lives in the stream alone, so moving the stream from outside moves this file too.
 * Attach, Close and the destructor all go through Abort, the one place that releases the
 * reference; most other calls need an attached stream and throw invalidFile without one.
 */
#include "COleStreamFile.h"

COleStreamFile::COleStreamFile(IStream* pStream) : m_pStream(pStream) {}

COleStreamFile::~COleStreamFile() { Abort(); }

void COleStreamFile::Attach(IStream* pStream) {
  // The old stream must be released before its pointer is overwritten, or its reference would be
  // lost.
  Abort();
  m_pStream = pStream;
}

IStream* COleStreamFile::Detach() {
  IStream* s = m_pStream;
  // Clearing the pointer keeps the destructor from releasing a reference that now belongs to the
  // caller.
  m_pStream = nullptr;
  return s;
}

BOOL COleStreamFile::Open(const char*, UINT, CFileException* pError) {
  if (pError) *pError = CFileException(CFileException::badPath);
  return FALSE;
}

void COleStreamFile::Close() { Abort(); }

void COleStreamFile::Abort() {
  if (m_pStream) m_pStream->Release();
  // With the pointer null, a second Abort does nothing, as when the destructor follows Close.
  m_pStream = nullptr;
}

ULONGLONG COleStreamFile::GetPosition() const {
  if (!m_pStream) CFileException::Throw(CFileException::invalidFile);
  LARGE_INTEGER zero{};
  ULARGE_INTEGER at{};
  if (FAILED(m_pStream->Seek(zero, STREAM_SEEK_CUR, &at))) CFileException::Throw(CFileException::badSeek);
  return at.QuadPart;
}

ULONGLONG COleStreamFile::Seek(LONGLONG lOff, UINT nFrom) {
  if (!m_pStream) CFileException::Throw(CFileException::invalidFile);
  LARGE_INTEGER move{};
  move.QuadPart = lOff;
  ULARGE_INTEGER at{};
  // An origin other than begin or current is taken as the end.
  DWORD origin = nFrom == begin ? STREAM_SEEK_SET : nFrom == current ? STREAM_SEEK_CUR : STREAM_SEEK_END;
  if (FAILED(m_pStream->Seek(move, origin, &at))) CFileException::Throw(CFileException::badSeek);
  return at.QuadPart;
}

UINT COleStreamFile::Read(void* lpBuf, UINT nCount) {
  if (!m_pStream) CFileException::Throw(CFileException::invalidFile);
  ULONG n = 0;
  // S_FALSE is not a failure, so a short read at the end of the stream returns its count without
  // throwing.
  if (FAILED(m_pStream->Read(lpBuf, nCount, &n))) CFileException::Throw(CFileException::hardIO);
  return n;
}

void COleStreamFile::Write(const void* lpBuf, UINT nCount) {
  if (!m_pStream) CFileException::Throw(CFileException::invalidFile);
  ULONG n = 0;
  if (FAILED(m_pStream->Write(lpBuf, nCount, &n)) || n != nCount) CFileException::Throw(CFileException::diskFull);
}

ULONGLONG COleStreamFile::GetLength() const {
  // The length is found by seeking to the end and back: at position 6 of 11 bytes it returns 11
  // and leaves 6. GetPosition also makes the check for a missing stream.
  ULONGLONG at = GetPosition();
  LARGE_INTEGER move{};
  ULARGE_INTEGER end{};
  if (FAILED(m_pStream->Seek(move, STREAM_SEEK_END, &end))) CFileException::Throw(CFileException::badSeek);
  move.QuadPart = (LONGLONG)at;
  if (FAILED(m_pStream->Seek(move, STREAM_SEEK_SET, nullptr))) CFileException::Throw(CFileException::badSeek);
  return end.QuadPart;
}

void COleStreamFile::SetLength(ULONGLONG dwNewLen) {
  if (!m_pStream) CFileException::Throw(CFileException::invalidFile);
  ULARGE_INTEGER size{};
  size.QuadPart = dwNewLen;
  if (FAILED(m_pStream->SetSize(size))) CFileException::Throw(CFileException::diskFull);
}

void COleStreamFile::Flush() {
  // Without a stream this does nothing and does not throw.
  if (m_pStream && FAILED(m_pStream->Commit(0))) CFileException::Throw(CFileException::diskFull);
}
