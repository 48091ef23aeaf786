// Disk faults made by the tests: the files of a folder found by name, and a
// file whose writes fail from now on, as on a failing disk.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace graphtest {

// The files of a folder whose names begin with prefix, as full paths.
inline std::vector<std::string> FilesNamed(const std::string& dir, const char* prefix) {
  std::vector<std::string> v;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::strncmp(e->d_name, prefix, std::strlen(prefix)) == 0) v.push_back(dir + "/" + e->d_name);
    closedir(d);
  }
  return v;
}

// Every later write through the process's open descriptors of the file
// fails, as on a failing disk: each descriptor now reads /dev/null (or,
// lost: writes into it, so that the file keeps what it held). The number
// of descriptors changed.
inline int FailWritesTo(const std::string& path, bool lost = false) {
  char want[PATH_MAX];
  if (!realpath(path.c_str(), want)) return 0;
  std::vector<int> fds;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (dirent* e = readdir(d)) {
      char link[PATH_MAX], target[PATH_MAX];
      std::snprintf(link, sizeof link, "/proc/self/fd/%s", e->d_name);
      const ssize_t n = readlink(link, target, sizeof target - 1);
      if (n <= 0) continue;
      target[n] = 0;
      if (std::strcmp(target, want) == 0) fds.push_back(std::atoi(e->d_name));
    }
    closedir(d);
  }
  const int null = open("/dev/null", lost ? O_WRONLY : O_RDONLY);
  if (null < 0) return 0;
  int changed = 0;
  for (int fd : fds) changed += dup2(null, fd) == fd ? 1 : 0;
  close(null);
  return changed;
}

}  // namespace graphtest
