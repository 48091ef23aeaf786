#include "CInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {
// Makes the folder (0700) when missing and checks it.
std::string Ensure(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return {};
  return CInstanceLock::IsPrivateFolder(path) ? path : std::string();
}
}  // namespace

bool CInstanceLock::IsPrivateFolder(const std::string& path) {
  struct stat st {};
  if (path.empty() || lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

std::string CInstanceLock::PrivateFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime == '/' && IsPrivateFolder(runtime)) {
    std::string f = Ensure(std::string(runtime) + "/fretmora");
    if (!f.empty()) return f;
  }
  // The fallback: a folder of our own under /tmp, named by the user id.
  return Ensure("/tmp/fretmora-" + std::to_string(getuid()));
}

CInstanceLock::~CInstanceLock() { Release(); }

bool CInstanceLock::Acquire() {
  if (m_fd >= 0) return true;
  m_folder = PrivateFolder();
  if (m_folder.empty()) return true;
  std::string path = GetLockPath();
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return true;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      return false;
    }
    // The file may have been removed by a program that was ending between
    // our open and our lock: the lock counts only on the file that is there.
    struct stat held {}, now {};
    if (fstat(fd, &held) == 0 && stat(path.c_str(), &now) == 0 && held.st_ino == now.st_ino &&
        held.st_dev == now.st_dev) {
      m_fd = fd;
      return true;
    }
    close(fd);
  }
  return true;
}

void CInstanceLock::Release() {
  if (m_fd < 0) return;
  // Removed while still held, so that no other start locks the old file.
  unlink(GetLockPath().c_str());
  close(m_fd);
  m_fd = -1;
}
