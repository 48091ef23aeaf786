// The delay effect against a plain ring-buffer delay with feedback, for
// stereo 44.1 kHz (two mono instances, as a host runs a mono effect on
// stereo) on one core. The "xRealtime" counter is the audio time processed
// per second of processing: how many such streams one core could carry.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "CDelay.h"

namespace {

constexpr double kRate = 44100.0;

WAVEFORMATEX Mono(bool flt) {
  WAVEFORMATEX f{};
  f.wFormatTag = flt ? 3 : 1;
  f.nChannels = 1;
  f.nSamplesPerSec = 44100;
  f.wBitsPerSample = flt ? 32 : 16;
  f.nBlockAlign = flt ? 4 : 2;
  f.nAvgBytesPerSec = f.nBlockAlign * 44100;
  return f;
}

template <class T>
std::vector<T> Noise(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> d(-12000, 12000);
  std::vector<T> v(n);
  for (T& s : v) s = std::is_same_v<T, float> ? (T)(d(rng) / 32768.0) : (T)d(rng);
  return v;
}

void Realtime(benchmark::State& state, int block) {
  state.counters["xRealtime"] = benchmark::Counter(block / kRate * (double)state.iterations(), benchmark::Counter::kIsRate);
}

template <class T>
void BM_Delay(benchmark::State& state) {
  const int block = (int)state.range(0);
  const bool flt = std::is_same_v<T, float>;
  CDelay* ch[2] = {new CDelay(CDelay::kEcho), new CDelay(CDelay::kEcho)};
  std::vector<T> buf[2] = {Noise<T>(block, 1), Noise<T>(block, 2)};
  for (CDelay* d : ch) {
    d->AddRef();
    WAVEFORMATEX f = Mono(flt);
    d->SetFormat(&f);
    d->put_DelayTime(250.0);
    d->StartStreaming();
  }
  for (auto _ : state) {
    for (int c = 0; c < 2; c++) ch[c]->Process(buf[c].data(), block);
    benchmark::DoNotOptimize(buf[0].data());
    benchmark::DoNotOptimize(buf[1].data());
  }
  Realtime(state, block);
  for (CDelay* d : ch) d->Release();
}

// The same echo as the plainest code does it: one float ring per channel,
// y = x + wet * delayed, line = x + feedback * delayed.
void BM_PlainRingDelay(benchmark::State& state) {
  const int block = (int)state.range(0);
  const int D = 11025, len = 16384, mask = len - 1;
  std::vector<float> ring[2] = {std::vector<float>(len), std::vector<float>(len)};
  std::vector<float> buf[2] = {Noise<float>(block, 1), Noise<float>(block, 2)};
  int w[2] = {0, 0};
  const float wet = 0.5f, fb = 0.5f, dry = 1.0f;
  for (auto _ : state) {
    for (int c = 0; c < 2; c++) {
      float* r = ring[c].data();
      float* x = buf[c].data();
      int p = w[c];
      for (int i = 0; i < block; i++) {
        const float delayed = r[(p - D) & mask];
        r[p] = x[i] + fb * delayed;
        x[i] = dry * x[i] + wet * delayed;
        p = (p + 1) & mask;
      }
      w[c] = p;
    }
    benchmark::DoNotOptimize(buf[0].data());
    benchmark::DoNotOptimize(buf[1].data());
  }
  Realtime(state, block);
}

// The chorus: the modulated path with its LFO and interpolation.
void BM_Chorus16(benchmark::State& state) {
  const int block = (int)state.range(0);
  CDelay* ch[2] = {new CDelay(CDelay::kChorus), new CDelay(CDelay::kChorus)};
  std::vector<short> buf[2] = {Noise<short>(block, 1), Noise<short>(block, 2)};
  for (CDelay* d : ch) {
    d->AddRef();
    WAVEFORMATEX f = Mono(false);
    d->SetFormat(&f);
    d->StartStreaming();
  }
  for (auto _ : state) {
    for (int c = 0; c < 2; c++) ch[c]->Process(buf[c].data(), block);
    benchmark::DoNotOptimize(buf[0].data());
  }
  Realtime(state, block);
  for (CDelay* d : ch) d->Release();
}

BENCHMARK(BM_Delay<short>)->Name("Delay16")->Arg(256)->Arg(4096)->Arg(12288);
BENCHMARK(BM_Delay<float>)->Name("DelayFloat")->Arg(256)->Arg(4096)->Arg(12288);
BENCHMARK(BM_PlainRingDelay)->Arg(256)->Arg(4096)->Arg(12288);
BENCHMARK(BM_Chorus16)->Arg(256)->Arg(4096)->Arg(12288);

}  // namespace
