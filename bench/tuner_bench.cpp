// The tuner's analysis of one 2048-byte buffer (averaging, window, FFT,
// power spectrum, peak search and vote) beside a plain radix-2 complex FFT
// of the same 1024 samples, timed in the same iterations: x_fft is the
// analysis' time over the plain transform's and stays within 3.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <vector>

#include "TunerCapture.h"

namespace {

// The textbook iterative transform: bit reversal, then log2(n) passes of
// butterflies with the twiddle stepped by multiplication.
void PlainFft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> wm = std::polar(1.0, -2 * M_PI / (double)len);
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w = 1;
      for (size_t j = 0; j < len / 2; ++j) {
        const std::complex<double> u = a[i + j], v = a[i + j + len / 2] * w;
        a[i + j] = u + v;
        a[i + j + len / 2] = u - v;
        w *= wm;
      }
    }
  }
}

void AnalysisBesidePlainFft(benchmark::State& state) {
  std::vector<BYTE> buffer(kTunerBufferBytes);
  for (size_t i = 0; i < buffer.size(); ++i)
    buffer[i] = (BYTE)std::lround(128 + 60 * std::sin(2 * M_PI * 440 * (double)i / 11025) +
                                  20 * std::sin(2 * M_PI * 880 * (double)i / 11025));
  std::vector<std::complex<double>> samples(kTunerFftSize);
  for (int i = 0; i < kTunerFftSize; ++i) samples[(size_t)i] = (buffer[2 * (size_t)i] - 128.0) * 256.0;
  TunerResetProcessState();
  double oursS = 0, peerS = 0;
  int64_t n = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(TunerAnalyzeBuffer(buffer.data()));
    auto t1 = std::chrono::steady_clock::now();
    std::vector<std::complex<double>> a = samples;
    PlainFft(a);
    benchmark::DoNotOptimize(a[81]);
    auto t2 = std::chrono::steady_clock::now();
    oursS += std::chrono::duration<double>(t1 - t0).count();
    peerS += std::chrono::duration<double>(t2 - t1).count();
    ++n;
  }
  const double ratio = oursS / peerS;
  state.SetItemsProcessed(n);
  state.counters["x_fft"] = ratio;
  state.counters["analyses_per_s"] = (double)n / oursS;
  if (ratio > 3.0) state.SkipWithError("the analysis takes more than three plain transforms");
}

}  // namespace

BENCHMARK(AnalysisBesidePlainFft)->MinTime(0.3);
