// Copy, Cut and Paste at scale. A song of 256 tracks holding 1,024,000
// events in whole clips of 1,000, all selected: Copy with linked clips
// beside a loop that clones the same clips sharing their stores (the floor
// Copy stands on; the goal is within twice its time), and Cut (Do, then
// undone outside the timing). Paste of one clip 1,000 times as new clips,
// linked and copied: the heap a linked paste adds does not grow with the
// clip's event count (the counter bytes_per_event falls as the clip grows).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>

#include "CClipboardSeq.h"
#include "CCmdCopy.h"
#include "CCmdCut.h"
#include "CCmdPaste.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"

namespace {

constexpr int kTracks = 256;
constexpr int kClipsPerTrack = 4;
constexpr int kClipEvents = 1000;

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }
size_t HeapInUse() { return mallinfo2().uordblks; }

CEvent Note(LONG t, int key) {
  CEvent e;
  e.Init(CEvent::Note, (DWORD)t);
  e.SetKey(key);
  e.SetVelocity(100);
  e.SetNoteDuration(2);
  return e;
}

CStream* AddClip(CTrack* t, LONG start, int nEvents) {
  CStream* c = CStream::Create(t, 0, TRUE);
  for (int i = 0; i < nEvents; i++) c->AddEvent(Note(start + i * 4, 36 + i % 60));
  return c;
}

CSeq* BuildSong() {
  CSeq* song = CSeq::Create();
  for (int n = 0; n < kTracks; n++) {
    CTrack* t = CTrack::Create(song, n);
    for (int k = 0; k < kClipsPerTrack; k++) AddClip(t, (LONG)k * 4 * kClipEvents, kClipEvents);
  }
  return song;
}

struct WholeSong {
  WholeSong() : song(BuildSong()), sel(song, nullptr) {
    for (int n = 0; n < kTracks; n++) sel.SelectTrack(n, TRUE);
    sel.SetTimeRange(0, kClipsPerTrack * 4 * kClipEvents);
  }
  ~WholeSong() {
    g_ClipboardSeq.Clear();
    CSeq::Destroy(song);
  }
  CSeq* song;
  CTrkEvtSelection sel;
};

void BM_CopyLinked(benchmark::State& state) {
  WholeSong f;
  for (auto _ : state) {
    CCmdCopy copy;
    copy.m_bLinkedClips.m_bValue = TRUE;
    // The last copy goes outside the timing, as the clone loop's copy does.
    g_ClipboardSeq.Clear();
    auto t0 = Clock::now();
    const BOOL ok = copy.Do(&f.sel);
    auto t1 = Clock::now();
    if (!ok || !g_ClipboardSeq.m_pSeq || g_ClipboardSeq.m_pSeq->m_Tracks.GetCount() != kTracks)
      state.SkipWithError("Copy failed");
    state.SetIterationTime(Seconds(t0, t1));
  }
}

void BM_CloneLoop(benchmark::State& state) {
  WholeSong f;
  for (auto _ : state) {
    CSeq* other = CSeq::Create();
    auto t0 = Clock::now();
    for (int n = 0; n < kTracks; n++) {
      CTrack* src = f.song->GetTrack(n);
      CTrack* dst = src->Clone(other, 0, 1);
      for (int c = 0; c < src->GetClipCount(); c++) src->GetClip(c)->Clone(dst, CStream::CloneLinked);
    }
    auto t1 = Clock::now();
    state.SetIterationTime(Seconds(t0, t1));
    CSeq::Destroy(other);
  }
}

void BM_Cut(benchmark::State& state) {
  WholeSong f;
  for (auto _ : state) {
    CCmdCut* cut = new CCmdCut;
    auto t0 = Clock::now();
    const BOOL ok = cut->Do(&f.sel);
    auto t1 = Clock::now();
    if (!ok) state.SkipWithError("Cut failed");
    state.SetIterationTime(Seconds(t0, t1));
    cut->Undo();
    delete cut;
  }
}

// args: the clip's events, link repetitions (1) or copy them (0)
void BM_Paste1000(benchmark::State& state) {
  const int nEvents = (int)state.range(0);
  const BOOL bLink = state.range(1) != 0;
  CSeq* song = CSeq::Create();
  CTrack* t = CTrack::Create(song, 0);
  AddClip(t, 0, nEvents);
  CTrkEvtSelection sel(song, nullptr);
  sel.SelectTrack(0, TRUE);
  sel.SetTimeRange(0, nEvents * 4);
  CCmdCopy copy;
  copy.Do(&sel);
  size_t bytes = 0;
  for (auto _ : state) {
    CCmdPaste* p = new CCmdPaste(CCmdPaste::kMenuDefaults);
    p->m_bShowDialog = FALSE;
    // Copies 1,000 ticks apart: the last stays inside a clip's time field
    // at every size.
    p->m_Time = 0;
    p->m_nTrack = 1;
    p->m_nRepetitions = 1000;
    p->m_Interval = 1000;
    p->m_bLinkRepetitions = bLink;
    p->m_bTempos = p->m_bMeterKeys = p->m_bMarkers = FALSE;
    const size_t h0 = HeapInUse();
    auto t0 = Clock::now();
    const BOOL ok = p->Do(&sel);
    auto t1 = Clock::now();
    bytes = HeapInUse() - h0;
    if (!ok) state.SkipWithError("Paste failed");
    state.SetIterationTime(Seconds(t0, t1));
    p->Undo();
    delete p;
  }
  state.counters["bytes"] = (double)bytes;
  state.counters["bytes_per_event"] = (double)bytes / nEvents;
  g_ClipboardSeq.Clear();
  CSeq::Destroy(song);
}

}  // namespace

BENCHMARK(BM_CopyLinked)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloneLoop)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cut)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paste1000)
    ->Args({100, 1})
    ->Args({10000, 1})
    ->Args({100, 0})
    ->Args({10000, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
