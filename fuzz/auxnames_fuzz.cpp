// The reader of the song's aux bus names on untrusted bytes: the first byte
// is the number of buses, the rest the record. The record is copied into a
// buffer of exactly its size, so that a read past its end trips the
// sanitizers; every name read is whole, at most 255 bytes, and the names
// never add up to more than the record holds.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "CAuxStrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t buses = data[0];
  const size_t n = size - 1;
  std::unique_ptr<unsigned char[]> own(new unsigned char[n ? n : 1]);
  if (n) std::memcpy(own.get(), data + 1, n);
  const std::vector<CString> names = CAuxStripContainer::ReadCustomNames(n ? own.get() : nullptr, n, buses);
  size_t used = 0;
  for (const CString& s : names) {
    if (s.GetLength() < 0 || s.GetLength() > 255) {
      std::fprintf(stderr, "aux names: a name of %d bytes\n", s.GetLength());
      std::abort();
    }
    used += 4 + (size_t)s.GetLength();
  }
  if (names.size() > buses || used > n) {
    std::fprintf(stderr, "aux names: %zu names of %zu bytes from %zu bytes for %zu buses\n", names.size(), used, n, buses);
    std::abort();
  }
  return 0;
}
