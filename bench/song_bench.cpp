// The song model at full size: 100 tracks holding 1,000,000 events, filled,
// sorted and walked in time order across all tracks, as the event list and
// the playback pump do.
#include <benchmark/benchmark.h>

#include <chrono>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "CTrackEventIter.h"

namespace {

constexpr int kTracks = 100;
constexpr int kEventsPerTrack = 10000;
constexpr int kEvents = kTracks * kEventsPerTrack;

CEvent Note(LONG t, int key) {
  CEvent e;
  e.Init(CEvent::Note, (DWORD)t);
  e.SetKey(key);
  return e;
}

// Tracks of one clip each; each track's notes 4 ticks apart, offset per track
// so that the merged order interleaves every track.
CSeq* BuildSong() {
  CSeq* song = CSeq::Create();
  for (int n = 0; n < kTracks; n++) {
    CTrack* t = CTrack::Create(song, n);
    CStream* c = CStream::Create(t, 1, TRUE);
    for (int i = 0; i < kEventsPerTrack; i++) {
      LONG time = i * 4 + (n % 4);
      c->InsertEvent(c->FindFirstAfter(time), Note(time, 36 + n % 60));
    }
  }
  return song;
}

void BM_Insert(benchmark::State& state) {
  for (auto _ : state) {
    CSeq* song = BuildSong();
    benchmark::DoNotOptimize(song);
    state.PauseTiming();
    CSeq::Destroy(song);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
  state.counters["events_per_s"] = benchmark::Counter((double)kEvents, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Sort(benchmark::State& state) {
  CSeq* song = BuildSong();
  uint32_t seed = 12345;
  for (auto _ : state) {
    state.PauseTiming();
    // scatter the times (SetEvent leaves the store unsorted, as edits do)
    for (int n = 0; n < kTracks; n++) {
      CStream* c = song->GetTrack(n)->m_Clips[0];
      for (int i = 0; i < c->GetEventCount(); i++) {
        seed = seed * 1664525u + 1013904223u;
        CEvent e = c->GetEventAt(i);
        e.SetTime((DWORD)(c->GetStart() + (LONG)(seed >> 12) % (kEventsPerTrack * 4)));
        c->SetEvent(i, e);
      }
    }
    state.ResumeTiming();
    for (int n = 0; n < kTracks; n++) song->GetTrack(n)->m_Clips[0]->SortEvents();
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
  state.counters["events_per_s"] = benchmark::Counter((double)kEvents, benchmark::Counter::kIsIterationInvariantRate);
  CSeq::Destroy(song);
}

void BM_MergedIteration(benchmark::State& state) {
  CSeq* song = BuildSong();
  CTrackEventIter it(song->m_Tracks);
  it.Reset(0);
  LONGLONG bytes = 0;
  for (int n = 0; n < kTracks; n++) bytes += (LONGLONG)song->GetTrack(n)->m_Clips[0]->GetCapacity() * sizeof(CEvent);
  // The peer: the same records as (time, key) in one vector per track,
  // merged over a std heap of cursors.
  std::vector<std::vector<std::pair<LONG, int>>> runs(kTracks);
  for (int n = 0; n < kTracks; n++) {
    CStream* c = song->GetTrack(n)->m_Clips[0];
    for (int i = 0; i < c->GetEventCount(); i++) runs[n].emplace_back(c->GetEventTime(i), c->GetEventRef(i)->GetKey());
  }
  double iterS = 0, heapS = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    LONG last = -1;
    LONGLONG sum = 0;
    for (int p = 0; p < it.m_nTotal; p++) {
      LONG t;
      const CEvent* e = it.GetEventRef(p, &t);
      if (t < last) state.SkipWithError("out of time order");
      last = t;
      sum += e->GetKey();
    }
    benchmark::DoNotOptimize(sum);
    it.SeekTime(0);
    auto t1 = std::chrono::steady_clock::now();
    typedef std::pair<LONG, int> Head;  // (time, run)
    std::vector<Head> heap;
    std::vector<size_t> next(kTracks, 0);
    for (int n = 0; n < kTracks; n++)
      if (!runs[n].empty()) heap.emplace_back(runs[n][0].first, n);
    std::make_heap(heap.begin(), heap.end(), std::greater<Head>());
    LONGLONG peerSum = 0;
    while (!heap.empty()) {
      std::pop_heap(heap.begin(), heap.end(), std::greater<Head>());
      int n = heap.back().second;
      peerSum += runs[n][next[n]].second;
      if (++next[n] < runs[n].size()) {
        heap.back().first = runs[n][next[n]].first;
        std::push_heap(heap.begin(), heap.end(), std::greater<Head>());
      } else {
        heap.pop_back();
      }
    }
    benchmark::DoNotOptimize(peerSum);
    auto t2 = std::chrono::steady_clock::now();
    iterS += std::chrono::duration<double>(t1 - t0).count();
    heapS += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["heap_merge_ms"] = heapS * 1000 / (double)state.iterations();
  state.counters["x_heap_merge"] = iterS / heapS;
  state.SetItemsProcessed(state.iterations() * kEvents);
  state.counters["events_per_s"] = benchmark::Counter((double)kEvents, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["bytes_per_event"] = (double)bytes / kEvents;
  state.counters["events"] = kEvents;
  CSeq::Destroy(song);
}

// One clip of 1,000,000 events appended in time order (recording, a long
// imported track); its peer, in the same iteration, appends the same records
// to a std::vector. x_vector is the clip's time over the vector's.
void BM_AppendOneClip(benchmark::State& state) {
  constexpr int kAppend = 1000000;
  double clipS = 0, vecS = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    CStream* c = CStream::Create(nullptr, 1, FALSE);
    for (int i = 0; i < kAppend; i++) c->AddEvent(Note(i, 60));
    auto t1 = std::chrono::steady_clock::now();
    std::vector<CEvent> v;
    for (int i = 0; i < kAppend; i++) v.push_back(Note(i, 60));
    benchmark::DoNotOptimize(v.data());
    auto t2 = std::chrono::steady_clock::now();
    clipS += std::chrono::duration<double>(t1 - t0).count();
    vecS += std::chrono::duration<double>(t2 - t1).count();
    state.counters["bytes_per_event"] = (double)c->GetCapacity() * sizeof(CEvent) / kAppend;
    state.PauseTiming();
    CStream::Destroy(c);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kAppend);
  state.counters["clip_ms"] = clipS * 1000 / (double)state.iterations();
  state.counters["vector_ms"] = vecS * 1000 / (double)state.iterations();
  state.counters["x_vector"] = clipS / vecS;
}

}  // namespace

BENCHMARK(BM_AppendOneClip)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Insert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Sort)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MergedIteration)->Unit(benchmark::kMillisecond)->Iterations(3);
