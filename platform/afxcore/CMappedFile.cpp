/*
 * Opening checks the file's size before mapping it and fills the members only once the mapping
 * exists, so a non-null m_pView alone marks the object as open.
 */
#include "CMappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

CMappedFile::~CMappedFile() { Close(); }

BOOL CMappedFile::Open(const char* pszPath, size_t cbLength) {
  Close();
  if (!pszPath || cbLength == 0) return FALSE;
  int fd = open(pszPath, O_RDWR | O_CLOEXEC);
  if (fd < 0) return FALSE;
  // A view beyond the end of the file would fault on its first store there.
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (unsigned long long)st.st_size < cbLength) {
    close(fd);
    return FALSE;
  }
  void* v = mmap(nullptr, cbLength, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (v == MAP_FAILED) {
    close(fd);
    return FALSE;
  }
  m_fd = fd;
  m_pView = v;
  m_cbView = cbLength;
  return TRUE;
}

BOOL CMappedFile::Close() {
  if (!m_pView) return TRUE;
  // Each step runs even if an earlier one failed, so nothing stays mapped or open and the result
  // only records the failure.
  BOOL ok = msync(m_pView, m_cbView, MS_SYNC) == 0;
  if (munmap(m_pView, m_cbView) != 0) ok = FALSE;
  if (close(m_fd) != 0) ok = FALSE;
  m_pView = nullptr;
  m_cbView = 0;
  m_fd = -1;
  return ok;
}
