/*
 * Errors arrive either as an errno value, which is mapped to a cause and kept beside it, or as a
 * bare cause. The cause then selects the fixed text that what returns.
 */
#include "CFileException.h"

#include <cerrno>

CFileException::CFileException(int cause, LONG lOsError, const char* pszFileName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(pszFileName ? pszFileName : "") {}

const char* CFileException::what() const noexcept {
  switch (m_cause) {
    case none: return "no error";
    case fileNotFound: return "file not found";
    case badPath: return "bad path";
    case tooManyOpenFiles: return "too many open files";
    case accessDenied: return "access denied";
    case invalidFile: return "invalid file";
    case directoryFull: return "directory full";
    case badSeek: return "bad seek";
    case hardIO: return "hardware input/output error";
    case sharingViolation: return "sharing violation";
    case lockViolation: return "lock violation";
    case diskFull: return "disk full";
    case endOfFile: return "end of file";
    // Also reached by genericException and removeCurrentDir, which have no text of their own.
    default: return "file error";
  }
}

BOOL CFileException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  // The buffer is emptied even though the answer is FALSE, so a caller that prints it anyway shows
  // an empty string.
  if (lpszError && nMaxError) *lpszError = 0;
  return FALSE;
}

int CFileException::OsErrorToException(int nErrno) {
  switch (nErrno) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST: return accessDenied;
    case EBADF: return invalidFile;
    case ESPIPE:
    // lseek reports a negative resulting offset as EINVAL, so seeking to -5 from the beginning
    // ends up as badSeek.
    case EINVAL:
    case EOVERFLOW: return badSeek;
    case EIO: return hardIO;
    case EBUSY:
    case ETXTBSY: return sharingViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return diskFull;
    default: return genericException;
  }
}

void CFileException::ThrowOsError(int nErrno, const char* pszFileName) {
  throw CFileException(OsErrorToException(nErrno), nErrno, pszFileName);
}

// The -1 stands in the error number's place because no system call failed.
void CFileException::Throw(int cause, const char* pszFileName) { throw CFileException(cause, -1, pszFileName); }
