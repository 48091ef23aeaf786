// The reverbs and the equaliser on one core at 44.1 kHz, beside the plain
// loops they are measured against: a Schroeder/Freeverb-style reverb (8
// combs and 4 all-passes per channel) and a cascade of Q16 biquads written
// out here. "xRealtime" is the audio time processed per second of
// processing. The rebuild benchmarks report the worst time (microseconds)
// of a preset put, which rebuilds every line under the effect's lock while
// the stream waits.
//
// Goals: Hallmere at least 1000x real time and not slower than the plain
// reverb; Twinband at least 2000x and within 1.5x of the plain biquads.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "CHallmere.h"
#include "CReverbEffect.h"
#include "CTwinband.h"
#include "EffectsBench.h"

namespace {

// The reverb's implementation choice lives in the settings folder: the
// benchmark gets one of its own, so that it never writes the user's.
struct OwnSettings {
  OwnSettings() {
    char tmpl[] = "/tmp/fm-bench-XXXXXX";
    if (const char* d = mkdtemp(tmpl)) {
      dir = d;
      setenv("FRETMORA_CONFIG_DIR", d, 1);
    }
  }
  std::string dir;
};
const OwnSettings& Settings() {
  static OwnSettings s;
  return s;
}

using effectsbench::Format;
using effectsbench::Noise;
using effectsbench::Realtime;

// Hallmere on a stereo float stream, dense reflections and a low-pass.
void BM_HallmereStereo(benchmark::State& state) {
  const int block = (int)state.range(0);
  CHallmere* h = new CHallmere;
  h->AddRef();
  const WAVEFORMATEX f = Format(true, 2);
  h->SetFormat(&f);
  h->put_Preset(4);   // "Symphonic"
  h->StartStreaming();
  std::vector<float> buf = Noise<float>(2 * block, 1);
  for (auto _ : state) {
    h->Process(buf.data(), block);
    benchmark::DoNotOptimize(buf.data());
  }
  Realtime(state, block);
  h->Release();
}

// The reverb on a stereo 16-bit stream as a host runs it: two mono
// instances, float path or integer path.
void BM_Reverb(benchmark::State& state, bool integer) {
  Settings();
  const std::string ini = Settings().dir + "/QOVEX.INI";
  if (FILE* fp = fopen(ini.c_str(), "w")) {
    fprintf(fp, "[Reverb]\nFloatingPoint=%d\n", integer ? 0 : 1);
    fclose(fp);
  }
  const int block = (int)state.range(0);
  CReverbEffect* ch[2] = {new CReverbEffect, new CReverbEffect};
  std::vector<short> buf[2] = {Noise<short>(block, 1), Noise<short>(block, 2)};
  for (CReverbEffect* r : ch) {
    r->AddRef();
    const WAVEFORMATEX f = Format(false, 1);
    r->SetFormat(&f);
    r->put_RoomType(4);
    r->StartStreaming();
  }
  if (ch[0]->RunsIntegerPath() != integer) state.SkipWithError("the settings folder did not give the path asked for");
  for (auto _ : state) {
    for (int c = 0; c < 2; c++) ch[c]->Process(buf[c].data(), block);
    benchmark::DoNotOptimize(buf[0].data());
    benchmark::DoNotOptimize(buf[1].data());
  }
  Realtime(state, block);
  for (CReverbEffect* r : ch) r->Release();
}
void BM_ReverbFloat(benchmark::State& state) { BM_Reverb(state, false); }
void BM_ReverbInteger(benchmark::State& state) { BM_Reverb(state, true); }

// The plainest stereo reverb: per channel 8 damped combs in parallel and 4
// all-passes in series, one sample at a time.
void BM_PlainSchroederReverb(benchmark::State& state) {
  const int block = (int)state.range(0);
  const int combLen[8] = {1557, 1617, 1491, 1422, 1277, 1356, 1188, 1116};
  const int apLen[4] = {556, 441, 341, 225};
  struct Channel {
    std::vector<float> comb[8], ap[4];
    int ci[8] = {}, ai[4] = {};
    float store[8] = {};
  } chan[2];
  for (Channel& c : chan) {
    for (int k = 0; k < 8; k++) c.comb[k].assign(combLen[k], 0.0f);
    for (int k = 0; k < 4; k++) c.ap[k].assign(apLen[k], 0.0f);
  }
  std::vector<float> buf = Noise<float>(2 * block, 1);
  const float feedback = 0.84f, damp = 0.2f, wet = 0.3f, dry = 0.7f;
  for (auto _ : state) {
    for (int ch = 0; ch < 2; ch++) {
      Channel& c = chan[ch];
      for (int i = 0; i < block; i++) {
        const float x = buf[2 * i + ch];
        float out = 0;
        for (int k = 0; k < 8; k++) {
          float& cell = c.comb[k][c.ci[k]];
          const float y = cell;
          c.store[k] = y * (1 - damp) + c.store[k] * damp;
          cell = x + c.store[k] * feedback;
          if (++c.ci[k] == combLen[k]) c.ci[k] = 0;
          out += y;
        }
        for (int k = 0; k < 4; k++) {
          float& cell = c.ap[k][c.ai[k]];
          const float b = cell;
          cell = out + b * 0.5f;
          out = b - out;
          if (++c.ai[k] == apLen[k]) c.ai[k] = 0;
        }
        buf[2 * i + ch] = x * dry + out * wet;
      }
    }
    benchmark::DoNotOptimize(buf.data());
  }
  Realtime(state, block);
}

// The equaliser at its most: two band-passes, four sections, 16-bit mono.
void BM_Twinband(benchmark::State& state) {
  const int block = (int)state.range(0);
  CTwinband* t = new CTwinband;
  t->AddRef();
  t->put_Type1(2);
  t->put_Type2(3);
  t->put_LoFreq2(4000);
  t->put_HiFreq2(6000);
  t->put_Gain1(6);
  t->StartStreaming();
  std::vector<short> buf = Noise<short>(block, 3);
  for (auto _ : state) {
    t->Process(buf.data(), block);
    benchmark::DoNotOptimize(buf.data());
  }
  Realtime(state, block);
  t->Release();
}

// Four Q16 biquads in direct form II over 16-bit samples, written plainly.
void BM_PlainQ16Biquads(benchmark::State& state) {
  const int block = (int)state.range(0);
  struct Biquad {
    int32_t a1, a2, b1, b2, g, w1 = 0, w2 = 0;
  } q[4] = {{120000, -60000, 0, -65536, 3000}, {110000, -58000, 0, -65536, 3000},
            {100000, -50000, -90000, 65536, 60000}, {95000, -48000, -90000, 65536, 60000}};
  // The coefficients come at run time, as a real filter's do: folded as
  // constants, the multiplications by 0 and by 1.0 would vanish.
  benchmark::DoNotOptimize(q);
  std::vector<short> buf = Noise<short>(block, 3);
  for (auto _ : state) {
    for (int i = 0; i < block; i++) {
      int32_t acc = buf[i];
      for (Biquad& s : q) {
        const int32_t w = acc + (int32_t)(((int64_t)s.a1 * s.w1) >> 16) + (int32_t)(((int64_t)s.a2 * s.w2) >> 16);
        const int32_t y = w + (int32_t)(((int64_t)s.b1 * s.w1) >> 16) + (int32_t)(((int64_t)s.b2 * s.w2) >> 16);
        s.w2 = s.w1;
        s.w1 = w;
        acc = (int32_t)(((int64_t)y * s.g) >> 16);
      }
      buf[i] = (short)(acc > 32767 ? 32767 : acc < -32768 ? -32768 : acc);
    }
    benchmark::DoNotOptimize(buf.data());
  }
  Realtime(state, block);
}

// The worst time of a put that rebuilds everything under the lock.
template <class Fx, class Put>
void WorstRebuild(benchmark::State& state, Fx* fx, Put put) {
  double worst = 0;
  int n = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    put(fx, n++ % 8);
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    worst = std::max(worst, us);
  }
  state.counters["worst_us"] = worst;
}

