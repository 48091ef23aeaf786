// Beatwright's song renderer over 10 ms windows (120 BPM, 480 ticks per
// quarter: 10 ticks) of a 64-entry song of dense patterns, beside the
// plainest code that copies the same events from one flat vector into the
// same host queue. "allocsPerWindow" counts the heap allocations a window
// makes (the queue keeps its room between windows).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include <filesystem>
#include <string>

#include "CEvent.h"
#include "CMarkerList.h"
#include "CMidiEventQueue.h"
#include "CMidiFxContext.h"
#include "CSeq.h"
#include "CStream.h"
#include "CThumpwell.h"
#include "CTrack.h"
#include "MidiFile.h"

namespace {
// Bumped by the replaced operator new below. A caller reads it before and after a call and takes
// the difference, so relaxed order is enough for a plain tally.
std::atomic<long> g_allocs{0};
}  // namespace

// Replaces the global operator new for the whole program, so allocations made inside the plug-in
// and the queue are counted too. A request for 0 bytes asks malloc for 1, since malloc(0) may
// return null and would then be thrown as bad_alloc.
void* operator new(size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Blocks come from malloc above, so both forms of delete must hand them to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

constexpr LONG kWindow = 10;

// A style of 64 one-measure patterns, each of sixteenths on four drums
// (64 notes), written with the song model's writer into a fresh folder.
std::string WriteStyle() {
  const std::string dir = (std::filesystem::temp_directory_path() / "fretmora-beatwright-bench").string();
  std::filesystem::create_directories(dir);
  CSeq* song = CSeq::Create();
  song->SetTimebase(480);
  CTrack* t = CTrack::Create(song, 0);
  CStream* clip = CStream::Create(t, 1, TRUE);
  for (int p = 0; p < 64; p++) {
    // A measure is 4 x 480 = 1920 ticks, so marker "P3" stands at tick 5760. Fixture later looks
    // the patterns up by these names.
    song->GetMarkers()->Add(CMarkerEntry{p * 1920, CMarkerEntry::Ticks, "P" + std::to_string(p)});
    for (int s = 0; s < 16; s++)
      for (int k = 0; k < 4; k++) {
        CEvent e;
        // Sixteenths lie 120 ticks apart: step 5 of pattern 2 falls at 3840 + 600 = 4440.
        const LONG at = p * 1920 + s * 120;
        e.Init(CEvent::Note | 9, (DWORD)at);
        // The four keys shift with the pattern: 36, 38, 40, 42 for pattern 0, one higher for
        // pattern 1, two higher for pattern 2, then round again.
        e.SetKey(36 + k * 2 + (p % 3));
        e.SetVelocity(100);
        e.SetNoteDuration(60);
        clip->InsertEvent(clip->FindFirstAfter(at), e);
      }
  }
  SeqSaveMidiFileAs(song, (dir + "/Bench.mid").c_str(), 3);
  CSeq::Destroy(song);
  return dir;
}

struct Fixture {
  Fixture() : host(CSeq::Create()), plugIn(new CThumpwell) {
    host->SetTimebase(480);
    plugIn->Connect(static_cast<IMfxTempoMap*>(new CMidiFxContext(host)));
    plugIn->SetContentFolder(WriteStyle());
    plugIn->LoadStyle("Bench");
    for (int i = 0; i < 64; i++) {
      const int p = plugIn->FindPattern("Bench", "P" + std::to_string(i));
      // A pattern that isn't found is left out, which leaves the song short of 64 entries;
      // BM_SongWindows checks for that.
      if (p < 0) continue;
      plugIn->Append(plugIn->GetPatterns()[(size_t)p]);
      plugIn->AddLoops((int)plugIn->GetSong().size() - 1, 1);
    }
    // BM_FlatCopy searches this vector by halves on m_lTime, so the events have to go in by rising
    // song time, entry after entry.
    for (const CThumpwell::CPattern& e : plugIn->GetSong())
      for (const CThumpwell::CPattern::CPatLoop& l : e.m_loops) flat.insert(flat.end(), l.m_events.begin(), l.m_events.end());
    // The length is a divisor in both benchmarks, so an empty song counts as 1 tick, not 0.
    length = plugIn->GetSong().empty() ? 1 : plugIn->GetSong().back().End();
  }
  // The host goes last, because the context connected to the plug-in was built on it.
  ~Fixture() {
    plugIn->Disconnect();
    plugIn->Release();
    CSeq::Destroy(host);
  }
  CSeq* host;
  CThumpwell* plugIn;
  std::vector<MfxEvent> flat;
  LONG length = 0;
};

}  // namespace

static void BM_SongWindows(benchmark::State& state) {
  Fixture f;
  if (f.plugIn->GetSong().size() != 64) {
    state.SkipWithError("the style did not load");
    return;
  }
  f.plugIn->SetSongMode(true);
  auto* in = new CMidiEventQueue;
  auto* out = new CMidiEventQueue;
  LONG from = 0;
  long windows = 0, allocs = 0, events = 0;
  // Warm the queue's room.
  for (int i = 0; i < 200; i++) f.plugIn->OnEvents(i * kWindow, i * kWindow + kWindow - 1, in, out);
  for (auto _ : state) {
    out->RemoveAll();
    // Read after RemoveAll, so that only what OnEvents allocates is counted.
    const long before = g_allocs.load(std::memory_order_relaxed);
    f.plugIn->OnEvents(from, from + kWindow - 1, in, out);
    allocs += g_allocs.load(std::memory_order_relaxed) - before;
    events += out->GetCount();
    // Windows run through two song lengths and start over. With 64 measures the length is 122880,
    // so the window at 245750 is followed by the one at 0.
    from = (from + kWindow) % (2 * f.length);
    windows++;
  }
  state.counters["allocsPerWindow"] = windows ? (double)allocs / (double)windows : 0;
  state.counters["eventsPerWindow"] = windows ? (double)events / (double)windows : 0;
  in->Release();
  out->Release();
}

static void BM_FlatCopy(benchmark::State& state) {
  Fixture f;
  auto* out = new CMidiEventQueue;
  LONG from = 0;
  long windows = 0, events = 0;
  for (auto _ : state) {
    out->RemoveAll();
    // Splits the window's start into the pass it lies in and the place within the song. With a
    // length of 122880, from = 122890 gives base 122880, t0 10 and t1 19; both ends belong to the
    // window.
    const LONG base = f.length * (from / f.length), t0 = from - base, t1 = t0 + kWindow - 1;
    auto it = std::lower_bound(f.flat.begin(), f.flat.end(), t0,
                               [](const MfxEvent& e, LONG t) { return e.m_lTime < t; });
    for (; it != f.flat.end() && it->m_lTime <= t1; ++it) {
      // The shift by base is made on a copy, so the flat vector keeps its song times for the next
      // pass.
      MfxEvent e = *it;
      e.m_lTime += base;
      out->Add(&e);
    }
    events += out->GetCount();
    from = (from + kWindow) % (2 * f.length);
    windows++;
  }
  state.counters["eventsPerWindow"] = windows ? (double)events / (double)windows : 0;
  out->Release();
}

BENCHMARK(BM_SongWindows);
BENCHMARK(BM_FlatCopy);
