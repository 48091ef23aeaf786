#include "Win32Launch.h"

#include <spawn.h>
#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "Win32Types.h"

extern char** environ;

DWORD FmLaunchProgram(const std::string& absPath, const std::vector<std::string>& args) {
  return FmLaunchProgramIn(absPath, args, std::string());
}

DWORD FmLaunchProgramIn(const std::string& absPath, const std::vector<std::string>& args, const std::string& workDir) {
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
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
  // The program gets the standard three and none of this program's files,
  // sockets or devices.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  int rc = posix_spawn(&pid, absPath.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    SetLastError(rc == ENOENT && !workDir.empty() && access(workDir.c_str(), X_OK) != 0 ? ERROR_PATH_NOT_FOUND
                                                                                        : ERROR_FILE_NOT_FOUND);
    return 0;
  }
  // Nobody waits for the child here: a thread of its own reaps it.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return (DWORD)pid;
}
