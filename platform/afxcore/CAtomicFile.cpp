#include "CAtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace {

std::atomic<unsigned> g_nTempCounter{0};

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

CAtomicFile::~CAtomicFile() { Abort(); }

BOOL CAtomicFile::Open(const char* pszFileName, UINT, CFileException* pError) {
  Abort();
  if (!pszFileName || !*pszFileName) {
    if (pError) *pError = CFileException(CFileException::badPath, ENOENT, pszFileName);
    return FALSE;
  }
  m_strTarget = pszFileName;
  size_t slash = m_strTarget.find_last_of('/');
  std::string folder = slash == std::string::npos ? std::string() : m_strTarget.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? m_strTarget : m_strTarget.substr(slash + 1);
  for (int attempt = 0; attempt < 100; attempt++) {
    std::string temp = folder + "." + name + ".tmp-" + std::to_string(::getpid()) + "-" +
                       std::to_string(g_nTempCounter.fetch_add(1));
    int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      m_hFile = fd;
      m_strFileName = temp;
      return TRUE;
    }
    if (errno != EEXIST) {
      if (pError) *pError = CFileException(CFileException::OsErrorToException(errno), errno, pszFileName);
      return FALSE;
    }
  }
  if (pError) *pError = CFileException(CFileException::accessDenied, EEXIST, pszFileName);
  return FALSE;
}

void CAtomicFile::Commit() {
  if (m_hFile < 0) CFileException::Throw(CFileException::invalidFile, m_strTarget.c_str());
  int err = 0;
  if (::fsync(m_hFile) != 0) err = errno;
  if (::close(m_hFile) != 0 && !err && errno != EINTR) err = errno;
  m_hFile = -1;
  if (!err && ::rename(m_strFileName.c_str(), m_strTarget.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(m_strFileName.c_str());
    m_strFileName.clear();
    CFileException::ThrowOsError(err, m_strTarget.c_str());
  }
  // The rename itself reaches the disk with the folder.
  int dir = ::open(FolderOf(m_strTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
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
