// What the effect benchmarks share: the stream formats, a noise input and
// the "xRealtime" counter (audio time processed per second of processing:
// how many such streams one core could carry).
#pragma once

#include <benchmark/benchmark.h>

#include <random>
#include <type_traits>
#include <vector>

#include "WaveFormats.h"

namespace effectsbench {

constexpr double kRate = 44100.0;

inline WAVEFORMATEX Format(bool flt, int channels) { return WaveFormat(44100, flt, channels); }

template <class T>
std::vector<T> Noise(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> d(-12000, 12000);
  std::vector<T> v(n);
  for (T& s : v) s = std::is_same_v<T, float> ? (T)(d(rng) / 32768.0) : (T)d(rng);
  return v;
}

inline void Realtime(benchmark::State& state, int frames) {
  state.counters["xRealtime"] =
      benchmark::Counter(frames / kRate * (double)state.iterations(), benchmark::Counter::kIsRate);
}

}  // namespace effectsbench
