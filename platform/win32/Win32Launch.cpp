#include "Win32Launch.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "Win32Types.h"

extern char** environ;

DWORD FmLaunchProgram(const std::string& absPath, const std::vector<std::string>& args) {
  if (absPath.empty() || absPath[0] != '/') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (access(absPath.c_str(), X_OK) != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(absPath.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, absPath.c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  // Nobody waits for the child here: a thread of its own reaps it.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return (DWORD)pid;
}
