// Wave files written byte by byte by the tests: a RIFF WAVE form with a
// format record and a data chunk, each part replaceable, so that a test can
// make a good file, a damaged one or one that only claims a size.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

namespace wavetest {

struct WaveShape {
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t rate = 44100;
  uint16_t bits = 16;
  uint32_t frames = 441;
  bool dataChunk = true;
  // The size the data chunk claims (none: what it holds); the samples
  // written are at most `frames` frames.
  int64_t claimedDataSize = -1;
  // Cuts the file after so many bytes (none: whole).
  int64_t truncateAt = -1;
};

inline void Put16(std::string& s, uint32_t v) { s.push_back((char)(v & 0xFF)), s.push_back((char)((v >> 8) & 0xFF)); }
inline void Put32(std::string& s, uint32_t v) { Put16(s, v & 0xFFFF), Put16(s, v >> 16); }

inline std::string WaveBytes(const WaveShape& w) {
  const uint32_t block = (uint32_t)std::max(1, w.bits * w.channels / 8);
  std::string fmt;
  Put16(fmt, w.tag);
  Put16(fmt, w.channels);
  Put32(fmt, w.rate);
  Put32(fmt, w.rate * block);
  Put16(fmt, (uint16_t)block);
  Put16(fmt, w.bits);
  Put16(fmt, 0);  // no extra format bytes
  std::string body = "WAVE";
  body += "fmt ";
  Put32(body, (uint32_t)fmt.size());
  body += fmt;
  if (w.dataChunk) {
    std::string data((size_t)w.frames * block, '\0');
    for (size_t i = 0; i < data.size(); i++) data[i] = (char)((i * 37) & 0x7F);
    body += "data";
    Put32(body, w.claimedDataSize >= 0 ? (uint32_t)w.claimedDataSize : (uint32_t)data.size());
    body += data;
  }
  std::string out = "RIFF";
  // A claimed data size claims a form as large.
  const uint64_t claimed = w.claimedDataSize >= 0 ? body.size() - w.frames * block + (uint64_t)w.claimedDataSize : body.size();
  Put32(out, (uint32_t)std::min<uint64_t>(claimed, 0xFFFFFFFFu));
  out += body;
  if (w.truncateAt >= 0 && (size_t)w.truncateAt < out.size()) out.resize((size_t)w.truncateAt);
  return out;
}

inline std::string WriteWave(const std::string& path, const WaveShape& w) {
  std::ofstream(path, std::ios::binary) << WaveBytes(w);
  return path;
}

}  // namespace wavetest
