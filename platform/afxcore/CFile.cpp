/*
 * A thin layer over POSIX descriptors, in which m_hFile is the whole open state and -1 means
 * closed. Open builds the flags, checks what it opened, takes a lock if asked, and stores the
 * descriptor last, so each failed Open leaves the object closed. The transfer methods loop over
 * partial system calls and turn errno into a CFileException carrying the stored path.
 */
#include "CFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

CFile::CFile() : m_hFile(-1) {}

CFile::CFile(const char* pszFileName, UINT nOpenFlags) : m_hFile(-1) {
  CFileException e;
  if (!Open(pszFileName, nOpenFlags, &e)) throw e;
}

CFile::~CFile() {
  // Virtual calls in a destructor stop at this class, so a derived class with its own cleanup must
  // do it in its own destructor.
  if (m_hFile >= 0) Abort();
}

BOOL CFile::Open(const char* pszFileName, UINT nOpenFlags, CFileException* pError) {
  if (m_hFile >= 0) Abort();
  m_strFileName = pszFileName ? pszFileName : "";
  int flags = O_CLOEXEC;
  switch (nOpenFlags & 3) {
    case modeRead: flags |= O_RDONLY; break;
    case modeWrite: flags |= O_WRONLY; break;
    case modeReadWrite: flags |= O_RDWR; break;
    // The low two bits hold the access mode, and the value 3 matches none of the three modes.
    default:
      if (pError) *pError = CFileException(CFileException::genericException, EINVAL, pszFileName);
      return FALSE;
  }
  if (nOpenFlags & modeCreate) {
    flags |= O_CREAT;
    if (!(nOpenFlags & modeNoTruncate)) flags |= O_TRUNC;
  }
  // A null path sets errno by hand, so the failure branch below reports it as fileNotFound like a
  // missing file.
  int fd = pszFileName ? ::open(pszFileName, flags, 0666) : (errno = ENOENT, -1);
  if (fd < 0) {
    if (pError) *pError = CFileException(CFileException::OsErrorToException(errno), errno, pszFileName);
    return FALSE;
  }
  struct stat st;
  // The system lets a directory be opened for reading, so that case has to be refused here.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    if (pError) *pError = CFileException(CFileException::accessDenied, EISDIR, pszFileName);
    return FALSE;
  }
  // The sharing modes become advisory locks between the system's own
  // processes: deny-write and exclusive take the lock exclusively.
  UINT share = nOpenFlags & 0x70;
  if (share == shareExclusive || share == shareDenyWrite) {
    // LOCK_NB makes a conflicting lock fail at once instead of waiting for the other holder.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      int err = errno;
      ::close(fd);
      if (pError) *pError = CFileException(CFileException::sharingViolation, err, pszFileName);
      return FALSE;
    }
  }
  m_hFile = fd;
  return TRUE;
}

void CFile::Close() {
  if (m_hFile < 0) return;
  int fd = m_hFile;
  // Cleared before the close, so the object counts as closed even when the error is thrown.
  m_hFile = -1;
  if (::close(fd) != 0 && errno != EINTR) CFileException::ThrowOsError(errno, m_strFileName.c_str());
}

void CFile::Abort() {
  if (m_hFile < 0) return;
  ::close(m_hFile);
  m_hFile = -1;
}

ULONGLONG CFile::GetPosition() const {
  off_t pos = ::lseek(m_hFile, 0, SEEK_CUR);
  if (pos < 0) CFileException::ThrowOsError(errno, m_strFileName.c_str());
  return (ULONGLONG)pos;
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  int whence = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : nFrom == end ? SEEK_END : -1;
  if (whence < 0) CFileException::Throw(CFileException::badSeek, m_strFileName.c_str());
  off_t pos = ::lseek(m_hFile, (off_t)lOff, whence);
  if (pos < 0) CFileException::ThrowOsError(errno, m_strFileName.c_str());
  return (ULONGLONG)pos;
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
  UINT done = 0;
  while (done < nCount) {
    ssize_t n = ::read(m_hFile, static_cast<char*>(lpBuf) + done, nCount - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      CFileException::ThrowOsError(errno, m_strFileName.c_str());
    }
    // Zero bytes means the end of the file. Asking for 10 with 4 left reads 4, then 0, and returns
    // 4.
    if (n == 0) break;
    done += (UINT)n;
  }
  return done;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
  UINT done = 0;
  while (done < nCount) {
    ssize_t n = ::write(m_hFile, static_cast<const char*>(lpBuf) + done, nCount - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      CFileException::ThrowOsError(errno, m_strFileName.c_str());
    }
    if (n == 0) CFileException::Throw(CFileException::diskFull, m_strFileName.c_str());
    done += (UINT)n;
  }
}

ULONGLONG CFile::GetLength() const {
  struct stat st;
  if (::fstat(m_hFile, &st) != 0) CFileException::ThrowOsError(errno, m_strFileName.c_str());
  return (ULONGLONG)st.st_size;
}

void CFile::SetLength(ULONGLONG dwNewLen) {
  if (::ftruncate(m_hFile, (off_t)dwNewLen) != 0) CFileException::ThrowOsError(errno, m_strFileName.c_str());
}

void CFile::Flush() {
  if (m_hFile < 0) return;
  // EINVAL and EROFS come from descriptors that cannot be synced, such as a pipe, and do not count
  // as failures.
  if (::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS)
    CFileException::ThrowOsError(errno, m_strFileName.c_str());
}
