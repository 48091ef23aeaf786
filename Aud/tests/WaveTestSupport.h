// Wave files for the tests, built byte by byte, and file helpers.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

#include "TestEnv.h"
#include "mme/MmReg.h"

namespace wavetest {

// The low byte goes first whatever the host's own byte order, as RIFF wants its numbers:
// 0x01020304 appends 04 03 02 01.
inline void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; i++) s += (char)(v >> (8 * i));
}
inline uint32_t Get32(const std::string& s, size_t at) {
  uint32_t v = 0;
  // The cast through unsigned char keeps a byte of 0x80 or more from being sign-extended over the
  // higher bits. The caller makes sure that at + 3 lies within the string.
  for (int i = 0; i < 4; i++) v |= (uint32_t)(unsigned char)s[at + i] << (8 * i);
  return v;
}
inline std::string Chunk(const char* id, const std::string& body) {
  std::string s(id, 4);
  Put32(s, (uint32_t)body.size());
  s += body;
  // RIFF chunks start at even offsets, so an odd body gets a pad byte which the size does not
  // count: a body of 3 bytes makes a chunk of 4 + 4 + 3 + 1 = 12.
  if (body.size() & 1) s += '\0';
  return s;
}
inline std::string FormatBytes(WORD tag, WORD channels, DWORD rate, WORD bits, size_t size = 16) {
  WAVEFORMATEX wf{tag, channels, rate, rate * channels * ((bits + 7) / 8u), (WORD)(channels * ((bits + 7) / 8u)), bits, 0};
  std::string s(reinterpret_cast<const char*>(&wf), 18);
  // The structure's 18 bytes are cut to the 16 of a plain PCM format, or filled up with zeros when
  // a test wants a longer one.
  s.resize(size, '\0');
  return s;
}
inline std::string Riff(const std::string& chunks) {
  std::string s = "RIFF";
  // The size covers "WAVE" and the chunks, but not the 8 bytes of "RIFF" and the size itself.
  Put32(s, (uint32_t)(4 + chunks.size()));
  return s + "WAVE" + chunks;
}
inline WAVEFORMATEX Pcm(WORD channels, DWORD rate, WORD bits) {
  WORD align = (WORD)(channels * ((bits + 7) / 8u));
  return WAVEFORMATEX{WAVE_FORMAT_PCM, channels, rate, rate * align, align, bits, 0};
}
// A mono 44.1 kHz PCM wave file of the given samples (16 or 24 bits).
inline std::string MonoWave(const std::string& path, const std::vector<int>& samples, WORD bits = 16) {
  std::string data;
  for (int v : samples)
    for (int b = 0; b < bits / 8; b++) data += (char)(v >> (8 * b));
  fmtest::WriteFile(path, Riff(Chunk("fmt ", FormatBytes(WAVE_FORMAT_PCM, 1, 44100, bits)) + Chunk("data", data)));
  return path;
}
// A command's exit status and standard output.
inline int RunCommand(const std::string& cmd, std::string* out = nullptr) {
  std::string file = fmtest::MakeTempDir("run") + "/out";
  int rc = system((cmd + " >" + file + " 2>&1").c_str());
  if (out) *out = fmtest::ReadFile(file);
  return rc;
}
inline bool HaveTool(const char* name) { return fmtest::HaveProgram(name); }

// The files of a folder whose names begin with the prefix.
inline int CountFiles(const std::string& dir, const char* prefix) {
  int n = 0;
  // A folder that cannot be opened counts as 0 files.
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) n += std::strncmp(e->d_name, prefix, std::strlen(prefix)) == 0 ? 1 : 0;
    closedir(d);
  }
  return n;
}

}  // namespace wavetest
