// Exec to first paint of the main window, with fresh settings and runtime
// folders and an empty song, next to a plain Qt window started the same way.
// The goal for the program is under 300 ms.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

std::string TempDir() {
  char tmpl[] = "/tmp/fretmora-bench-XXXXXX";
  return mkdtemp(tmpl) ? tmpl : "/tmp";
}

// One start: the seconds until the first paint (negative when it never came).
double TimeToFirstPaint(const char* program) {
  std::string root = TempDir();
  std::filesystem::create_directories(root + "/cfg");
  std::filesystem::create_directories(root + "/run");
  std::filesystem::permissions(root + "/run", std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  int fds[2];
  if (pipe(fds) != 0) return -1;
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    setenv("FRETMORA_FIRST_PAINT_FD", std::to_string(fds[1]).c_str(), 1);
    setenv("FRETMORA_CONFIG_DIR", (root + "/cfg").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
    setenv("FRETMORA_NO_JACK", "1", 1);
    if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 2);
    execl(program, program, "--no-splash", (char*)nullptr);
    _exit(127);
  }
  close(fds[1]);
  pollfd p{fds[0], POLLIN, 0};
  double secs = -1;
  if (poll(&p, 1, 20000) > 0) {
    char c;
    if (read(fds[0], &c, 1) == 1)
      secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  close(fds[0]);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  std::filesystem::remove_all(root);
  return secs;
}

void Run(benchmark::State& state, const char* program) {
  for (auto _ : state) {
    double s = TimeToFirstPaint(program);
    if (s < 0) {
      state.SkipWithError("no first paint");
      break;
    }
    state.SetIterationTime(s);
  }
}

void BM_ProgramToFirstPaint(benchmark::State& state) { Run(state, FM_PROGRAM); }
void BM_HelloToFirstPaint(benchmark::State& state) { Run(state, FM_HELLO); }

}  // namespace

BENCHMARK(BM_HelloToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ProgramToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
