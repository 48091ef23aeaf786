// Kills writer processes at chosen moments, for the tests that show that a
// killed writer never leaves a half-written file.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <random>
#include <string>

#include "TestEnv.h"
#include "win32/Win32FileStore.h"

namespace fmtest {

namespace detail {
inline int g_pausePipe = -1;
// In a child: tells the parent it is halfway through a write, then waits
// there long enough to be killed.
inline void PauseInsideWrite() {
  if (write(g_pausePipe, "w", 1) < 0) {
  }
  usleep(20000);
}
inline int CountTemps(const std::string& dir) {
  int n = 0;
  if (DIR* d = opendir(dir.c_str())) {
    while (struct dirent* e = readdir(d)) n += std::strstr(e->d_name, ".tmp-") != nullptr;
    closedir(d);
  }
  return n;
}
}  // namespace detail

// Each round forks a child that runs writer() (which never returns), waits
// until landed() sees that the child's first writes are on disk, and kills the
// child: in even rounds at a random moment of the writes that follow, in odd
// rounds while it stands halfway through writing a temporary file. check is
// then called with the round. Returns the number of kills that left a
// temporary file behind (each odd round does).
inline int KillWritersMidWrite(int rounds, const std::function<void(int round)>& writer,
                               const std::function<bool()>& landed, const std::function<void(int round)>& check) {
  std::mt19937 rng(4711);
  int interrupted = 0;
  for (int round = 0; round < rounds; ++round) {
    bool pause = round % 2 == 1;
    int fds[2] = {-1, -1};
    if (pause && pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return -1;
    auto start = std::chrono::steady_clock::now();
    pid_t kid = fork();
    if (kid < 0) return -1;
    if (kid == 0) {
      if (pause) {
        detail::g_pausePipe = fds[1];
        fm::SetMidWriteHook(&detail::PauseInsideWrite);
      }
      writer(round);
      _exit(0);
    }
    while (!landed() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) usleep(200);
    if (pause) {
      char buf[256];
      while (read(fds[0], buf, sizeof buf) > 0) {
      }
      struct pollfd p = {fds[0], POLLIN, 0};
      poll(&p, 1, 10000);  // the child is now inside a write
    } else {
      auto oneWrite = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
      usleep((useconds_t)(rng() % (oneWrite.count() + 1)));
    }
    kill(kid, SIGKILL);
    int status;
    waitpid(kid, &status, 0);
    if (pause) {
      close(fds[0]);
      close(fds[1]);
    }
    interrupted += detail::CountTemps(SettingsDir()) > 0;
    check(round);
  }
  return interrupted;
}

}  // namespace fmtest
