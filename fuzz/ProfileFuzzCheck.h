// The check both profile fuzz targets make after writing "FuzzKey" into the
// damaged text: the value reads back, and every line that was there before
// stays, in order, byte for byte (the write only adds or replaces the one key
// line, and the section header when it adds the section).
#pragma once

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace profilefuzz {

inline std::vector<std::string> Lines(const std::string& text) {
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
  // A last line without its line feed is a line, also when it is a lone
  // carriage return (a write may end it with the line feed).
  if (!cur.empty()) {
    if (cur.back() == '\r') cur.pop_back();
    out.push_back(cur);
  }
  return out;
}

// input: the fuzzer's bytes; before, after: the text around the write;
// readBack: the value read back after it. Aborts on a broken rule.
inline void CheckWrite(const std::string& input, const std::string& before, const std::string& after,
                       const char* readBack) {
  if (strcmp(readBack, "fuzz value") != 0) {
    fprintf(stderr, "written value reads back as '%s'\n", readBack);
    abort();
  }
  // The write changes the text in one place: what the old and new texts
  // share at the front and at the back stayed; the old lines between went.
  // (Matching each old line to the next equal new line would pair a replaced
  // line with an equal one further down and count all lines between as lost.)
  std::vector<std::string> old = Lines(before), now = Lines(after);
  size_t front = 0;
  while (front < old.size() && front < now.size() && old[front] == now[front]) ++front;
  size_t back = 0;
  while (front + back < old.size() && front + back < now.size() &&
         old[old.size() - 1 - back] == now[now.size() - 1 - back])
    ++back;
  size_t missing = old.size() - front - back;
  // Only a key line of the same name, replaced in place, may have gone.
  std::string lower = input;
  for (char& c : lower) c = (char)tolower((unsigned char)c);
  size_t allowed = lower.find("fuzzkey") != std::string::npos ? 1 : 0;
  if (missing > allowed) {
    fprintf(stderr, "%zu lines lost by a write\n", missing);
    abort();
  }
}

}  // namespace profilefuzz
