/*
 * Maps the stream interface onto a POSIX file descriptor, turning system errors into storage
 * result codes. Open checks the mode and the file before it makes an object, so a stream starts
 * with a valid descriptor, which the destructor closes after the last Release. Read, Write and
 * Seek share the descriptor's file position; no position or buffer is kept in the object.
 */
#include "CFileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

HRESULT CFileStream::Open(const char* path, DWORD mode, IStream** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!path || !*path) return E_INVALIDARG;
  int flags = O_CLOEXEC;
  // The low two bits hold the access mode; the value 3 is none of the three modes and is refused.
  switch (mode & 3) {
    case STGM_READ: flags |= O_RDONLY; break;
    case STGM_WRITE: flags |= O_WRONLY; break;
    case STGM_READWRITE: flags |= O_RDWR; break;
    default: return E_INVALIDARG;
  }
  if (mode & STGM_CREATE) {
    // Creating also empties the file, which needs write access.
    if ((mode & 3) == STGM_READ) return E_INVALIDARG;
    flags |= O_CREAT | O_TRUNC;
  }
  int fd = ::open(path, flags, 0666);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? STG_E_FILENOTFOUND : STG_E_ACCESSDENIED;
  struct stat st;
  // open also succeeds on a folder opened for reading and on devices, so only regular files are
  // let through; the descriptor has no owner yet and must be closed here.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return STG_E_ACCESSDENIED;
  }
  *out = new CFileStream(fd);
  return S_OK;
}

HRESULT SHCreateStreamOnFile(LPCSTR path, DWORD mode, IStream** out) { return CFileStream::Open(path, mode, out); }

CFileStream::~CFileStream() {
  if (m_fd >= 0) ::close(m_fd);
}

HRESULT CFileStream::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_ISequentialStream || iid == IID_IStream) {
    *out = static_cast<IStream*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG CFileStream::AddRef() { return (ULONG)__atomic_add_fetch(&m_ref, 1, __ATOMIC_SEQ_CST); }

ULONG CFileStream::Release() {
  // The count is kept in a local because m_ref is gone once the object deletes itself.
  LONG n = __atomic_sub_fetch(&m_ref, 1, __ATOMIC_SEQ_CST);
  if (n == 0) delete this;
  return (ULONG)n;
}

HRESULT CFileStream::Read(void* buffer, ULONG size, ULONG* read) {
  if (read) *read = 0;
  if (!buffer && size) return E_POINTER;
  ULONG done = 0;
  // One read call may deliver fewer bytes than asked, so the loop goes on until the request is
  // filled or the file ends. An interrupted call is simply repeated.
  while (done < size) {
    ssize_t n = ::read(m_fd, static_cast<BYTE*>(buffer) + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return STG_E_READFAULT;
    if (n == 0) break;
    done += (ULONG)n;
  }
  if (read) *read = done;
  return done == size ? S_OK : S_FALSE;
}

HRESULT CFileStream::Write(const void* buffer, ULONG size, ULONG* written) {
  if (written) *written = 0;
  if (!buffer && size) return E_POINTER;
  ULONG done = 0;
  while (done < size) {
    ssize_t n = ::write(m_fd, static_cast<const BYTE*>(buffer) + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Bytes written before the failure are still reported, since the file position has moved
      // past them.
      if (written) *written = done;
      return errno == ENOSPC ? STG_E_MEDIUMFULL : STG_E_ACCESSDENIED;
    }
    done += (ULONG)n;
  }
  if (written) *written = done;
  return S_OK;
}

HRESULT CFileStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPos) {
  // An unknown origin becomes -1 and is refused before lseek is called.
  int whence = origin == STREAM_SEEK_SET ? SEEK_SET : origin == STREAM_SEEK_CUR ? SEEK_CUR : origin == STREAM_SEEK_END ? SEEK_END : -1;
  if (whence < 0) return STG_E_INVALIDFUNCTION;
  off_t p = ::lseek(m_fd, (off_t)move.QuadPart, whence);
  if (p < 0) return STG_E_INVALIDFUNCTION;
  if (newPos) newPos->QuadPart = (ULONGLONG)p;
  return S_OK;
}

HRESULT CFileStream::SetSize(ULARGE_INTEGER size) {
  // ftruncate cuts or extends with zeros and leaves the file position where it was.
  return ::ftruncate(m_fd, (off_t)size.QuadPart) == 0 ? S_OK : STG_E_ACCESSDENIED;
}

// fsync gives EINVAL for a descriptor that does not support syncing, which counts as success here.
HRESULT CFileStream::Commit(DWORD) { return ::fsync(m_fd) == 0 || errno == EINVAL ? S_OK : STG_E_MEDIUMFULL; }
