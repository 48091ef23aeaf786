// Profile files from untrusted bytes, through a real file: the cache, the
// lock and the replacement of the file. Each input writes and syncs a file,
// so this target runs briefly; profile_fuzz checks the parser and writer on
// the same rules from memory. Reading names, sections and values must never
// crash, and a value written into the damaged file must read back while every
// line that was there before stays, in order, byte for byte.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProfileFuzzCheck.h"
#include "win32/Win32Profile.h"

namespace {

std::string g_dir;

void RemoveDir() {
  std::error_code ec;
  std::filesystem::remove_all(g_dir, ec);
}

std::string Path() {
  if (g_dir.empty()) {
    char dir[] = "/tmp/fretmora-profile-fuzz-XXXXXX";
    if (!mkdtemp(dir)) abort();
    g_dir = dir;
    atexit(RemoveDir);
  }
  return g_dir + "/FUZZ.INI";
}

std::string Read(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  const std::string path = Path();
  {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), (std::streamsize)size);
  }
  const char* file = path.c_str();
  std::vector<char> names(4096), buf(4096);
  GetPrivateProfileSectionNames(names.data(), (DWORD)names.size(), file);
  for (const char* s = names.data(); *s; s += strlen(s) + 1) {
    GetPrivateProfileSection(s, buf.data(), (DWORD)buf.size(), file);
    GetPrivateProfileString(s, nullptr, "", buf.data(), 7, file);
    for (const char* k = buf.data(); *k; k += strlen(k) + 1) {
      char v[16];
      GetPrivateProfileString(s, k, "d", v, sizeof v, file);
      GetPrivateProfileInt(s, k, -1, file);
    }
  }

  std::string before = Read(path);
  if (!WritePrivateProfileString("Fuzz Section", "FuzzKey", "fuzz value", file)) abort();
  char v[32];
  GetPrivateProfileString("fuzz section", "fuzzkey", "", v, sizeof v, file);
  profilefuzz::CheckWrite(std::string(reinterpret_cast<const char*>(data), size), before, Read(path), v);
  return 0;
}
