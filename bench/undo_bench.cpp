// The cost of one undoable edit as the song grows: a command changes one
// note of one clip in songs of 1,000 to 1,000,000 events (clips of 1,000 on
// 16 tracks), then the same with the edited clip grown to 100,000 events.
// Time and heap bytes of Do, Undo and Redo: undo and redo exchange the two
// versions in place and should cost the same at every size; Do copies the
// edited clip's events and nothing else.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>

#include "CCommand.h"
#include "CDuperSwapper.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "IForEach.h"

namespace {

constexpr int kTracks = 16;
constexpr int kClipEvents = 1000;

CEvent Note(LONG t, int key) {
  CEvent e;
  e.Init(CEvent::Note, (DWORD)t);
  e.SetKey(key);
  e.SetVelocity(100);
  e.SetNoteDuration(2);
  return e;
}

// nEvents in clips of 1,000 dealt to 16 tracks in turn; the first clip holds
// nFirstClip events.
CSeq* BuildSong(int nEvents, int nFirstClip) {
  CSeq* song = CSeq::Create();
  for (int n = 0; n < kTracks; n++) CTrack::Create(song, n);
  int made = 0;
  for (int clip = 0; made < nEvents; clip++) {
    CTrack* t = song->GetTrack(clip % kTracks);
    CStream* c = CStream::Create(t, 0, TRUE);
    const LONG start = (LONG)(clip / kTracks) * 4 * kClipEvents;
    const int n = clip == 0 ? nFirstClip : kClipEvents;
    for (int i = 0; i < n; i++) c->AddEvent(Note(start + i * 4, 36 + i % 60));
    made += n;
  }
  return song;
}

class CChangeOneNote : public CCommand, public IForEachEvent {
 public:
  UINT GetCommandId() override { return 1; }
  BOOL Body(CTrkEvtSelection* pSel) override { return pSel->ForEachEvent(this, FALSE); }
  int OnEvent(CTrkEvtSelection*, CStream* pClip, int nIndex) override {
    CEvent e;
    pClip->GetEvent(e, nIndex);
    e.SetVelocity(e.GetVelocity() - 1);
    pClip->SetEvent(nIndex, e);
    return FOREACH_CHANGED;
  }
};

size_t HeapInUse() { return mallinfo2().uordblks; }

struct Fixture {
  Fixture(int nEvents, int nFirstClip) : song(BuildSong(nEvents, nFirstClip)), sel(song, nullptr) {
    CStream* first = song->GetTrack(0)->GetClip(0);
    sel.SelectEvent(first, first->GetEventCount() / 2);
  }
  ~Fixture() {
    delete cmd;
    CSeq::Destroy(song);
  }
  CSeq* song;
  CTrkEvtSelection sel;
  CChangeOneNote* cmd = nullptr;
};

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// args: events in the song, events in the edited clip
void BM_Do(benchmark::State& state) {
  Fixture f((int)state.range(0), (int)state.range(1));
  size_t bytes = 0;
  for (auto _ : state) {
    CChangeOneNote* cmd = new CChangeOneNote;
    size_t h0 = HeapInUse();
    auto t0 = Clock::now();
    BOOL ok = cmd->Do(&f.sel);
    auto t1 = Clock::now();
    bytes = HeapInUse() - h0;
    state.SetIterationTime(Seconds(t0, t1));
    if (!ok) state.SkipWithError("Do failed");
    cmd->Undo();
    delete cmd;
  }
  state.counters["bytes"] = (double)bytes;
}

void BM_UndoRedo(benchmark::State& state, bool bMeasureUndo) {
  Fixture f((int)state.range(0), (int)state.range(1));
  f.cmd = new CChangeOneNote;
  if (!f.cmd->Do(&f.sel)) state.SkipWithError("Do failed");
  size_t bytes = 0;
  for (auto _ : state) {
    size_t h0 = HeapInUse();
    auto t0 = Clock::now();
    BOOL ok = f.cmd->Undo();
    auto t1 = Clock::now();
    size_t h1 = HeapInUse();
    ok = f.cmd->Redo() && ok;
    auto t2 = Clock::now();
    size_t h2 = HeapInUse();
    if (!ok) state.SkipWithError("swap failed");
    state.SetIterationTime(bMeasureUndo ? Seconds(t0, t1) : Seconds(t1, t2));
    bytes = bMeasureUndo ? h1 - h0 : h2 - h1;
  }
  state.counters["bytes"] = (double)(long long)bytes;
}

void BM_Undo(benchmark::State& state) { BM_UndoRedo(state, true); }
void BM_Redo(benchmark::State& state) { BM_UndoRedo(state, false); }

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 100000, 1000000}) b->Args({n, kClipEvents});
  b->Args({1000000, 100000});
  b->UseManualTime()->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_Do)->Apply(Sizes);
BENCHMARK(BM_Undo)->Apply(Sizes);
BENCHMARK(BM_Redo)->Apply(Sizes);
