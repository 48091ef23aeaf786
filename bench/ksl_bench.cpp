// A KSL body over 1,000,000 selected events, (forEachEvent (+= Event.Time 1)),
// against the same edit by a C++ loop over the song API, both run as one
// undoable command in the same process. Reports events per second of each
// and how many times slower the script is (the goal: within 50).
#include <benchmark/benchmark.h>

#include <chrono>

#include "AfxMsgBox.h"
#include "CCommand.h"
#include "CTrkEvtSelection.h"
#include "IForEach.h"
#include "Ksl.h"
#include "win32/Win32Ui.h"

#include "../app/tests/SelectedNotesDoc.h"

namespace {

constexpr int kTracks = 16;
constexpr int kClipEvents = 1000;
constexpr int kEvents = 1000000;

SelectedNotesLayout BenchLayout() {
  SelectedNotesLayout l;
  l.nTracks = kTracks;
  l.nClipEvents = kClipEvents;
  l.nEvents = kEvents;
  l.nNoteSpacing = 10;
  l.wDuration = 5;
  l.nSelectThru = 0x7FFFFFFF;
  return l;
}

// The same edit in C++: every selected event one tick later.
class CShiftCmd : public CCommand, public IForEachEvent {
 public:
  UINT GetCommandId() override { return 0; }
  BOOL Body(CTrkEvtSelection* pSel) override {
    if (!pSel->ForEachEvent(this, FALSE)) return FALSE;
    for (int i = 0; i < pSel->GetStreamCount(); i++) pSel->GetStreamAt(i)->SortEvents();
    return TRUE;
  }
  int OnEvent(CTrkEvtSelection*, CStream* pClip, int nIndex) override {
    CEvent e;
    pClip->GetEvent(e, nIndex);
    e.SetTime(e.GetTime() + 1);
    pClip->SetEvent(nIndex, e);
    return FOREACH_NEXT;
  }
};

double Seconds(const std::chrono::steady_clock::time_point& t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_KslBodyAgainstCpp(benchmark::State& state) {
  CMessageBoxAnswer ok(IDOK);
  CSelectedNotesDoc doc(BenchLayout());
  double ksl = 0, cpp = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    KslRunProgram(&doc, "(forEachEvent (+= Event.Time 1))");
    ksl += Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    doc.DoCommand(new CShiftCmd);
    cpp += Seconds(t0);
  }
  if (doc.GetUndoHistory().GetSize() != 2 * (int)state.iterations()) state.SkipWithError("an edit was not one step");
  const double n = (double)kEvents * (double)state.iterations();
  state.counters["ksl_events_per_s"] = n / ksl;
  state.counters["cpp_events_per_s"] = n / cpp;
  state.counters["ratio"] = ksl / cpp;
}
BENCHMARK(BM_KslBodyAgainstCpp)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
