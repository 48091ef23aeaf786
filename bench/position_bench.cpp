// The driver's play position against the clock that moves the virtual wave
// cards: a document plays through Sonadrive to a virtual card in real time;
// every few milliseconds IWaveDev::GetPosition is read beside the monotonic
// clock. The position less the clock's frames since the start is a constant
// (the device's latency) plus the error: reported as the largest and the
// typical (standard deviation) distance from that constant, in ms
// (goal: at most 1 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AudLibrary.h"
#include "AudTestPtrs.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudTrack.h"
#include "CAudTransport.h"
#include "CRegion.h"
#include "WaveTestSupport.h"
#include "mme/MmWaveDevices.h"
#include "TestEnv.h"
#include "win32/Win32Profile.h"

namespace {

void PositionError(benchmark::State& state) {
  const int seconds = (int)state.range(0);
  const DWORD rate = 44100;
  fmtest::ClearSettingsDir();
  WritePrivateProfileString("Wave", "Profiled", "1", "Sonadrive.INI");
  if (AudOpen("Sonadrive", FALSE, 16) != 0) {
    state.SkipWithError("the driver did not open");
    return;
  }
  std::string dir = fmtest::MakeTempDir("posbench");
  std::unique_ptr<CAudDocument> doc(CAudDocument::Create());
  std::vector<int> tone((size_t)rate * (seconds + 2));
  for (size_t i = 0; i < tone.size(); i++) tone[i] = (int)std::lround(1000 * std::sin(2 * M_PI * 440.0 * (double)i / rate));
  std::string path = wavetest::MonoWave(dir + "/tone.wav", tone);
  ClipPtr clip(CAudEvent::Create());
  CRegion region;
  if (!region.Init(doc.get(), path.c_str()) || !clip->GetImp()->PasteRegion(region, 0)) {
    state.SkipWithError("the clip was not made");
    return;
  }
  clip->SetVolume(32767);
  CAudTrack* t = doc->GetTrack(1, TRUE);
  t->SetOutputChannel(0);
  t->Add(0, clip.get());
  CAudTransport::m_pPlayDoc = doc.get();
  IWaveDev* dev = AudGetWaveDev();

  for (auto _ : state) {
    const unsigned underruns = FmWaveUnderrunCount();
    dev->SetPosition(0, 0);
    dev->PreRoll();
    dev->Start();
    using clock = std::chrono::steady_clock;
    const auto t0 = clock::now();
    std::vector<double> offsets;   // position - clock, in frames
    auto end = t0 + std::chrono::seconds(seconds);
    int pumps = 0;
    int preempted = 0;
    while (clock::now() < end) {
      LONG pos = 0;
      // The clock on both sides of the read: a read that took long (this
      // thread was preempted in it) says nothing of the position's error.
      const auto before = clock::now();
      dev->GetPosition(&pos);
      const auto after = clock::now();
      double elapsed = std::chrono::duration<double>(before - t0 + (after - before) / 2).count() * rate;
      if (after - before > std::chrono::microseconds(200))
        preempted++;
      else if (pos > 0)
        offsets.push_back((double)pos - elapsed);
      if (++pumps % 5 == 0) dev->PumpData();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    dev->Stop();
    if (offsets.size() < 10) {
      state.SkipWithError("the position did not move");
      break;
    }
    // The first half second settles the queue: left out.
    offsets.erase(offsets.begin(), offsets.begin() + (ptrdiff_t)std::min<size_t>(offsets.size() / 4, 250));
    double mean = 0;
    for (double o : offsets) mean += o;
    mean /= (double)offsets.size();
    double var = 0, worst = 0;
    for (double o : offsets) {
      var += (o - mean) * (o - mean);
      worst = std::max(worst, std::fabs(o - mean));
    }
    state.counters["latency_ms"] = -mean * 1000.0 / rate;
    state.counters["error_max_ms"] = worst * 1000.0 / rate;
    state.counters["error_sd_ms"] = std::sqrt(var / (double)offsets.size()) * 1000.0 / rate;
    state.counters["reads"] = (double)offsets.size();
    state.counters["preempted_reads"] = preempted;
    state.counters["underruns"] = FmWaveUnderrunCount() - underruns;
  }
  CAudTransport::m_pPlayDoc = nullptr;
  clip.reset();
  doc.reset();
  while (AudGetFileSys()) AudClose();
}

BENCHMARK(PositionError)->Arg(10)->ArgName("seconds")->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
