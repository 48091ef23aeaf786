// A KSL body over 1,000,000 selected events, (forEachEvent (+= Event.Time 1)),
// against the same edit by a C++ loop over the song API, both run as one
// undoable command in the same process. Reports events per second of each
// and how many times slower the script is (the goal: within 50).
#include <benchmark/benchmark.h>

#include <chrono>

#include "AfxMsgBox.h"
#include "CCommand.h"
#include "CSelectionHolder.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "CUndoHistory.h"
#include "IForEach.h"
#include "ISongDocument.h"
#include "Ksl.h"
#include "win32/Win32Ui.h"

namespace {

constexpr int kTracks = 16;
constexpr int kClipEvents = 1000;
constexpr int kEvents = 1000000;

class CBenchDoc : public ISongDocument {
 public:
  CBenchDoc() : m_pSeq(CSeq::Create()), m_holder(this) {
    for (int n = 0; n < kTracks; n++) CTrack::Create(m_pSeq, n);
    for (int made = 0, clip = 0; made < kEvents; clip++) {
      CStream* c = CStream::Create(m_pSeq->GetTrack(clip % kTracks), 0, TRUE);
      for (int i = 0; i < kClipEvents; i++, made++) {
        CEvent e;
        e.Init(CEvent::Note, (DWORD)(clip / kTracks * 100000 + i * 10));
        e.SetKey(60);
        e.SetVelocity(100);
        e.SetNoteDuration(5);
        c->AddEvent(e);
      }
    }
    m_holder.Reset(m_pSeq);
    for (int n = 0; n < kTracks; n++) m_holder.GetSelection()->SelectTrack(n, TRUE);
    m_holder.GetSelection()->SetTimeRange(0, 0x7FFFFFFF);
  }
  ~CBenchDoc() override {
    m_history.Clear();
    m_holder.Reset(nullptr);
    CSeq::Destroy(m_pSeq);
  }
  CSeq* GetSeq() override { return m_pSeq; }
  void NotifyViews(CView*, int nHint, LPARAM lParam) override { m_holder.OnDocHint(nHint, lParam); }
  CUndoHistory& GetUndoHistory() override { return m_history; }
  CSelectionHolder& GetSelectionHolder() override { return m_holder; }
  CSeq* m_pSeq;
  CUndoHistory m_history;
  CSelectionHolder m_holder;
};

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
  CBenchDoc doc;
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
