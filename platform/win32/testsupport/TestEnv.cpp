#include "TestEnv.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {
struct TempDirs {
  std::vector<std::string> dirs;
  ~TempDirs() {
    std::error_code ec;
    for (auto& d : dirs) fs::remove_all(d, ec);
  }
};
TempDirs& Temps() {
  static TempDirs t;
  return t;
}

std::string MakeDir(const char* tag) {
  std::string pattern = (fs::temp_directory_path() / (std::string("fretmora-") + tag + "-XXXXXX")).string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back(0);
  if (!mkdtemp(buf.data())) return {};
  std::string d(buf.data());
  Temps().dirs.push_back(d);
  return d;
}

// Runs before main: the environment is set before any test reads it.
struct SettingsInit {
  std::string dir;
  SettingsInit() {
    dir = MakeDir("cfg");
    setenv("FRETMORA_CONFIG_DIR", dir.c_str(), 1);
    std::string rt = MakeDir("run");
    setenv("XDG_RUNTIME_DIR", rt.c_str(), 1);
    if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The software synthesizer renders nowhere unless a test says where.
    setenv("FRETMORA_SYNTH_AUDIO", "none", 1);
    // Nor does the wave-device driver's first use ask to measure the devices.
    setenv("FRETMORA_NO_WAVE_PROFILER", "1", 1);
  }
};
SettingsInit& Init() {
  static SettingsInit s;
  return s;
}
[[maybe_unused]] const SettingsInit& g_init = Init();
}  // namespace

namespace fmtest {

const std::string& SettingsDir() { return Init().dir; }

std::string MakeTempDir(const char* tag) { return MakeDir(tag); }

void ClearSettingsDir() {
  std::error_code ec;
  for (auto& e : fs::directory_iterator(SettingsDir(), ec)) fs::remove_all(e.path(), ec);
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool WriteFile(const std::string& path, const std::string& data) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << data;
  return (bool)f;
}

int RunCommand(const std::string& cmd, std::string* pOut) {
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int st = pclose(p);
  if (pOut) *pOut = out;
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

bool InCi() {
  const char* ci = getenv("CI");
  if (!ci) return false;
  std::string v(ci);
  return v == "true" || v == "TRUE" || v == "True" || v == "1" || v == "yes";
}

bool HaveProgram(const char* nameOrPath) {
  std::string name(nameOrPath);
  if (name.empty()) return false;
  std::error_code ec;
  if (name.find('/') != std::string::npos) return fs::is_regular_file(name, ec) && access(name.c_str(), X_OK) == 0;
  const char* path = getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t at = 0;
  while (at <= dirs.size()) {
    size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    fs::path full = end > at ? fs::path(dirs.substr(at, end - at)) : fs::path(".");
    full /= name;
    if (fs::is_regular_file(full, ec) && access(full.c_str(), X_OK) == 0) return true;
    at = end + 1;
  }
  return false;
}

bool HaveFile(const char* path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool HavePythonModule(const char* module) {
  return HaveProgram("/usr/bin/python3") &&
         RunCommand(std::string("/usr/bin/python3 -c 'import ") + module + "' >/dev/null 2>&1", nullptr) == 0;
}

}  // namespace fmtest

// The JACK client library keeps a little memory of its metadata store (in
// libdb) to the end of the process; that is not ours to free.
// Fontconfig keeps its configuration cache for the life of the process, too.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdb-5.3.so\nleak:libfontconfig.so.1\n"; }