void BM_HallmerePresetPut(benchmark::State& state) {
  CHallmere* h = new CHallmere;
  h->AddRef();
  const WAVEFORMATEX f = Format(true, 2);
  h->SetFormat(&f);
  WorstRebuild(state, h, [](CHallmere* x, int p) { x->put_Preset(p); });
  h->Release();
}

void BM_ReverbRoomTypePut(benchmark::State& state) {
  Settings();
  CReverbEffect* r = new CReverbEffect;
  r->AddRef();
  WorstRebuild(state, r, [](CReverbEffect* x, int p) { x->put_RoomType(p); });
  r->Release();
}

}  // namespace

BENCHMARK(BM_HallmereStereo)->Name("HallmereStereo")->Arg(256)->Arg(4096)->Arg(12288);
BENCHMARK(BM_PlainSchroederReverb)->Arg(256)->Arg(4096)->Arg(12288);
BENCHMARK(BM_ReverbFloat)->Name("ReverbFloat")->Arg(256)->Arg(4096)->Arg(12288);
BENCHMARK(BM_ReverbInteger)->Name("ReverbInteger")->Arg(256)->Arg(4096)->Arg(12288);
BENCHMARK(BM_Twinband)->Name("Twinband")->Arg(256)->Arg(4096)->Arg(12288);
BENCHMARK(BM_PlainQ16Biquads)->Arg(256)->Arg(4096)->Arg(12288);
BENCHMARK(BM_HallmerePresetPut)->Name("HallmerePresetPut")->Iterations(200);
BENCHMARK(BM_ReverbRoomTypePut)->Name("ReverbRoomTypePut")->Iterations(200);
