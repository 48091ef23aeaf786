// The delay/chorus, the parametric equaliser and the amplifier on one core,
// stereo at 44.1 kHz, beside the plain loops they are measured against: a
// two-ring fractional delay with feedback, three direct-form double biquads
// per channel, and nine float biquads with a shaper and a six-tap comb.
// "xRealtime" is the audio time processed per second of processing; the put
// benchmarks report the worst time (microseconds) of a put or preset under
// the effect's lock.
//
// Goals: Echomere at least 2000x real time and within 2x of its peer (also
// four at once, for their 2 MB of rings each); Bandmere at least 1000x and
// within 1.5x; Tubeforge at least 300x and within 1.5x.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "CBandmere.h"
#include "CEchomere.h"
#include "CTubeforge.h"
#include "EffectsBench.h"
#include "FrameworkEffectPeers.h"

namespace {

using effectsbench::Format;
using effectsbench::Noise;
using effectsbench::Realtime;

template <class Fx>
Fx* Started(Fx* fx, bool isFloat) {
  fx->AddRef();
  const WAVEFORMATEX f = Format(isFloat, 2);
  fx->SetFormat(&f);
  fx->StartStreaming();
  return fx;
}

// The chorus defaults: two modulated lines, own feedback.
void BM_EchomereStereo(benchmark::State& state) {
  const int block = (int)state.range(0), count = (int)state.range(1);
  std::vector<CEchomere*> fx;
  for (int k = 0; k < count; k++) fx.push_back(Started(new CChorus, true));
  std::vector<float> buf = Noise<float>(2 * block, 1);
  for (auto _ : state) {
    for (CEchomere* e : fx) e->Process(buf.data(), block);
    benchmark::DoNotOptimize(buf.data());
  }
  Realtime(state, block * count);
  for (CEchomere* e : fx) e->Release();
}

// Two rings with linear fractional reads and feedback, written plainly.
void BM_PlainTwoRingDelay(benchmark::State& state) {
  const int block = (int)state.range(0);
  effectpeers::CPlainTwoRingDelay peer;
  std::vector<float> buf = Noise<float>(2 * block, 1);
  for (auto _ : state) {
    peer.Process(buf.data(), block);
    benchmark::DoNotOptimize(buf.data());
  }
  Realtime(state, block);
}

// "AC Hum Removal" on 16-bit stereo.
void BM_BandmereStereo(benchmark::State& state) {
  const int block = (int)state.range(0);
  CBandmere* b = new CBandmere;
  b->put_Preset(1);
  Started(b, false);
  std::vector<short> buf = Noise<short>(2 * block, 2);
  std::vector<short> in = buf;
  for (auto _ : state) {
    buf = in;
    b->Process(buf.data(), block);
    benchmark::DoNotOptimize(buf.data());
  }
  Realtime(state, block);
  b->Release();
}

void BM_PlainDoubleBiquads(benchmark::State& state) {
  const int block = (int)state.range(0);
  effectpeers::CPlainDoubleBiquads peer;
  std::vector<short> buf = Noise<short>(2 * block, 2);
  std::vector<short> in = buf;
  for (auto _ : state) {
    buf = in;
    peer.Process(buf.data(), block);
    benchmark::DoNotOptimize(buf.data());
  }
  Realtime(state, block);
}

// "British Overdrive" with a tremolo, float stereo.
void BM_TubeforgeStereo(benchmark::State& state) {
  const int block = (int)state.range(0);
  CTubeforge* t = new CTubeforge;
  t->Apply(2);
  t->put_TremoloDepth(50);
  Started(t, true);
  std::vector<float> buf = Noise<float>(2 * block, 3);
  for (auto _ : state) {
    t->Process(buf.data(), block);
    benchmark::DoNotOptimize(buf.data());
  }
  Realtime(state, block);
  t->Release();
}

// Nine float biquads, a shaper and a six-tap comb per channel, plainly.
void BM_PlainAmpLoop(benchmark::State& state) {
  const int block = (int)state.range(0);
  effectpeers::CPlainAmpLoop peer;
  std::vector<float> buf = Noise<float>(2 * block, 3);
  for (auto _ : state) {
    peer.Process(buf.data(), block);
    benchmark::DoNotOptimize(buf.data());
  }
  Realtime(state, block);
}

// The worst time of a put or preset under the lock.
template <class Fx, class Put>
void WorstPut(benchmark::State& state, Fx* fx, Put put) {
  double worst = 0;
  int n = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    put(fx, n++);
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    worst = std::max(worst, us);
  }
  state.counters["worst_us"] = worst;
  fx->Release();
}

void BM_EchomerePresetPut(benchmark::State& state) {
  WorstPut(state, Started(new CChorus, true), [](CEchomere* e, int n) {
    if (n % 2)
      e->Apply(0);
    else
      e->put_LfoRate((float)(n % 10));
  });
}

void BM_BandmerePresetPut(benchmark::State& state) {
  WorstPut(state, Started(new CBandmere, true), [](CBandmere* b, int n) { b->Apply(n % 4); });
}

void BM_TubeforgePresetPut(benchmark::State& state) {
  WorstPut(state, Started(new CTubeforge, true), [](CTubeforge* t, int n) { t->Apply(n % 3); });
}

}  // namespace

BENCHMARK(BM_EchomereStereo)->Name("EchomereStereo")->Args({256, 1})->Args({4096, 1})->Args({12288, 1})->Args({4096, 4});
BENCHMARK(BM_PlainTwoRingDelay)->Arg(256)->Arg(4096)->Arg(12288);
BENCHMARK(BM_BandmereStereo)->Name("BandmereStereo")->Arg(256)->Arg(4096)->Arg(12288);
BENCHMARK(BM_PlainDoubleBiquads)->Arg(256)->Arg(4096)->Arg(12288);
BENCHMARK(BM_TubeforgeStereo)->Name("TubeforgeStereo")->Arg(256)->Arg(4096)->Arg(12288);
BENCHMARK(BM_PlainAmpLoop)->Arg(256)->Arg(4096)->Arg(12288);
BENCHMARK(BM_EchomerePresetPut)->Name("EchomerePresetPut")->Iterations(200);
BENCHMARK(BM_BandmerePresetPut)->Name("BandmerePresetPut")->Iterations(200);
BENCHMARK(BM_TubeforgePresetPut)->Name("TubeforgePresetPut")->Iterations(200);
