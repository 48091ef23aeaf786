// The equalisers and Remove Silence through their commands over a long
// stereo take (60 minutes at 44.1 kHz, 16 bits; FM_AUDIOFX_MINUTES sets
// another length), beside sox's equalizer, highpass and silence on the same
// file in the same run; and Extract Timing's steady-beat search over 2000
// pulses. Goals: each command within 2 x sox; the search under a second.
#include "AudioCommandBench.h"
#include "CCmdAudExtractTiming.h"
#include "CCmdAudGraphEq.h"
#include "CCmdAudParamEq.h"
#include "CCmdAudRemSilence.h"

#include <random>

namespace {

using audiobench::RunCommand;
using audiobench::RunSox;

// The graphic EQ with its 1 kHz band (689 to 1378 Hz) raised by 6 dB, the
// others flat: one band to compute.
CCommand* MakeOneBandEq() {
  CGraphEqProps& p = CCmdAudGraphEq::Props();
  for (int i = 0; i < CGraphEqProps::Count; i++) p.m_aGain[i].m_nValue = i == 5 ? 6 : 0;
  return new CCmdAudGraphEq;
}
// The parametric EQ as it starts: a high pass at 2 kHz of two sections.
CCommand* MakeParamEq() {
  CCmdAudParamEq::Props() = CBandmereProps();
  return new CCmdAudParamEq;
}
// Remove Silence with the engine's stock gate, in place.
CCommand* MakeRemSilence() {
  CRemSilenceProps& p = CCmdAudRemSilence::Props();
  p.TakeStock();
  p.m_bSplit.m_bValue = FALSE;
  return new CCmdAudRemSilence;
}

void BM_GraphicEqOneBand(benchmark::State& s) { RunCommand(s, MakeOneBandEq); }
void BM_SoxEqualizer(benchmark::State& s) { RunSox(s, {"equalizer", "974", "1o", "6"}); }
void BM_ParametricEq(benchmark::State& s) { RunCommand(s, MakeParamEq); }
void BM_SoxHighpass(benchmark::State& s) { RunSox(s, {"highpass", "2000", "highpass", "2000"}); }
void BM_RemoveSilence(benchmark::State& s) { RunCommand(s, MakeRemSilence); }
void BM_SoxSilence(benchmark::State& s) { RunSox(s, {"silence", "-l", "1", "0.1", "1%", "-1", "0.1", "1%"}); }

// 2000 pulses, sorted: a beat every 11025 samples with a little jitter and
// a ghost pulse after every tenth (range 0), or pulses at random distances
// that hold no steady beat (range 1), where every pair is tried in vain.
std::vector<CCmdAudExtractTiming::CPulse> Pulses(bool bSteady) {
  std::vector<CCmdAudExtractTiming::CPulse> pulses;
  std::mt19937 rng(7);
  LONG at = 0;
  for (int i = 0; pulses.size() < 2000; i++) {
    if (bSteady) {
      pulses.push_back({i * 11025 + (LONG)(rng() % 400), 20000});
      if (i % 10 == 9 && pulses.size() < 2000) pulses.push_back({i * 11025 + 5000, 4000});
    } else {
      at += 2000 + (LONG)(rng() % 20000);
      pulses.push_back({at, 20000});
    }
  }
  CCmdAudExtractTiming::SortPulses(pulses);
  return pulses;
}

void BM_SteadyBeatSearch(benchmark::State& state) {
  const std::vector<CCmdAudExtractTiming::CPulse> pulses = Pulses(state.range(0) == 0);
  size_t left = 0;
  BOOL found = FALSE;
  for (auto _ : state) {
    std::vector<CCmdAudExtractTiming::CPulse> p = pulses;
    found = CCmdAudExtractTiming::FindSteadyBeat(p);
    benchmark::DoNotOptimize(found);
    left = p.size();
  }
  state.counters["pulses"] = (double)pulses.size();
  state.counters["found"] = found;
  state.counters["on_the_beat"] = found ? (double)left : 0;
}

[[maybe_unused]] const bool g_registered = [] {
  const std::pair<const char*, void (*)(benchmark::State&)> runs[] = {
      {"BM_GraphicEqOneBand", BM_GraphicEqOneBand}, {"BM_SoxEqualizer", BM_SoxEqualizer},
      {"BM_ParametricEq", BM_ParametricEq},         {"BM_SoxHighpass", BM_SoxHighpass},
      {"BM_RemoveSilence", BM_RemoveSilence},       {"BM_SoxSilence", BM_SoxSilence},
  };
  for (const auto& r : runs)
    benchmark::RegisterBenchmark(r.first, r.second)->Arg(16)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_SteadyBeatSearch", BM_SteadyBeatSearch)
      ->Arg(0)
      ->Arg(1)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
