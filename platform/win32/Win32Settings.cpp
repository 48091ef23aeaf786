/*
 * Works out folder and file paths from environment variables, the account's home and the loaded
 * library's own location. Nothing is cached, so a changed environment variable takes effect at the
 * next call. File lookup tries the settings folder first and otherwise joins the name to the data
 * folder; only FmEnsureSettingsDir changes the disk.
 */
#include "Win32Settings.h"

#include <dlfcn.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#ifndef FM_DATA_FROM_LIB
#define FM_DATA_FROM_LIB "../../share/fretmora"
#endif

namespace {

std::string HomeDir() {
  const char* h = getenv("HOME");
  if (h && *h) return h;
  if (struct passwd* pw = getpwuid(getuid())) {
    if (pw->pw_dir) return pw->pw_dir;
  }
  return "/tmp";
}

std::string StripTrailingSlashes(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// Lexically removes "." and "dir/.." pieces so that paths read well in
// messages; the folder need not exist.
std::string Normalize(const std::string& path) {
  std::string n = std::filesystem::path(path).lexically_normal().string();
  return StripTrailingSlashes(n);
}

bool IsRegularFile(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Returns 0 or an errno value. Parents are made first by recursion: with only /a present, /a/b/c
// makes /a/b, then /a/b/c.
int MkdirAll(const std::string& dir) {
  struct stat st;
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  size_t slash = dir.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    int rc = MkdirAll(dir.substr(0, slash));
    if (rc) return rc;
  }
  // Another program may make the folder between the stat and this call, so EEXIST counts as
  // success.
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  return 0;
}

}  // namespace

std::string FmGetSettingsDir() {
  const char* d = getenv("FRETMORA_CONFIG_DIR");
  if (d && *d) return StripTrailingSlashes(d);
  const char* x = getenv("XDG_CONFIG_HOME");
  std::string base = (x && x[0] == '/') ? std::string(x) : HomeDir() + "/.config";
  return StripTrailingSlashes(base) + "/fretmora";
}

BOOL FmEnsureSettingsDir() { return MkdirAll(FmGetSettingsDir()) == 0; }

std::string FmGetLibraryDir() {
  Dl_info info;
  if (!dladdr(reinterpret_cast<void*>(&FmGetLibraryDir), &info) || !info.dli_fname) return {};
  std::string lib = info.dli_fname;
  // The name dladdr gives can be relative, so it is joined to the current folder.
  if (lib.empty() || lib[0] != '/') {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return {};
    lib = std::string(cwd) + "/" + lib;
  }
  size_t slash = lib.find_last_of('/');
  return Normalize(lib.substr(0, slash));
}

std::string FmGetDataDir() {
  const char* d = getenv("FRETMORA_DATA_DIR");
  if (d && *d) return StripTrailingSlashes(d);
  std::string lib = FmGetLibraryDir();
  if (lib.empty()) return {};
  // With the default FM_DATA_FROM_LIB, a library folder of /opt/lib/fretmora gives
  // /opt/share/fretmora.
  return Normalize(lib + "/" + FM_DATA_FROM_LIB);
}

std::string FmSettingsFile(const std::string& name) { return FmGetSettingsDir() + "/" + name; }

std::string FmFindDataFile(const std::string& name) {
  std::string user = FmSettingsFile(name);
  if (IsRegularFile(user)) return user;
  return FmGetDataDir() + "/" + name;
}

BOOL FmFindDataFile(LPCSTR name, LPSTR buffer, DWORD size) {
  if (!name || !buffer || size == 0) return FALSE;
  std::string p = FmFindDataFile(std::string(name));
  // The terminating zero needs room too: a path of 9 characters fits only from size 10 up.
  if (p.size() + 1 > size) {
    buffer[0] = 0;
    return FALSE;
  }
  std::memcpy(buffer, p.c_str(), p.size() + 1);
  return TRUE;
}

bool FmIsBareFileName(const char* name) {
  return name && *name && !std::strchr(name, '/') && !std::strchr(name, '\\');
}
