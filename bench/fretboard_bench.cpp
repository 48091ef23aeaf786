// The fretboard bar following playback: OnNow for every tick over a dense
// six-string track (three-note chords every sixteenth at 480 ticks a
// quarter, each on its strings, 200 measures), as the view calls it while
// the song plays. The plain peer in the same run keeps the same notes in a
// vector sorted by start and, per tick, scans the notes that can still
// sound for those sounding then, filling one slot per string. The bar
// should stay within twice its time (counter "ratio").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "CFretControlBar.h"
#include "CStaffLayout.h"
#include "CTrackTuning.h"
#include "SeqEngine.h"
#include "StaffBenchLine.h"

namespace {

constexpr int kMeasures = 200, kStep = 120, kDuration = 230;
constexpr int kChord[3][2] = {{64, 1}, {59, 2}, {55, 3}};  // pitch, string

struct PeerNote {
  LONG start, end;
  int string, fret;
};

struct Song {
  CSeq* seq = nullptr;
  CStaffDoc doc{nullptr};
  CStaffLayout layout;
  std::vector<PeerNote> notes;
  bool ok = false;
  Song() {
    CDict<int, CTrack*>* none = MakeStaffBenchSong(seq, doc, 0, 0);
    delete none;
    if (!seq) return;
    CTrack* track = CTrack::Create(seq, 0);
    CStream* clip = CStream::Create(track, 0, TRUE);
    for (LONG t = 0; t < kMeasures * 1920; t += kStep)
      for (const auto& c : kChord) {
        CEvent e;
        e.Init(CEvent::Note, (DWORD)t);
        e.SetKey(c[0] + (int)(t / kStep % 5));
        e.SetVelocity(100);
        e.SetNoteDuration(kDuration);
        e.SetTabString(c[1]);
        clip->AddEvent(e);
        notes.push_back({t, t + kDuration, c[1], c[0] + (int)(t / kStep % 5) - track->m_pTuning->GetStringNote(c[1])});
      }
    clip->SortEvents();
    track->m_pTuning->m_bGenerated = TRUE;
    auto* tracks = new CDict<int, CTrack*>;
    tracks->SetAt(0, track);
    layout.AttachSong(seq, &doc);
    ok = layout.BuildStaffList(tracks);
  }
  ~Song() {
    if (seq) CSeq::Destroy(seq);
  }
};

Song& TheSong() {
  static Song song;
  return song;
}

void BM_OnNowPerTick(benchmark::State& state) {
  Song& s = TheSong();
  if (!s.ok) {
    state.SkipWithError("no song");
    return;
  }
  CFretControlBar bar;
  bar.Attach(nullptr, &s.layout);
  bar.SetTrack(0);
  const LONG end = kMeasures * 1920;
  double fret = 0, peer = 0;
  long long shown = 0, found = 0;
  g_SeqEngine.bPlaying = TRUE;
  for (auto _ : state) {
    CFretControlBar::NotifyAllPlayState(TRUE);
    auto t0 = std::chrono::steady_clock::now();
    for (LONG t = 1; t < end; t++) bar.OnNow(t - 1, t);
    fret += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    PeerNote onString[8] = {};
    t0 = std::chrono::steady_clock::now();
    size_t first = 0;
    for (LONG t = 1; t < end; t++) {
      while (first < s.notes.size() && s.notes[first].end <= t) first++;
      int n = 0;
      for (size_t k = first; k < s.notes.size() && s.notes[k].start <= t; k++)
        if (s.notes[k].end > t) {
          onString[s.notes[k].string - 1] = s.notes[k];
          n++;
        }
      found += n;
    }
    peer += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(onString);
  }
  // What the bar showed, counted in a pass of its own, outside the timing.
  CFretControlBar::NotifyAllPlayState(TRUE);
  for (LONG t = 1; t < end; t++) {
    bar.OnNow(t - 1, t);
    shown += bar.ActivePlayMarkers();
  }
  shown *= (long long)state.iterations();
  g_SeqEngine.bPlaying = FALSE;
  CFretControlBar::NotifyAllPlayState(FALSE);
  const double n = (double)state.iterations() * (double)(end - 1);
  state.counters["onnow_ns"] = fret * 1e9 / n;
  state.counters["peer_ns"] = peer * 1e9 / n;
  state.counters["ratio"] = peer > 0 ? fret / peer : 0;
  state.counters["markers_per_tick"] = (double)shown / n;
  state.counters["peer_per_tick"] = (double)found / n;
}
BENCHMARK(BM_OnNowPerTick)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
