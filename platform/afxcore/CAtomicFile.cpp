/*
 * Open resolves the path to be replaced and creates the temporary file, whose name m_strFileName
 * holds while the handle is open. Commit or Abort ends that state. Both reset the handle, so the
 * destructor's Abort does nothing after either.
 */
#include "CAtomicFile.h"

#include <unistd.h>

#include <cerrno>

#include "win32/Win32FileStore.h"

CAtomicFile::~CAtomicFile() { Abort(); }

BOOL CAtomicFile::Open(const char* pszFileName, UINT, CFileException* pError) {
  Abort();
  if (!pszFileName || !*pszFileName) {
    if (pError) *pError = CFileException(CFileException::badPath, ENOENT, pszFileName);
    return FALSE;
  }
  m_strTarget = pszFileName;
  m_strReplaced = fm::ResolveReplaceTarget(m_strTarget);
  std::string temp;
  int fd = fm::OpenReplaceTemp(m_strReplaced, temp);
  if (fd < 0) {
    int err = errno;
    if (pError)
      *pError = err == EEXIST ? CFileException(CFileException::accessDenied, err, pszFileName)
                              : CFileException(CFileException::OsErrorToException(err), err, pszFileName);
    return FALSE;
  }
  m_hFile = fd;
  m_strFileName = temp;
  return TRUE;
}

void CAtomicFile::Commit() {
  if (m_hFile < 0) CFileException::Throw(CFileException::invalidFile, m_strTarget.c_str());
  int fd = m_hFile;
  // The handle is given up before the replace runs, so a later Abort can neither close that
  // descriptor number again nor unlink the path.
  m_hFile = -1;
  int err = fm::CommitReplace(fd, m_strFileName, m_strReplaced);
  if (err) {
    m_strFileName.clear();
    CFileException::ThrowOsError(err, m_strTarget.c_str());
  }
  m_strFileName = m_strTarget;
}

void CAtomicFile::Abort() {
  if (m_hFile < 0) return;
  ::close(m_hFile);
  m_hFile = -1;
  ::unlink(m_strFileName.c_str());
  m_strFileName.clear();
}
