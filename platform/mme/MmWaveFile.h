// Inside the wave-device layer: the wave files that virtual cards play into
// and record from. Both are plain names in the settings folder (no folder
// part, no link followed).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "MmWave.h"

namespace mm {

// The full path of a card's file, or "" when the name is not a plain file
// name (empty, ".", "..", a folder part).
std::string VirtualWavePath(const std::string& name);

// A RIFF wave file written as frames come: into a temporary file beside the
// target, which takes the target's place only when Commit completes it; a
// sink dropped without Commit leaves the target as it was.
class CWaveFileSink {
public:
  CWaveFileSink() = default;
  ~CWaveFileSink();
  CWaveFileSink(const CWaveFileSink&) = delete;
  CWaveFileSink& operator=(const CWaveFileSink&) = delete;

  bool Open(const std::string& path, const WAVEFORMATEX& format);
  bool IsOpen() const { return m_file != nullptr; }
  void Write(const BYTE* data, size_t bytes);
  bool Commit();

private:
  void Drop();
  std::string m_path, m_temp;
  FILE* m_file = nullptr;
  WAVEFORMATEX m_format{};
  uint64_t m_bytes = 0;
  bool m_failed = false;
};

// The frames of a wave file (any libsndfile reads) in the given format:
// channels taken as they are or the first copied to all, samples converted;
// the rate is not changed. False when the file does not open or read.
bool ReadWaveFile(const std::string& path, const WAVEFORMATEX& format, std::vector<BYTE>* out);

}  // namespace mm
