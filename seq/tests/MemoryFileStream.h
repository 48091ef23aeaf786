// A song-file stream over bytes in memory, for the records' readers and writers.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "ISeqFileStream.h"

struct CMemoryFileStream : ISeqFileStream {
  std::string s;
  size_t pos = 0;
  UINT Read(void* p, UINT n) override {
    size_t k = std::min<size_t>(n, s.size() - pos);
    std::memcpy(p, s.data() + pos, k);
    pos += k;
    return (UINT)k;
  }
  void Write(const void* p, UINT n) override { s.append(static_cast<const char*>(p), n); }
};
