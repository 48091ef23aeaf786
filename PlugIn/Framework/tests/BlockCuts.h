// What the effects' tests of block independence share: a stream cut three
// ways, and a block through an effect as floats or as 16-bit samples.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ITarvelinPlugIn.h"

namespace effecttest {

// A stream of frames cut a frame at a time, in one block, and in blocks of
// 1 to 301 frames in a fixed mixed order.
inline std::vector<std::vector<int>> BlockCuts(int frames) {
  std::vector<int> ones((size_t)frames, 1), mixed, whole = {frames};
  for (int left = frames, k = 0; left > 0; k++) {
    const int n = std::min(left, (k * 97) % 301 + 1);
    mixed.push_back(n);
    left -= n;
  }
  return {ones, mixed, whole};
}

// n frames of f through the effect in place: as floats, or as 16-bit
// samples of f x scale (the result then in 16-bit units).
inline bool ProcessAs(IInPlaceFilter* fx, bool isFloat, float scale, std::vector<float>& f, int n) {
  if (isFloat) return fx->Process(f.data(), n);
  std::vector<int16_t> p(f.size());
  for (size_t i = 0; i < f.size(); i++) p[i] = (int16_t)(f[i] * scale);
  const bool ok = fx->Process(p.data(), n);
  for (size_t i = 0; i < f.size(); i++) f[i] = p[i];
  return ok;
}

}  // namespace effecttest
