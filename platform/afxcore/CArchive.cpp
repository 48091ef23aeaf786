/*
 * Each transfer checks the archive's direction before it touches the file, and the exact read
 * turns a short count into an endOfFile exception.
 */
#include "CArchive.h"

UINT CArchive::Read(void* lpBuf, UINT nMax) {
  if (!IsLoading()) throw CArchiveException(CArchiveException::writeOnly);
  return m_pFile->Read(lpBuf, nMax);
}

void CArchive::Write(const void* lpBuf, UINT nCount) {
  if (IsLoading()) throw CArchiveException(CArchiveException::readOnly);
  m_pFile->Write(lpBuf, nCount);
}

void CArchive::ReadExactly(void* lpBuf, UINT nCount) {
  if (Read(lpBuf, nCount) != nCount)
    throw CArchiveException(CArchiveException::endOfFile, m_pFile->GetFilePath().c_str());
}
