#include <cstdio>
#include <set>

#include "MmBackend.h"

namespace mm {

namespace {

constexpr size_t kMaxName = MAXPNAMELEN - 1;

uint32_t Fnv1a(const std::string& s, uint32_t salt) {
  uint32_t h = 2166136261u ^ salt;
  for (unsigned char c : s) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

// Cuts at a character boundary of UTF-8 so that a name never ends in half a
// character.
std::string CutUtf8(const std::string& s, size_t n) {
  if (s.size() <= n) return s;
  while (n > 0 && ((unsigned char)s[n] & 0xC0) == 0x80) --n;
  return s.substr(0, n);
}

}  // namespace

std::vector<std::string> MakeDeviceNames(const std::vector<std::string>& full) {
  std::vector<std::string> out(full.size());
  std::set<std::string> taken;
  // Names that fit are settled first, so that a cut name never takes one.
  std::set<std::string> fitting;
  for (const std::string& n : full)
    if (n.size() <= kMaxName) fitting.insert(n);
  for (size_t i = 0; i < full.size(); ++i) {
    const std::string& n = full[i];
    std::string s;
    if (n.size() <= kMaxName && !taken.count(n)) {
      s = n;
    } else if (n.size() > kMaxName) {
      for (uint32_t salt = 0;; ++salt) {
        char tag[8];
        std::snprintf(tag, sizeof tag, "~%04X", (unsigned)(Fnv1a(n, salt) & 0xFFFF));
        s = CutUtf8(n, kMaxName - 5) + tag;
        if (!taken.count(s) && !fitting.count(s)) break;
      }
    } else {
      for (int k = 2;; ++k) {
        std::string suffix = " #" + std::to_string(k);
        s = CutUtf8(n, kMaxName - suffix.size()) + suffix;
        if (!taken.count(s) && !fitting.count(s)) break;
      }
    }
    taken.insert(s);
    out[i] = s;
  }
  return out;
}

}  // namespace mm
