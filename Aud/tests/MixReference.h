// The integer mix written out from its definition, for the tests of the
// summing routine and the mixer.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace mixref {

// The sum written out from its definition, in double precision where the
// gains are fractions: G[g] and a_k are exact binary fractions, so floor()
// of the products is exact.
inline double RefGain(int g) {
  if (g == 0) return 0.0;
  if (g <= 14) return (g + 1) / 32768.0;
  return (8 + (g + 1) % 8) * std::ldexp(1.0, (g + 1) / 8 - 16);
}

inline double RefPan(int k) { return k == 0 ? 0.0 : (9 + (k - 1) % 8) * std::ldexp(1.0, (k - 1) / 8 - 11); }

struct Voice {
  int gain, pan;
  std::vector<int16_t> x;
};

inline int32_t Store16(int64_t v, bool clip) {
  if (clip) return (int32_t)std::min<int64_t>(32767, std::max<int64_t>(-32768, v));
  return (int16_t)(uint16_t)(v & 0xFFFF);
}

// Mono: one 16-bit value per sample; stereo: the frame word.
inline std::vector<uint32_t> Reference(const std::vector<Voice>& voices, int n, bool stereo, bool clip) {
  std::vector<uint32_t> out(n);
  for (int k = 0; k < n; ++k) {
    int64_t l = 0, r = 0;
    for (const Voice& v : voices) {
      int64_t t = (int64_t)std::floor(v.x[k] * RefGain(v.gain));
      if (!stereo) {
        l += t;
        continue;
      }
      int idx = v.pan == 127 ? 128 : v.pan;
      if (idx <= 64) {
        l += t;
        r += (int64_t)std::floor(t * RefPan(idx));
      } else {
        r += t;
        l += (int64_t)std::floor(t * RefPan(128 - idx));
      }
    }
    EXPECT_TRUE(l >= INT32_MIN && l <= INT32_MAX && r >= INT32_MIN && r <= INT32_MAX);   // 32-bit sums
    uint32_t lo = (uint16_t)Store16(l, clip), hi = (uint16_t)Store16(r, clip);
    out[k] = stereo ? lo | hi << 16 : lo;
  }
  return out;
}

// The gain index a real-time mix gives a voice of velocity vel (0..32767)
// on a track of volume vol (0..127).
inline int RefGainIndex(int64_t vel, int64_t vol) {
  int64_t r = std::min<int64_t>(vel * vol / 127, 32767);
  return (int)(r * 127 / 32767);
}

}  // namespace mixref
