// Groove Quantize of 1,000,000 selected notes in 100 clips on 16 tracks
// with a 64-step groove, beside Quantize of the same selection in the same
// run, each as one undoable command (the goal: within 3 of Quantize); and
// reading every groove of a 10 MB groove library beside reading its bytes
// (the goal: within 5).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "CCmdGrooveQuantize.h"
#include "CCmdQuantize.h"
#include "CEvent.h"
#include "CTrkEvtSelection.h"
#include "GrooveData.h"
#include "GrooveLibrary.h"

#include "CommandBench.h"

namespace {

SelectedNotesLayout Layout() {
  SelectedNotesLayout l;
  l.nTracks = 16;
  l.nClipEvents = 10000;
  l.nEvents = 1000000;
  l.nNoteSpacing = 7;
  l.wDuration = 5;
  l.nSelectThru = 0xFFFFFF;
  return l;
}

// 64 steps over four measures of 4/4 at 120 ticks a quarter: uneven
// lengths, durations and velocities on every point.
GrooveData* Groove64(const char* name) {
  GrooveData* g = NewGroove(120, 16, 4, 64, name, "bench");
  LONG sum = 0;
  for (int i = 0; i < 63; i++) {
    g->steps[(size_t)i] = {i == 0 ? 0 : 25 + (i * 7) % 10, 20 + i % 5, (BYTE)(60 + i % 40)};
    sum += g->steps[(size_t)i].nLength;
  }
  g->steps[63] = {1920 - sum, 0, 90};
  return g;
}

void BM_GrooveQuantize(benchmark::State& state) {
  CMessageBoxAnswer ok(IDOK);
  CCmdQuantize::Props().m_resolution.m_nValue = 30;
  CGrooveQuantizeProps& p = CCmdGrooveQuantize::Props();
  p.m_resolution.m_nValue = 120;
  p.m_sensitivity.m_nValue = 100;
  p.m_outside.m_nValue = CGrooveQuantizeProps::NearestOutside;
  double groove = 0, quantize = 0;
  for (auto _ : state) {
    {
      CSelectedNotesDoc doc(Layout());
      const double s = RunCommand(doc, new CCmdQuantize);
      if (s < 0) state.SkipWithError("Quantize failed");
      quantize += s;
    }
    CSelectedNotesDoc doc(Layout());
    CCmdGrooveQuantize::SetCurrentGroove(Groove64("g"));
    const double s = RunCommand(doc, new CCmdGrooveQuantize);
    if (s < 0) state.SkipWithError("Groove Quantize failed");
    groove += s;
  }
  CCmdGrooveQuantize::SetCurrentGroove(nullptr);
  const double n = (double)state.iterations();
  state.counters["groove_ms"] = groove * 1000 / n;
  state.counters["quantize_ms"] = quantize * 1000 / n;
  state.counters["ratio"] = groove / quantize;
}
BENCHMARK(BM_GrooveQuantize)->Iterations(2)->Unit(benchmark::kMillisecond);

BOOL CountGroove(GrooveData* g, void* pv) {
  *static_cast<size_t*>(pv) += g->steps.size();
  FreeGroove(g);
  return TRUE;
}

void BM_ReadGrooveLibrary(benchmark::State& state) {
  // About 10 MB of 64-step grooves in the own format.
  std::string bytes;
  WriteGrooveFileHeader(bytes);
  for (int i = 0; bytes.size() < 10u * 1024 * 1024; i++) {
    GrooveData* g = Groove64(("Groove " + std::to_string(i)).c_str());
    WriteGroove(bytes, *g);
    FreeGroove(g);
  }
  char dir[] = "/tmp/groovebench.XXXXXX";
  if (!mkdtemp(dir)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = std::string(dir) + "/library.grv";
  std::ofstream(path, std::ios::binary).write(bytes.data(), (std::streamsize)bytes.size());
  double read = 0, raw = 0;
  size_t steps = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    benchmark::DoNotOptimize(file.data());
    raw += Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    // The library's own reading: the pattern list of the whole file.
    const std::vector<std::string> names = GroovePatternNames(path);
    read += Seconds(t0);
    steps += names.size();
  }
  CGrooveReader f(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
  size_t total = 0;
  ReadGrooveFile(f, 480, CountGroove, &total);
  const double n = (double)state.iterations();
  state.counters["read_ms"] = read * 1000 / n;
  state.counters["bytes_ms"] = raw * 1000 / n;
  state.counters["ratio"] = read / raw;
  state.counters["grooves"] = (double)steps / n;
  state.counters["steps"] = (double)total;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReadGrooveLibrary)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
