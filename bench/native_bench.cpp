// Saving and loading a native song file of a million events, in memory:
// bytes per second of the file and events per second of the song.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "BenchFaults.h"
#include "CEvent.h"
#include "CMemFile.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "SongFile.h"

namespace {

constexpr int kEvents = 1000000;
constexpr int kTracks = 16;

// Notes with controllers between them, over sixteen tracks of one clip each.
CSeq* MakeSong() {
  CSeq* s = CSeq::Create();
  s->SetTimebase(480);
  for (int t = 0; t < kTracks; t++) {
    CTrack* pTrack = nullptr;
    s->FindOrCreateTrack(t + 1, &pTrack, TRUE);
    CStream* c = CStream::Create(pTrack, kEvents / kTracks, TRUE);
    c->HoldCapacity(TRUE);
    for (int i = 0; i < kEvents / kTracks; i++) {
      CEvent e;
      if (i % 4 == 3) {
        e.InitChannel(CEvent::Control | t, 7, i & 127);
        e.SetTime((DWORD)(i * 15));
      } else {
        e.Init(CEvent::Note | t, (DWORD)(i * 15));
        e.SetKey(36 + i % 48);
        e.SetVelocity(40 + i % 80);
      }
      c->InsertEvent(c->GetEventCount(), e);
    }
    c->HoldCapacity(FALSE);
  }
  return s;
}

std::string Save(CSeq* s) {
  CMemFile f(1 << 20);
  if (s->Save(f) != SEQFILE_SUCCESS) return std::string();
  return std::string(reinterpret_cast<const char*>(f.GetBufferPtr()), (size_t)f.GetLength());
}

void BM_SaveSong(benchmark::State& state) {
  CSeq* s = MakeSong();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string b = Save(s);
    bytes = b.size();
    benchmark::DoNotOptimize(b.data());
  }
  state.SetBytesProcessed((int64_t)(bytes * state.iterations()));
  state.counters["events/s"] = benchmark::Counter((double)kEvents * state.iterations(), benchmark::Counter::kIsRate);
  CSeq::Destroy(s);
}
BENCHMARK(BM_SaveSong)->Unit(benchmark::kMillisecond);

void BM_LoadSong(benchmark::State& state) {
  CSeq* s = MakeSong();
  std::string b = Save(s);
  CSeq::Destroy(s);
  for (auto _ : state) {
    CSeq* t = CSeq::Create();
    CMemFile f(reinterpret_cast<BYTE*>(b.data()), (UINT)b.size());
    if (t->Load(f, nullptr) != SEQFILE_SUCCESS) state.SkipWithError("load failed");
    f.Detach();
    state.PauseTiming();
    CSeq::Destroy(t);
    state.ResumeTiming();
  }
  state.SetBytesProcessed((int64_t)(b.size() * state.iterations()));
  state.counters["events/s"] = benchmark::Counter((double)kEvents * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadSong)->Unit(benchmark::kMillisecond);

// A load and a save of the song, as undo and autosave do; the peer, in the
// same iteration, copies the file's bytes twice (in and out). x_copy is the
// song's time over the copy's, and events/s the song's rate alone (the
// copy's time left out). The song is saved into a memory file, which is
// where the bytes stay (no copy of them into a string is timed). faults
// counts the page faults of a load and save.
void BM_LoadAndSave(benchmark::State& state) {
  CSeq* s = MakeSong();
  std::string b = Save(s);
  CSeq::Destroy(s);
  double songS = 0, copyS = 0;
  long faults = 0;
  for (auto _ : state) {
    const long f0 = MinorFaults();
    auto t0 = std::chrono::steady_clock::now();
    CSeq* t = CSeq::Create();
    CMemFile f(reinterpret_cast<BYTE*>(b.data()), (UINT)b.size());
    if (t->Load(f, nullptr) != SEQFILE_SUCCESS) state.SkipWithError("load failed");
    f.Detach();
    CMemFile out(1 << 20);
    if (t->Save(out) != SEQFILE_SUCCESS || out.GetLength() != b.size()) state.SkipWithError("save failed");
    benchmark::DoNotOptimize(out.GetBufferPtr());
    auto t1 = std::chrono::steady_clock::now();
    faults += MinorFaults() - f0;
    std::vector<char> in(b.size()), back(b.size());
    std::memcpy(in.data(), b.data(), b.size());
    std::memcpy(back.data(), in.data(), in.size());
    benchmark::DoNotOptimize(back.data());
    auto t2 = std::chrono::steady_clock::now();
    songS += std::chrono::duration<double>(t1 - t0).count();
    copyS += std::chrono::duration<double>(t2 - t1).count();
    state.PauseTiming();
    CSeq::Destroy(t);
    state.ResumeTiming();
  }
  if (songS > 0) state.counters["events/s"] = (double)kEvents * (double)state.iterations() / songS;
  state.counters["faults"] = (double)faults / (double)state.iterations();
  state.counters["copy_ms"] = copyS * 1000 / (double)state.iterations();
  state.counters["x_copy"] = songS / copyS;
}
BENCHMARK(BM_LoadAndSave)->Unit(benchmark::kMillisecond);

}  // namespace
