// 16-bit mono clips of given samples, each in a wave file of its own, for
// the engine's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CRegion.h"
#include "WaveTestSupport.h"

namespace cliptest {

// A new clip (the caller owns it) over a 44.1 kHz (or rate) file written at path.
inline CAudEvent* NewMonoClip(CAudDocument* doc, const std::string& path, const std::vector<int>& v,
                              DWORD rate = 44100) {
  using namespace wavetest;
  std::string data;
  data.reserve(v.size() * 2);
  for (int x : v) data += std::string{(char)x, (char)(x >> 8)};
  fmtest::WriteFile(path, Riff(Chunk("fmt ", FormatBytes(WAVE_FORMAT_PCM, 1, rate, 16)) + Chunk("data", data)));
  CAudEvent* e = CAudEvent::Create();
  CRegion r;
  EXPECT_TRUE(r.Init(doc, path.c_str()));
  EXPECT_TRUE(e->GetImp()->PasteRegion(r, 0));
  return e;
}

inline std::vector<int> Samples16(const CAudEvent* c) {
  std::vector<SHORT> s((size_t)c->GetDuration());
  EXPECT_TRUE(c->GetWaveData(0, c->GetDuration(), s.data()));
  return std::vector<int>(s.begin(), s.end());
}

}  // namespace cliptest
