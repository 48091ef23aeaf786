// Profile text from untrusted bytes, parsed and written in memory: reading
// names, sections and values must never crash, and a value written into the
// damaged text must read back while every line that was there before stays,
// in order, byte for byte. (profile_file_fuzz runs the same through a file.)
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "win32/Win32Profile.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      if (!cur.empty() && cur.back() == '\r') cur.pop_back();
      out.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty() && cur.back() == '\r') cur.pop_back();
  if (!cur.empty()) out.push_back(cur);
  return out;
}

}  // namespace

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

  std::vector<std::string> before = Lines(text);
  std::string after = text;
  if (!FmProfileTextSetString(after, "Fuzz Section", "FuzzKey", "fuzz value")) abort();
  char v[32];
  FmProfileTextGetString(after, "fuzz section", "fuzzkey", "", v, sizeof v);
  if (strcmp(v, "fuzz value") != 0) {
    fprintf(stderr, "written value reads back as '%s'\n", v);
    abort();
  }
  // Every old line is still there, in order (the write only adds or replaces
  // the one key line, and the section header when it adds the section).
  std::vector<std::string> afterLines = Lines(after);
  size_t j = 0;
  size_t missing = 0;
  for (const std::string& l : before) {
    size_t k = j;
    while (k < afterLines.size() && afterLines[k] != l) ++k;
    if (k == afterLines.size())
      ++missing;
    else
      j = k + 1;
  }
  // Only a key line of the same name, replaced in place, may have gone.
  std::string lower = text;
  for (char& c : lower) c = (char)tolower((unsigned char)c);
  size_t allowed = lower.find("fuzzkey") != std::string::npos ? 1 : 0;
  if (missing > allowed) {
    fprintf(stderr, "%zu lines lost by a write\n", missing);
    abort();
  }
  return 0;
}
