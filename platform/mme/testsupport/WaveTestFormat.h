// The PCM format of the wave-device tests: integer samples, packed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mme/MmWave.h"

namespace fmtest {

inline WAVEFORMATEX PcmFormat(DWORD rate, WORD channels, WORD bits) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = bits;
  f.nBlockAlign = (WORD)(channels * bits / 8);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  return f;
}

// The bytes of a RIFF wave file of 16-bit mono PCM holding the samples.
inline std::string MonoPcm16WaveFile(DWORD rate, const std::vector<int16_t>& samples) {
  const uint32_t n = (uint32_t)samples.size() * 2;
  std::string w = "RIFF";
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; i++) w.push_back((char)(v >> (8 * i))); };
  auto u16 = [&](uint16_t v) { w.push_back((char)v); w.push_back((char)(v >> 8)); };
  u32(36 + n);
  w += "WAVEfmt ";
  u32(16);
  u16(1);   // PCM
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  w += "data";
  u32(n);
  for (int16_t s : samples) u16((uint16_t)s);
  return w;
}

}  // namespace fmtest
