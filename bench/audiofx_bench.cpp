// The offline audio commands over a long stereo take (60 minutes at 44.1 kHz;
// FM_AUDIOFX_MINUTES sets another length), at 16 and 24 bits: Normalize,
// Reverse, 3dB Louder and a linear fade through the commands (Do with its
// undo snapshot), and beside them, in the same run, sox's norm, reverse,
// gain 3 and fade on the same file. Each reports wall time, the real-time
// factor, the bytes it wrote and the process's peak resident size; the
// commands also the time of their Undo and Redo. Goals: each command within
// 2 x sox; Undo and Redo under 10 ms at any length; memory flat in the length.
#include "AudioCommandBench.h"
#include "CCmdAudFade.h"
#include "CCmdAudLouder.h"
#include "CCmdAudNormalize.h"
#include "CCmdAudReverse.h"

namespace {

using audiobench::Minutes;
using audiobench::RunCommand;
using audiobench::RunSox;

CCommand* MakeFade() {
  auto* c = new CCmdAudFade;
  c->m_list = {{1, 0, 10000, 10000}, {0, 0, 0, 0}};  // a linear fade in over each event
  return c;
}

void BM_Normalize(benchmark::State& s) { RunCommand(s, [] { return new CCmdAudNormalize; }); }
void BM_Reverse(benchmark::State& s) { RunCommand(s, [] { return new CCmdAudReverse; }); }
void BM_Louder(benchmark::State& s) { RunCommand(s, [] { return new CCmdAudLouder; }); }
void BM_LinearFade(benchmark::State& s) { RunCommand(s, MakeFade); }
void BM_SoxNorm(benchmark::State& s) { RunSox(s, {"norm"}); }
void BM_SoxReverse(benchmark::State& s) { RunSox(s, {"reverse"}); }
void BM_SoxGain3(benchmark::State& s) { RunSox(s, {"gain", "3"}); }
void BM_SoxFade(benchmark::State& s) { RunSox(s, {"fade", "t", std::to_string(Minutes() * 60)}); }

// Every run at 16 bits, then every run at 24: each sample size's song is
// made when its first run starts and the runs of one size follow each other.
void Register(int nBits) {
  const std::pair<const char*, void (*)(benchmark::State&)> runs[] = {
      {"BM_Normalize", BM_Normalize}, {"BM_SoxNorm", BM_SoxNorm},   {"BM_Reverse", BM_Reverse},
      {"BM_SoxReverse", BM_SoxReverse}, {"BM_Louder", BM_Louder},   {"BM_SoxGain3", BM_SoxGain3},
      {"BM_LinearFade", BM_LinearFade}, {"BM_SoxFade", BM_SoxFade},
  };
  for (const auto& r : runs)
    benchmark::RegisterBenchmark(r.first, r.second)
        ->Arg(nBits)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

[[maybe_unused]] const bool g_registered = (Register(16), Register(24), true);

}  // namespace
