// The player's cost while a song plays: CPU time of the whole process over
// 20 s of playback, beside the main program playing the same song in the
// same run. Both draw on one X server (run it under `xvfb-run -a`, or on
// a desktop where nothing else plays) and send to one MIDI
// output, "Fretmora Capture" by default or the one named by
// FM_BENCH_MIDI_OUT ("Fretmora Synth" renders without sound: its thread
// counts too). Goals: the player within 1.2x of the main program and below
// 1 % of a core. Needs xdotool: each program is started with its
// file on the command line (the play list, the song) and Space plays.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr double kSeconds = 20;

std::string TempDir() {
  char tmpl[] = "/tmp/carouset-bench-XXXXXX";
  return mkdtemp(tmpl) ? tmpl : "/tmp";
}

void Put(std::vector<unsigned char>& v, std::initializer_list<int> bytes) {
  for (int b : bytes) v.push_back((unsigned char)b);
}

// 30 s of sixteenth notes at 120 beats a minute on four channels: a
// Standard MIDI File of one track, 480 ticks a beat.
void WriteSong(const std::string& path) {
  std::vector<unsigned char> t;
  Put(t, {0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20});
  for (int i = 0; i < 30 * 8; ++i) {
    for (int c = 0; c < 4; ++c) Put(t, {0, 0x90 | c, 48 + 12 * c + i % 12, 90});
    // The first note-off 240 ticks later, the others with it.
    for (int c = 0; c < 4; ++c) {
      if (c == 0) Put(t, {0x81, 0x70});
      else Put(t, {0});
      Put(t, {0x80 | c, 48 + 12 * c + i % 12, 64});
    }
  }
  Put(t, {0, 0xFF, 0x2F, 0});
  std::vector<unsigned char> f;
  Put(f, {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'});
  Put(f, {(int)(t.size() >> 24) & 255, (int)(t.size() >> 16) & 255, (int)(t.size() >> 8) & 255, (int)t.size() & 255});
  f.insert(f.end(), t.begin(), t.end());
  std::ofstream(path, std::ios::binary).write((const char*)f.data(), (std::streamsize)f.size());
}

std::string Which(const char* tool) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    std::string p = std::string(dir) + "/" + tool;
    if (access(p.c_str(), X_OK) == 0) return p;
  }
  return {};
}

int Run(const std::vector<std::string>& argv) {
  pid_t pid = fork();
  if (pid == 0) {
    if (!freopen("/dev/null", "w", stdout)) _exit(126);
    std::vector<char*> a;
    for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    execv(a[0], a.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// User plus system time of a process and all its threads, in seconds.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::vector<std::string> fields;
  std::string field;
  for (size_t i = close + 2; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ' ') {
      fields.push_back(field);
      field.clear();
    } else {
      field += text[i];
    }
  }
  // After the name: state is field 3 of the whole line, utime 14, stime 15.
  if (fields.size() < 13) return -1;
  return (std::stod(fields[11]) + std::stod(fields[12])) / (double)sysconf(_SC_CLK_TCK);
}

// Starts a program with fresh settings, lets it open and start playing,
// then gives the share of a core it used over kSeconds.
double PlayingShare(const std::string& program, const std::vector<std::string>& args,
                    const std::string& windowTitle) {
  std::string root = TempDir();
  for (const char* d : {"cfg", "run", "songs"}) fs::create_directories(root + "/" + d);
  fs::permissions(root + "/run", fs::perms::owner_all, fs::perm_options::replace);
  WriteSong(root + "/songs/song.mid");
  std::ofstream(root + "/songs/list.ply") << "song.mid\r\n";
  const char* out = getenv("FM_BENCH_MIDI_OUT");
  std::ofstream(root + "/cfg/VNXSEQ.INI") << "[MIDI Output Devices]\n0=" << (out && *out ? out : "Fretmora Capture")
                                          << "\nMaxOutPort=0\n[Synth]\nAudio=none\n";
  std::ofstream(root + "/cfg/Sonadrive.INI") << "[Wave]\nProfiled=1\n";
  pid_t pid = fork();
  if (pid == 0) {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("FRETMORA_CONFIG_DIR", (root + "/cfg").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
    setenv("FRETMORA_NO_JACK", "1", 1);
    if (chdir((root + "/songs").c_str()) != 0) _exit(126);
    if (!freopen("/dev/null", "w", stderr)) _exit(126);
    std::vector<char*> a{const_cast<char*>(program.c_str())};
    for (const std::string& s : args) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    execv(a[0], a.data());
    _exit(127);
  }
  const std::string xdotool = Which("xdotool");
  const std::string timeout = Which("timeout");
  Run({timeout, "30", xdotool, "search", "--sync", "--onlyvisible", "--name", windowTitle, "--limit", "1"});
  // The window shows before the file it opens has loaded.
  std::this_thread::sleep_for(std::chrono::seconds(5));
  // The key goes to the focused window as a user's would (a key sent to a
  // named window arrives as a synthetic event, which the toolkit ignores).
  Run({timeout, "10", xdotool, "search", "--onlyvisible", "--name", windowTitle, "windowfocus", "--sync"});
  Run({xdotool, "key", "space"});
  std::this_thread::sleep_for(std::chrono::seconds(1));
  double before = CpuSeconds(pid);
  auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
  double used = CpuSeconds(pid) - before;
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // A program that ended early (a file it could not read) used nothing.
  if (waitpid(pid, nullptr, WNOHANG) != 0) used = -1;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  fs::remove_all(root);
  return used / wall;
}

void BM_PlayingCpu(benchmark::State& state) {
  const char* display = getenv("DISPLAY");
  if (!display || !*display || Which("xdotool").empty()) {
    state.SkipWithError("needs an X server and xdotool: xvfb-run -a build/bench/carouset_bench");
    return;
  }
  double main = 0, player = 0;
  for (auto _ : state) {
    main = PlayingShare(FM_PROGRAM, {"--no-splash", "song.mid"}, "Tarvelin Fretmora");
    player = PlayingShare(FM_PLAYER, {"list.ply"}, "^list");
  }
  if (main < 0 || player < 0) {
    state.SkipWithError("a program ended before its 20 s of playback");
    return;
  }
  state.counters["fretmora_core_pct"] = 100 * main;
  state.counters["carouset_core_pct"] = 100 * player;
  state.counters["carouset_vs_fretmora"] = main > 0 ? player / main : 0;
}
BENCHMARK(BM_PlayingCpu)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
