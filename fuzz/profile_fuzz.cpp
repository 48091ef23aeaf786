// Profile text from untrusted bytes, parsed and written in memory: reading
// names, sections and values must never crash, and a value written into the
// damaged text must read back while every line that was there before stays,
// in order, byte for byte. (profile_file_fuzz runs the same through a file.)
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ProfileFuzzCheck.h"
#include "win32/Win32Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<char> names(4096), buf(4096);
  FmProfileTextGetString(text, nullptr, nullptr, "", names.data(), (DWORD)names.size());
  for (const char* s = names.data(); *s; s += strlen(s) + 1) {
    FmProfileTextGetSection(text, s, buf.data(), (DWORD)buf.size());
    FmProfileTextGetString(text, s, nullptr, "", buf.data(), 7);
    for (const char* k = buf.data(); *k; k += strlen(k) + 1) {
      char v[16];
      FmProfileTextGetString(text, s, k, "d", v, sizeof v);
    }
  }

  std::string after = text;
  if (!FmProfileTextSetString(after, "Fuzz Section", "FuzzKey", "fuzz value")) abort();
  char v[32];
  FmProfileTextGetString(after, "fuzz section", "fuzzkey", "", v, sizeof v);
  profilefuzz::CheckWrite(text, text, after, v);
  return 0;
}
