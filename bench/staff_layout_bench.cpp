// The staff layout engine on 16 tracks of 500 dense measures (sixteenths with
// chords, lyrics, a meter and key change every 50 measures): LayoutLine for
// every line of the song at 26 points on a 1200-pixel line, with the
// pre-scan depth 16 and 1024, paging through from the first measure to the
// last. Beside it, in the same run, a plain peer reads the same measures'
// events of the same tracks (the pre-scan's measures included) and counts
// them. Reports lines per second and how many times slower the layout is
// than the peer (the goal at P = 16: within 30).
#include <benchmark/benchmark.h>

#include <chrono>

#include "CDC.h"
#include "CWnd.h"
#include "StaffFonts.h"
#include "win32/Win32Settings.h"

#include "../app/tests/StaffTestSong.h"

namespace {

constexpr int kTracks = 16;
constexpr int kMeasures = 500;

void FillSong(stafftest::StaffSong& song) {
  for (int m = 1; m <= kMeasures; m += 50) song.Meter(m, m % 100 == 1 ? 4 : 3, 2, (m / 50) % 5 - 2);
  for (int t = 1; t <= kTracks; t++) {
    for (int m = 1; m <= kMeasures; m++) {
      LONG start = song.Tick(m), end = song.Tick(m + 1);
      int i = 0;
      for (LONG x = start; x < end; x += 120, i++) {
        int pitch = 48 + (t * 5 + i * 3) % 30;
        song.Note(t, x, pitch, 110, t % 3);
        if (i % 4 == 0) song.Note(t, x, pitch + 4, 230, t % 3);
      }
      if (t % 4 == 1) song.Text(t, CEvent::Lyric, start, m % 2 ? "tra-" : "la");
    }
  }
}

double Seconds(const std::chrono::steady_clock::time_point& t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The peer: the same measures' events of every shown track, read and counted.
long ReadMeasures(stafftest::StaffSong& song, int first, int count, int preScan) {
  long n = 0;
  int from = first > preScan ? first - preScan : 1;
  LONG a = song.Tick(from), b = song.Tick(first + count);
  for (int t = 1; t <= kTracks; t++) {
    CStream* c = song.Clip(t);
    for (int i = c->FindFirstAtOrAfter(a); i >= 0 && i < c->GetEventCount(); i++) {
      LONG time = 0;
      const CEvent* e = c->GetEventRef(i, &time);
      if (!e || time >= b) break;
      n += e->GetType() == CEvent::Note ? e->GetKey() & 1 : 1;
    }
  }
  return n;
}

void BM_StaffLayoutPaging(benchmark::State& state) {
  const int P = (int)state.range(0);
  AfxEnsureApplication();
  if (!AfxSetNotationFontFile(FmFindDataFile("VNXNOTE.TTR").c_str())) {
    state.SkipWithError("no notation font");
    return;
  }
  stafftest::StaffSong song;
  FillSong(song);
  auto* d = new CDict<int, CTrack*>;
  for (int t = 1; t <= kTracks; t++) d->SetAt(t, song.Track(t));
  if (!song.layout.BuildStaffList(d) || !song.layout.CreateFonts(nullptr, FALSE)) {
    state.SkipWithError("no staff list or fonts");
    return;
  }
  SetPreScanMeasures(P);
  double layout = 0, peer = 0;
  long lines = 0, sink = 0;
  for (auto _ : state) {
    for (int F = 1; F <= kMeasures;) {
      song.layout.m_lTimeLeft = song.Tick(F);
      auto t0 = std::chrono::steady_clock::now();
      if (song.layout.LayoutLine(STAFF_LAYOUT_ALL, F, 1200, nullptr) != STAFF_LAYOUT_ALL) {
        state.SkipWithError("layout failed");
        return;
      }
      layout += Seconds(t0);
      int n = song.layout.m_nMeasuresInLine > 0 ? song.layout.m_nMeasuresInLine : 1;
      t0 = std::chrono::steady_clock::now();
      sink += ReadMeasures(song, F, 32, P);
      peer += Seconds(t0);
      F += n;
      lines++;
    }
  }
  benchmark::DoNotOptimize(sink);
  SetPreScanMeasures(16);
  state.counters["lines_per_s"] = (double)lines / layout;
  state.counters["peer_lines_per_s"] = (double)lines / peer;
  state.counters["ratio"] = layout / peer;
}
BENCHMARK(BM_StaffLayoutPaging)->Arg(16)->Arg(1024)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
