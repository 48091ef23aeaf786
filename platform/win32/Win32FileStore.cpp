#include "Win32FileStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace fm {

namespace {

void SplitPath(const std::string& path, std::string& dir, std::string& name) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    dir = ".";
    name = path;
  } else {
    dir = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
}

LONG ErrorFromErrno(int e) {
  switch (e) {
    case ENOENT:
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    default:
      return ERROR_WRITE_FAULT;
  }
}

bool WriteAll(int fd, const std::string& data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= (size_t)n;
  }
  return true;
}

// Removes temporary files of the pattern that writers killed mid-write left
// behind. A live writer holds an exclusive flock on its temporary file from
// its creation on (a killed one no longer does), so a file whose lock can be
// taken is stale; it is removed only while that lock is held and only if the
// name still leads to the file that was locked.
void RemoveStaleTemps(const std::string& dir, const std::string& prefix) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (struct dirent* e = readdir(d)) {
    if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0) continue;
    int fd = openat(dirfd(d), e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held, named;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
        fstatat(dirfd(d), e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino)
      unlinkat(dirfd(d), e->d_name, 0);
    close(fd);
  }
  closedir(d);
}

class FileLock {
public:
  explicit FileLock(const std::string& lockPath) {
    m_fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) {
      m_error = errno;
      return;
    }
    while (flock(m_fd, LOCK_EX) != 0) {
      if (errno != EINTR) {
        m_error = errno;
        close(m_fd);
        m_fd = -1;
        return;
      }
    }
  }
  ~FileLock() {
    if (m_fd >= 0) close(m_fd);  // closing releases the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return m_fd >= 0; }
  int Error() const { return m_error; }

private:
  int m_fd = -1;
  int m_error = 0;
};

std::atomic<unsigned> g_tempCounter{0};
std::atomic<void (*)()> g_midWriteHook{nullptr};

bool WriteInTwoHalves(int fd, const std::string& data) {
  size_t half = data.size() / 2;
  if (!WriteAll(fd, data.substr(0, half))) return false;
  if (auto hook = g_midWriteHook.load()) hook();
  return WriteAll(fd, data.substr(half));
}

}  // namespace

bool FileStamp::Settled() const {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  long long nowNs = (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
  long long changed = mtimeNs > ctimeNs ? mtimeNs : ctimeNs;
  return exists && nowNs - changed > 50000000LL;  // 50 ms: many ticks of any file system's clock
}

FileStamp StatFile(const std::string& path) {
  FileStamp s;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtimeNs = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
  s.ctimeNs = (long long)st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
  return s;
}

BOOL ReadWholeFile(const std::string& path, std::string& out, FileStamp* stamp) {
  out.clear();
  if (stamp) *stamp = FileStamp();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FALSE;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return FALSE;
  }
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      out.clear();
      return FALSE;
    }
    if (n == 0) break;
    out.append(buf, (size_t)n);
  }
  if (stamp) {
    // The stamp of the version that was read: taken from the open file, so a
    // replacement that lands meanwhile is seen as a different version later.
    stamp->exists = true;
    stamp->dev = st.st_dev;
    stamp->ino = st.st_ino;
    stamp->size = st.st_size;
    stamp->mtimeNs = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    stamp->ctimeNs = (long long)st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
    if ((size_t)st.st_size != out.size()) stamp->size = -1;  // changed while read: never matches
  }
  close(fd);
  return TRUE;
}

std::string ResolveReplaceTarget(const std::string& givenPath) {
  std::string path = givenPath;
  for (int hop = 0; hop < 40; ++hop) {  // the system's own limit on a chain of links
    struct stat lst;
    if (lstat(path.c_str(), &lst) != 0 || !S_ISLNK(lst.st_mode)) break;
    std::string link((size_t)(lst.st_size > 0 ? lst.st_size : 4096) + 1, '\0');
    ssize_t n = readlink(path.c_str(), link.data(), link.size());
    if (n <= 0 || (size_t)n >= link.size()) break;
    link.resize((size_t)n);
    if (link[0] == '/') {
      path = link;
    } else {
      std::string dir, name;
      SplitPath(path, dir, name);
      path = dir + "/" + link;
    }
  }
  return path;
}

int OpenReplaceTemp(const std::string& target, std::string& tempPath) {
  std::string dir, name;
  SplitPath(target, dir, name);
  std::string prefix = "." + name + ".tmp-";
  RemoveStaleTemps(dir, prefix);
  struct stat old;
  bool existed = stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp =
        dir + "/" + prefix + std::to_string(getpid()) + "-" + std::to_string(g_tempCounter.fetch_add(1));
    int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    // Another writer clearing stale files may hold the lock for a moment,
    // and may have removed the file before this one took it: then again.
    struct stat mine;
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    if (fstat(fd, &mine) != 0 || mine.st_nlink == 0) {
      close(fd);
      continue;
    }
    if (existed) {
      // The owner first: a change of owner clears the set-id bits of the mode.
      if ((old.st_uid != mine.st_uid || old.st_gid != mine.st_gid) && fchown(fd, old.st_uid, old.st_gid) != 0 &&
          old.st_gid != mine.st_gid) {
        [[maybe_unused]] int ignored = fchown(fd, (uid_t)-1, old.st_gid);  // the group alone, where allowed
      }
      fchmod(fd, old.st_mode & 07777);
    }
    tempPath = temp;
    return fd;
  }
  errno = EEXIST;
  return -1;
}

int CommitReplace(int fd, const std::string& tempPath, const std::string& target) {
  int err = 0;
  if (fsync(fd) != 0) err = errno;
  if (close(fd) != 0 && !err && errno != EINTR) err = errno;
  if (!err && rename(tempPath.c_str(), target.c_str()) != 0) err = errno;
  if (err) {
    unlink(tempPath.c_str());
    return err;
  }
  // The rename itself reaches the disk with the folder.
  std::string dir, name;
  SplitPath(target, dir, name);
  int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return 0;
}

LONG LockedFileUpdate(const std::string& givenPath,
                      const std::function<bool(std::string& content, bool existed)>& update,
                      FileStamp* stamp) {
  // A settings file that is a symbolic link (kept elsewhere by the user) is
  // replaced where the link points, so that the link stays.
  std::string path = ResolveReplaceTarget(givenPath);
  std::string dir, name;
  SplitPath(path, dir, name);
  FileLock lock(dir + "/." + name + ".lock");
  if (!lock.Held()) return ErrorFromErrno(lock.Error());

  std::string content;
  bool existed = ReadWholeFile(path, content);
  if (!existed) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0) return ERROR_ACCESS_DENIED;  // there but unreadable
  }
  if (!update(content, existed)) {
    if (stamp) *stamp = StatFile(path);
    return ERROR_SUCCESS;
  }

  std::string temp;
  int fd = OpenReplaceTemp(path, temp);
  if (fd < 0) return ErrorFromErrno(errno);
  int err = 0;
  if (!WriteInTwoHalves(fd, content)) {
    err = errno;
    close(fd);
    unlink(temp.c_str());
  } else {
    err = CommitReplace(fd, temp, path);
  }
  if (err) return ErrorFromErrno(err) == ERROR_PATH_NOT_FOUND ? ERROR_WRITE_FAULT : ErrorFromErrno(err);
  if (stamp) *stamp = StatFile(path);
  return ERROR_SUCCESS;
}

void SetMidWriteHook(void (*hook)()) { g_midWriteHook = hook; }

}  // namespace fm
