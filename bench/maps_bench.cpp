// Time conversions through the song's maps: conversions per second against
// the number of tempo (or meter) changes. Every lookup is a bisection, so a
// map of 10,000 changes costs a few comparisons more than one of 10.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "CMeterKeyMap.h"
#include "CTempoMap.h"

namespace {

// A map of n tempo changes 50 ticks apart, tempos between 40 and 240 BPM.
// Without a song the map converts at timebase 120 and 44100 Hz.
CTempoMap* MakeTempoMap(int n) {
  CTempoMap* map = CTempoMap::Create(nullptr);
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> tempo(4000, 24000);
  for (int i = 1; i < n; i++) map->Insert(CTempoEntry{i * 50, (DWORD)tempo(rng), 0});
  return map;
}

// Times spread over the whole map, visited in a scattered order so that the
// bisection cannot ride on the cache of the previous lookup.
std::vector<LONG> Probes(LONG last, int count) {
  std::vector<LONG> v((size_t)count);
  std::mt19937 rng(7);
  std::uniform_int_distribution<LONG> d(0, last);
  for (LONG& x : v) x = d(rng);
  return v;
}

// The peer: std::upper_bound of each probe over a vector of the map's
// ticks, timed in the same iteration; x_upper_bound is the conversion's time
// over the peer's. bForward probes in ascending order, as playback does.
template <class F>
void RunConversions(benchmark::State& state, F&& convert, bool bForward = false) {
  CTempoMap* map = MakeTempoMap((int)state.range(0));
  const LONG lastTick = (LONG)state.range(0) * 50;
  std::vector<LONG> ticks = Probes(lastTick, 4096);
  if (bForward) std::sort(ticks.begin(), ticks.end());
  std::vector<LONG> inputs = convert(*map, ticks, true);
  std::vector<LONG> keys;
  for (int e = 0; e < map->GetCount(); e++) keys.push_back(map->GetEntry(e)->nTick);
  size_t i = 0;
  double oursS = 0, peerS = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(convert(*map, inputs, false)[0]);
    auto t1 = std::chrono::steady_clock::now();
    std::vector<LONG> out(ticks.size());
    for (size_t k = 0; k < ticks.size(); k++)
      out[k] = (LONG)(std::upper_bound(keys.begin(), keys.end(), ticks[k]) - keys.begin());
    benchmark::DoNotOptimize(out[0]);
    auto t2 = std::chrono::steady_clock::now();
    oursS += std::chrono::duration<double>(t1 - t0).count();
    peerS += std::chrono::duration<double>(t2 - t1).count();
    i++;
  }
  state.SetItemsProcessed((int64_t)i * (int64_t)inputs.size());
  state.counters["changes"] = (double)map->GetCount();
  state.counters["x_upper_bound"] = oursS / peerS;
  state.counters["conversions_per_s"] = (double)i * (double)inputs.size() / oursS;
  CTempoMap::Destroy(map);
}

// Each benchmark converts 4096 times per iteration; "prepare" turns the tick
// probes into the inputs of the conversion under test.
void TicksToSamples(benchmark::State& state) {
  RunConversions(state, [](const CTempoMap& m, const std::vector<LONG>& in, bool prepare) {
    if (prepare) return in;
    std::vector<LONG> out(in.size());
    for (size_t k = 0; k < in.size(); k++) out[k] = m.TicksToSamples(in[k]);
    return out;
  });
}

void TicksToSamplesForward(benchmark::State& state) {
  RunConversions(
      state,
      [](const CTempoMap& m, const std::vector<LONG>& in, bool prepare) {
        if (prepare) return in;
        std::vector<LONG> out(in.size());
        for (size_t k = 0; k < in.size(); k++) out[k] = m.TicksToSamples(in[k]);
        return out;
      },
      true);
}

void SamplesToTicks(benchmark::State& state) {
  RunConversions(state, [](const CTempoMap& m, const std::vector<LONG>& in, bool prepare) {
    std::vector<LONG> out(in.size());
    for (size_t k = 0; k < in.size(); k++) out[k] = prepare ? m.TicksToSamples(in[k]) : m.SamplesToTicks(in[k]);
    return out;
  });
}

void TicksToMsecsAndBack(benchmark::State& state) {
  RunConversions(state, [](const CTempoMap& m, const std::vector<LONG>& in, bool prepare) {
    if (prepare) return in;
    std::vector<LONG> out(in.size());
    for (size_t k = 0; k < in.size(); k++) out[k] = m.MsecsToTicks(m.TicksToMsecs(in[k]));
    return out;
  });
}

void FramesToTicks(benchmark::State& state) {
  RunConversions(state, [](const CTempoMap& m, const std::vector<LONG>& in, bool prepare) {
    std::vector<LONG> out(in.size());
    for (size_t k = 0; k < in.size(); k++)
      out[k] = prepare ? m.TicksToFrames(in[k]) : m.FramesToTicks(in[k], CTempoMap::RoundNearest);
    return out;
  });
}

void TicksToMbt(benchmark::State& state) {
  const int n = (int)state.range(0);
  CMeterKeyMap* map = CMeterKeyMap::Create(nullptr);
  for (int i = 1; i < n; i++) map->Insert(CMeterEntry{1 + i * 2, 3 + i % 5, 2 + i % 2, 0, 0, 0, 0});
  const std::vector<LONG> ticks = Probes(map->GetEntry(map->GetCount() - 1)->nTick, 4096);
  size_t iterations = 0;
  for (auto _ : state) {
    int m = 0, b = 0, t = 0, sum = 0;
    for (LONG x : ticks) {
      map->TicksToMbt(x, &m, &b, &t);
      sum += m + b + t;
    }
    benchmark::DoNotOptimize(sum);
    iterations++;
  }
  state.SetItemsProcessed((int64_t)iterations * (int64_t)ticks.size());
  CMeterKeyMap::Destroy(map);
}

}  // namespace

BENCHMARK(TicksToSamples)->RangeMultiplier(10)->Range(10, 10000);
BENCHMARK(TicksToSamplesForward)->RangeMultiplier(10)->Range(10, 10000);
BENCHMARK(SamplesToTicks)->RangeMultiplier(10)->Range(10, 10000);
BENCHMARK(TicksToMsecsAndBack)->RangeMultiplier(10)->Range(10, 10000);
BENCHMARK(FramesToTicks)->RangeMultiplier(10)->Range(10, 10000);
BENCHMARK(TicksToMbt)->RangeMultiplier(10)->Range(10, 10000);
