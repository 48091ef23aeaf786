// A Tempo Change ramp (Tempo Range) of 24,201 tempos, 8.00 to 250.00 BPM in
// steps of 0.01, each ten ticks after the last, run as one undoable command
// with its commit, beside building the same entries in a tempo map directly
// with one recomputation of the elapsed times at the end, in the same run.
// Reports both times and their ratio (the goal: within 2, which a
// recomputation per inserted tempo would miss by far).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "CCmdTempoChange.h"
#include "CCmdTempoChangeProps.h"
#include "CTempoMap.h"
#include "CTrkEvtSelection.h"

#include "../app/tests/SelectedNotesDoc.h"

namespace {

constexpr LONG kMinTempo = 800, kMaxTempo = 25000, kSpacing = 10;
constexpr LONG kThru = (kMaxTempo - kMinTempo) * kSpacing;

double Seconds(const std::chrono::steady_clock::time_point& t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The entries the ramp makes, and after them the tempo kept after the range.
std::vector<CTempoEntry> RampEntries() {
  std::vector<CTempoEntry> v;
  for (LONG t = kMinTempo; t <= kMaxTempo; t++) v.push_back({(t - kMinTempo) * kSpacing, (DWORD)t, 0});
  v.push_back({kThru + 1, (DWORD)kMaxTempo, 0});
  return v;
}

double BuildDirectly(CSeq* pSeq, const std::vector<CTempoEntry>& entries) {
  CTempoMap* map = CTempoMap::Create(pSeq);
  const auto t0 = std::chrono::steady_clock::now();
  map->SetCount((int)entries.size());
  for (int i = 0; i < (int)entries.size(); i++) map->SetEntry(i, entries[(size_t)i], FALSE);
  map->RecalcElapsed(0);
  const double s = Seconds(t0);
  benchmark::DoNotOptimize(map->GetEntry(map->GetCount() - 1)->nElapsed);
  CTempoMap::Destroy(map);
  return s;
}

void BM_TempoRangeRamp(benchmark::State& state) {
  CMessageBoxAnswer ok(IDOK);
  CCmdTempoChangeProps& p = CCmdTempoChangeProps::Get();
  p.m_method.m_int.m_nValue = CCmdTempoChangeProps::TempoRange;
  p.m_startTempo.m_nValue = kMinTempo;
  p.m_endTempo.m_nValue = kMaxTempo;
  p.m_step.m_nValue = 1;
  p.m_density.m_nValue = 0;
  const std::vector<CTempoEntry> want = RampEntries();
  double ramp = 0, direct = 0;
  for (auto _ : state) {
    SelectedNotesLayout l;
    l.nSelectThru = kThru;
    CSelectedNotesDoc doc(l);
    CTrkEvtSelection* sel = doc.GetSelectionHolder().GetSelection();
    CCmdTempoChangeProps::From().m_nValue = 0;
    CCmdTempoChangeProps::Thru().m_nValue = kThru;
    direct += BuildDirectly(doc.m_pSeq, want);
    auto* cmd = new CCmdTempoChange;
    const auto t0 = std::chrono::steady_clock::now();
    const BOOL done = cmd->Do(sel);
    ramp += Seconds(t0);
    if (!done) {
      delete cmd;
      state.SkipWithError("Tempo Change failed");
      break;
    }
    doc.GetUndoHistory().Add(cmd);
    const CTempoMap* map = doc.m_pSeq->GetTempoMap();
    if (map->GetCount() != (int)want.size() || map->GetEntry(map->GetCount() - 2)->nTempo != (DWORD)kMaxTempo)
      state.SkipWithError("the ramp is not the one measured against");
  }
  const double n = (double)state.iterations();
  state.counters["ramp_ms"] = ramp * 1000 / n;
  state.counters["direct_ms"] = direct * 1000 / n;
  state.counters["ratio"] = direct > 0 ? ramp / direct : 0;
}
BENCHMARK(BM_TempoRangeRamp)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
