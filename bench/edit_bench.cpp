// Quantize, Transpose and Slide of 1,000,000 selected notes in 100 clips on
// 16 tracks, each as one undoable command with its commit, against a plain
// loop that changes the same fields in a copy of the records and sorts the
// copy with std::sort, in the same run. Reports the command's time, the
// loop's and their ratio (the goal: within 3), and what an Undo and a Redo
// cost for 1,000,000 events beside 1,000 (the goal: about the same, since
// they exchange clips and never copy events).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "CCmdQuantize.h"
#include "CCmdSlide.h"
#include "CCmdTranspose.h"
#include "CEvent.h"
#include "CTrkEvtSelection.h"

#include "CommandBench.h"

namespace {

constexpr int kTracks = 16;
constexpr int kClips = 100;

SelectedNotesLayout Layout(int nEvents) {
  SelectedNotesLayout l;
  l.nTracks = kTracks;
  l.nClipEvents = nEvents / kClips;
  l.nEvents = nEvents;
  l.nNoteSpacing = 7;
  l.wDuration = 5;
  l.nSelectThru = 0xFFFFFF;
  return l;
}

// The records of every clip, with absolute times.
std::vector<CEvent> CopyRecords(CSelectedNotesDoc& doc) {
  std::vector<CEvent> out;
  CTrkEvtSelection* sel = doc.GetSelectionHolder().GetSelection();
  for (int i = 0; i < sel->GetStreamCount(); i++) {
    CStream* c = sel->GetStreamAt(i);
    for (int k = 0; k < c->GetEventCount(); k++) out.push_back(c->GetEventAt(k));
  }
  return out;
}

// The loop beside a command: the fields it changes, then a sort by time.
double PlainLoop(std::vector<CEvent> records, const std::function<void(CEvent&)>& fnEdit) {
  const auto t0 = std::chrono::steady_clock::now();
  for (CEvent& e : records) fnEdit(e);
  std::sort(records.begin(), records.end(), [](const CEvent& a, const CEvent& b) { return a.GetTime() < b.GetTime(); });
  const double s = Seconds(t0);
  benchmark::DoNotOptimize(records.data());
  return s;
}

void Report(benchmark::State& state, double cmd, double loop) {
  const double n = (double)state.iterations();
  state.counters["command_ms"] = cmd * 1000 / n;
  state.counters["loop_ms"] = loop * 1000 / n;
  state.counters["ratio"] = cmd / loop;
}

void BM_Quantize(benchmark::State& state) {
  CMessageBoxAnswer ok(IDOK);
  CQuantizeProps& p = CCmdQuantize::Props();
  p.m_resolution.m_nValue = 30;
  double cmd = 0, loop = 0;
  for (auto _ : state) {
    CSelectedNotesDoc doc(Layout(1000000));
    const std::vector<CEvent> records = CopyRecords(doc);
    loop += PlainLoop(records, [](CEvent& e) {
      LONG t = (LONG)e.GetTime(), next = 0;
      CCmdQuantize::QuantizeToGrid(nullptr, &t, 30, 100, 50, 100, 0, &next);
      e.SetTime((DWORD)t);
      e.SetNoteDuration((WORD)std::max<LONG>(next - t, 1));
    });
    const double s = RunCommand(doc, new CCmdQuantize);
    if (s < 0) state.SkipWithError("Quantize failed");
    cmd += s;
  }
  Report(state, cmd, loop);
}
BENCHMARK(BM_Quantize)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_Transpose(benchmark::State& state) {
  CMessageBoxAnswer ok(IDOK);
  double cmd = 0, loop = 0;
  for (auto _ : state) {
    CSelectedNotesDoc doc(Layout(1000000));
    loop += PlainLoop(CopyRecords(doc), [](CEvent& e) { e.SetKey(CCmdTranspose::FoldKey(e.GetKey() + 2)); });
    auto* t = new CCmdTranspose;
    t->m_amount.m_nValue = 2;
    const double s = RunCommand(doc, t);
    if (s < 0) state.SkipWithError("Transpose failed");
    cmd += s;
  }
  Report(state, cmd, loop);
}
BENCHMARK(BM_Transpose)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_Slide(benchmark::State& state) {
  CMessageBoxAnswer ok(IDOK);
  double cmd = 0, loop = 0;
  for (auto _ : state) {
    CSelectedNotesDoc doc(Layout(1000000));
    loop += PlainLoop(CopyRecords(doc), [](CEvent& e) { e.SetTime(e.GetTime() + 5); });
    auto* s = new CCmdSlide;
    s->m_amount.m_nValue = 5;
    s->m_units.m_int.m_nValue = CCmdSlideProps::Ticks;
    const double t = RunCommand(doc, s);
    if (t < 0) state.SkipWithError("Slide failed");
    cmd += t;
  }
  Report(state, cmd, loop);
}
BENCHMARK(BM_Slide)->Iterations(2)->Unit(benchmark::kMillisecond);

// Undo and Redo of a Transpose: the same work for a thousand events as for
// a million (clips are exchanged, events never copied).
void BM_UndoRedo(benchmark::State& state) {
  CMessageBoxAnswer ok(IDOK);
  double small = 0, large = 0;
  for (auto _ : state) {
    for (int n : {1000, 1000000}) {
      CSelectedNotesDoc doc(Layout(n));
      auto* t = new CCmdTranspose;
      t->m_amount.m_nValue = 2;
      if (RunCommand(doc, t) < 0) state.SkipWithError("Transpose failed");
      const auto t0 = std::chrono::steady_clock::now();
      for (int i = 0; i < 10; i++) {
        doc.GetUndoHistory().Undo();
        doc.GetUndoHistory().Redo();
      }
      (n == 1000 ? small : large) += Seconds(t0) / 10;
    }
  }
  state.counters["undo_redo_1k_us"] = small * 1e6 / (double)state.iterations();
  state.counters["undo_redo_1m_us"] = large * 1e6 / (double)state.iterations();
  state.counters["ratio"] = large / small;
}
BENCHMARK(BM_UndoRedo)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
