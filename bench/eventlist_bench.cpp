// The event list's row model over 1,000,000 events on 16 tracks of 20
// clips: Reset, a thumb drag to row 900,000 (MoveTo), Page Down from there,
// following Now (RowAtTime) and finding an event's row. Two plain peers in
// the same run: a k-way merge of the same clips into a vector (Reset should
// stay within twice its time) and a per-clip FindFirstAtOrAfter over every
// clip (RowAtTime should stay within twice that: following Now never walks
// a clip from its start).
#include <benchmark/benchmark.h>

#include <queue>
#include <vector>

#include "CDict.h"
#include "CFilteredEventIter.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"

namespace {

constexpr int kTracks = 16, kClips = 20, kEvents = 1000000;
constexpr int kPerClip = kEvents / (kTracks * kClips);

struct Song {
  CSeq* seq = CSeq::Create();
  CDict<int, CTrack*> tracks;
  LONG last = 0;
  Song() {
    for (int t = 0; t < kTracks; t++) {
      CTrack* track = CTrack::Create(seq, t);
      tracks.SetAt(t, track);
      for (int c = 0; c < kClips; c++) {
        CStream* s = CStream::Create(track, 0, TRUE);
        // Clips side by side in time; each track's notes offset a little.
        s->SetStartTime((LONG)c * kPerClip * 8);
        std::vector<CEvent> events((size_t)kPerClip);
        for (int i = 0; i < kPerClip; i++) {
          CEvent& e = events[(size_t)i];
          e.Init(CEvent::Note, (DWORD)(i * 8 + t % 8));
          e.SetKey(36 + (i + t) % 60);
        }
        s->AppendEvents(events.data(), kPerClip);
        last = std::max(last, s->GetStart() + (LONG)(kPerClip - 1) * 8 + 7);
      }
    }
  }
  ~Song() { CSeq::Destroy(seq); }
};

Song& TheSong() {
  static Song song;
  return song;
}

void BM_Reset(benchmark::State& state) {
  Song& s = TheSong();
  CFilteredEventIter it(&s.tracks);
  for (auto _ : state) benchmark::DoNotOptimize(it.Reset(0));
  state.counters["rows"] = it.GetCount();
}
BENCHMARK(BM_Reset)->Unit(benchmark::kMillisecond);

// The peer of Reset: every clip's events merged into one vector by time.
void BM_PeerMergeIntoVector(benchmark::State& state) {
  Song& s = TheSong();
  for (auto _ : state) {
    struct Head {
      LONG tick;
      int clip, index;
      bool operator>(const Head& o) const { return tick != o.tick ? tick > o.tick : clip > o.clip; }
    };
    std::vector<CStream*> clips;
    for (int t = 0; t < s.tracks.GetCount(); t++)
      for (int c = 0; c < s.tracks.GetValueAt(t)->GetClipCount(); c++) clips.push_back(s.tracks.GetValueAt(t)->GetClip(c));
    std::priority_queue<Head, std::vector<Head>, std::greater<Head>> heap;
    for (int c = 0; c < (int)clips.size(); c++)
      if (clips[(size_t)c]->GetEventCount()) heap.push({clips[(size_t)c]->GetEventTime(0), c, 0});
    std::vector<std::pair<CStream*, int>> rows;
    rows.reserve(kEvents);
    while (!heap.empty()) {
      Head h = heap.top();
      heap.pop();
      rows.push_back({clips[(size_t)h.clip], h.index});
      if (h.index + 1 < clips[(size_t)h.clip]->GetEventCount())
        heap.push({clips[(size_t)h.clip]->GetEventTime(h.index + 1), h.clip, h.index + 1});
    }
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_PeerMergeIntoVector)->Unit(benchmark::kMillisecond);

void BM_ThumbDragTo900k(benchmark::State& state) {
  Song& s = TheSong();
  CFilteredEventIter it(&s.tracks);
  it.Reset(0);
  for (auto _ : state) {
    it.MoveTo(0);
    it.MoveTo(900000);
    benchmark::DoNotOptimize(it.GetRow());
  }
}
BENCHMARK(BM_ThumbDragTo900k)->Unit(benchmark::kMicrosecond);

// Page Down from row 900,000: one page of forty rows, each drawn.
void BM_PageDown(benchmark::State& state) {
  Song& s = TheSong();
  CFilteredEventIter it(&s.tracks);
  it.Reset(0);
  int row = 900000;
  for (auto _ : state) {
    it.MoveTo(row);
    for (int r = row; r < row + 40; r++) {
      CStream* c;
      int i;
      benchmark::DoNotOptimize(it.GetAt(r, &c, &i));
    }
    row = row + 40 < kEvents - 40 ? row + 40 : 900000;
  }
}
BENCHMARK(BM_PageDown)->Unit(benchmark::kMicrosecond);

// Following Now (hint 13): the row at a new time, anywhere in the song.
void BM_FollowNow(benchmark::State& state) {
  Song& s = TheSong();
  CFilteredEventIter it(&s.tracks);
  it.Reset(0);
  LONG t = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(it.RowAtTime(t));
    t = (t + 7919 * 8) % s.last;
  }
}
BENCHMARK(BM_FollowNow)->Unit(benchmark::kMicrosecond);

// The peer of RowAtTime: a binary search in every clip.
void BM_PeerFindFirstAtOrAfter(benchmark::State& state) {
  Song& s = TheSong();
  LONG t = 0;
  for (auto _ : state) {
    long sum = 0;
    for (int k = 0; k < s.tracks.GetCount(); k++) {
      CTrack* track = s.tracks.GetValueAt(k);
      for (int c = 0; c < track->GetClipCount(); c++) sum += track->GetClip(c)->FindFirstAtOrAfter(t);
    }
    benchmark::DoNotOptimize(sum);
    t = (t + 7919 * 8) % s.last;
  }
}
BENCHMARK(BM_PeerFindFirstAtOrAfter)->Unit(benchmark::kMicrosecond);

void BM_FindRow(benchmark::State& state) {
  Song& s = TheSong();
  CFilteredEventIter it(&s.tracks);
  it.Reset(0);
  CStream* clip = s.tracks.GetValueAt(9)->GetClip(13);
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(it.FindRow(clip, i));
    i = (i + 97) % clip->GetEventCount();
  }
}
BENCHMARK(BM_FindRow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
