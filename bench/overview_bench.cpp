// Waveform overviews of an hour of 44.1 kHz 16-bit mono: the background
// render (wall time, and the process CPU time as a counter), and a
// 1000-column picture of the hour drawn from the overview against drawn
// from the wave file.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "AudLibrary.h"
#include "CAudConfig.h"
#include "CDosFileSys.h"
#include "CFileRef.h"

namespace {

// Measures what a waveform overview costs to render and what it saves when drawing. Each benchmark
// asks S() for one shared Setup, which opens the engine and writes the hour-long test file on
// first use, then picks the picture setting and makes a file reference of its own. Ready draws
// through that reference until a picture comes back, so it covers the whole background render. The
// render benchmark times Ready itself, while the two picture benchmarks call it before their loop
// and time only repeated draws.
constexpr LONG kRate = 44100;
constexpr LONG kFrames = kRate * 3600;

// User plus system time of the whole process, so work done on background threads counts too, even
// while the caller sleeps.
double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (double)u.ru_utime.tv_sec + (double)u.ru_stime.tv_sec + 1e-6 * (double)(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

struct Setup {
  std::string dir, file, pics;
  bool ok = false;
  Setup() {
    char tmpl[] = "/tmp/fm-overview-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    setenv("FRETMORA_CONFIG_DIR", dir.c_str(), 1);
    theAudCfg.UpdateData(FALSE);
    if (AudOpen("Sonadrive", FALSE, 0x7FFFFFFF) != 0) return;
    pics = dir + "/pics";
    std::system(("mkdir -p '" + pics + "'").c_str());
    file = dir + "/hour.wav";
    auto* fs = new CDosFileSys(nullptr);
    IFile* f = nullptr;
    if (FAILED(fs->Open(file.c_str(), AUDFILE_CREATE, 2, kFrames, &f))) return;
    WAVEFORMATEX wf{WAVE_FORMAT_PCM, 1, (DWORD)kRate, (DWORD)kRate * 2, 2, 16, 0};
    f->SetWaveFormat(&wf);
    std::vector<SHORT> block(65536);
    for (LONG at = 0; at < kFrames; at += 65536) {
      // 158,760,000 frames do not divide evenly by 65536: after 2422 full blocks the last write
      // carries the remaining 31,808.
      const LONG n = std::min<LONG>(65536, kFrames - at);
      for (LONG i = 0; i < n; i++) block[(size_t)i] = (SHORT)std::lround(std::sin(0.0313 * (double)(at + i)) * 9000);
      f->Write(block.data(), n);
    }
    f->Close();
    f->Release();
    fs->Release();
    // Reached only when every step above succeeded; an early return leaves it false and the
    // benchmarks skip with an error.
    ok = true;
  }
  ~Setup() {
    while (AudGetFileSys()) AudClose();
    std::system(("rm -rf '" + dir + "'").c_str());
  }
  void UsePictures(bool on) {
    snprintf(theAudCfg.m_szPictureDir, sizeof theAudCfg.m_szPictureDir, "%s", on ? pics.c_str() : "");
    theAudCfg.m_nPicCacheMB = 100;
  }
};

Setup& S() {
  static Setup s;
  return s;
}

// Draws the first picture, waiting for the overview when one is rendered.
bool Ready(CFileRef* r, std::vector<LONG>& out) {
  for (;;) {
    LONG* p = out.data();
    // A result of 1 means no picture yet: wait for the render to end, then ask again. Any other
    // result ends the loop, and only S_OK counts as success.
    HRESULT hr = r->GetRenderData(0, kFrames, &p, 1000);
    if (hr != 1) return hr == S_OK;
    while (CFileRef::IsRendering(r)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void BM_RenderOverviewOfAnHour(benchmark::State& state) {
  if (!S().ok) return state.SkipWithError("no engine or no file");
  S().UsePictures(true);
  std::vector<LONG> out(2002);
  double cpu = 0;
  for (auto _ : state) {
    CFileRef* r = CFileRef::CreateExisting(nullptr, S().file.c_str(), FALSE);
    if (!r) return state.SkipWithError("no reference");
    double c0 = CpuSeconds();
    bool ok = Ready(r, out);
    cpu += CpuSeconds() - c0;
    state.PauseTiming();
    // Deleted outside the timed span so that the next iteration has to render again; the name
    // comes from r, so this precedes the Release.
    std::remove(r->GetOverviewName());
    r->Release();
    state.ResumeTiming();
    if (!ok) return state.SkipWithError("render failed");
  }
  state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}
// Wall time is used because the main thread mostly sleeps during the render.
BENCHMARK(BM_RenderOverviewOfAnHour)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void Picture(benchmark::State& state, bool fromOverview) {
  if (!S().ok) return state.SkipWithError("no engine or no file");
  S().UsePictures(fromOverview);
  CFileRef* r = CFileRef::CreateExisting(nullptr, S().file.c_str(), FALSE);
  std::vector<LONG> out(2002);
  if (!r || !Ready(r, out)) return state.SkipWithError("no picture");
  for (auto _ : state) {
    LONG* p = out.data();
    benchmark::DoNotOptimize(r->GetRenderData(0, kFrames, &p, 1000));
  }
  r->Release();
}
void BM_PictureOfAnHourFromTheOverview(benchmark::State& state) { Picture(state, true); }
void BM_PictureOfAnHourFromTheFile(benchmark::State& state) { Picture(state, false); }
BENCHMARK(BM_PictureOfAnHourFromTheOverview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureOfAnHourFromTheFile)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
