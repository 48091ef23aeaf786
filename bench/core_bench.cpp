// Real-time scheduling accuracy of the timing core: 10,000 events played
// through the real multimedia timer to the capture device, and the
// distribution of (actual - scheduled) send time, at timer periods of 2 ms
// (the default) and 1 ms. Song ticks fall on timer periods, so the offsets
// spread over about one period; what matters is how far past that they go.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ISeqCore.h"
#include "mme/MmDevices.h"
#include "mme/MmSystem.h"
#include "win32/Win32.h"

namespace {

constexpr int kEvents = 10000;
constexpr DWORD kPpq = 960;
constexpr DWORD kTempo = 12000;                               // 120 BPM: 1920 ticks per second
constexpr double kNanosPerTick = 1e9 / (kPpq * 2.0);
constexpr int kPerBuffer = 2000;                              // events per play-out window
constexpr LONG kTicksPerEvent = 1;                            // about 0.52 ms apart

DWORD Callback(UINT, LONG*, LONG*) { return 0; }

void Fill(SeqOutputBuffer* b, int first, HMIDIOUT out) {
  b->wCount = 0;
  b->wRead = 0;
  int n = std::min(kPerBuffer, kEvents - first);
  for (int i = 0; i < n; ++i) {
    SeqOutputEvent& e = b->events[b->wCount++];
    e.lTime = (first + i) * kTicksPerEvent;
    e.Set(SEQEV_SHORT, 0x400090 | ((DWORD)((first + i) % 128) << 8));
    e.wTrack = 0;
    e.SetOut(out);
    e.wDuration = 0;
  }
  b->lStart = first * kTicksPerEvent;
  b->lEnd = (first + kPerBuffer) * kTicksPerEvent;
  b->wReady = 1;
}

void BM_SchedulingAccuracy(benchmark::State& state) {
  const int period = (int)state.range(0);
  static std::string dir;
  if (dir.empty()) {
    char tmpl[] = "/tmp/fm-core-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    setenv("FRETMORA_CONFIG_DIR", dir.c_str(), 1);
  }
  WritePrivateProfileString("Options", "TimerPeriod", std::to_string(period).c_str(), "VNXSEQ.INI");

  HMODULE lib = LoadLibrary("Tempocore");
  auto get = lib ? reinterpret_cast<SEQCOREGETOBJECT>(reinterpret_cast<void*>(GetProcAddress(lib, SEQCORE_EXPORT_NAME)))
                 : nullptr;
  if (!get) {
    state.SkipWithError("Tempocore not found");
    return;
  }
  ISeqCore* core = get();
  HANDLE play = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  std::vector<double> lateUs;
  for (auto _ : state) {
    if (!core->Open(Callback, play, nullptr)) {
      state.SkipWithError("Open failed");
      break;
    }
    HMIDIOUT cap;
    core->OpenMidiOut(&cap, (UINT)FmMidiFindOutDevice(kMmCaptureName));
    SeqSyncSettings s = {25, 0, 0, 0x20};
    core->SelectSyncSource(0, &s);
    core->SetTimebase(kPpq);
    core->SetTempo(kTempo);
    core->SetTrackState(0, 0, 0, 0);
    SeqBufferControl* c = core->GetOutputBuffers();
    SeqOutputBuffer* buf[2] = {(SeqOutputBuffer*)core->MapPointer(c->dwBufferA, sizeof(SeqOutputBuffer), 0),
                               (SeqOutputBuffer*)core->MapPointer(c->dwBufferB, sizeof(SeqOutputBuffer), 0)};
    int next = 0;
    Fill(buf[0], next, cap);
    next += kPerBuffer;
    Fill(buf[1], next, cap);
    next += kPerBuffer;
    FmCaptureTake();
    core->Locate(0);
    c->wActive = 1;
    uint64_t t0 = MonotonicNanos();
    core->Start(0);
    // The engine's part: refill whichever buffer the core has left.
    while (FmCaptureCount() < 2 * (size_t)kEvents) {   // each note-on and its note-off
      WaitForSingleObject(play, 50);
      for (auto* b : buf)
        if (!b->wReady && next < kEvents) {
          Fill(b, next, cap);
          next += kPerBuffer;
        }
      if (MonotonicNanos() - t0 > 60000000000ull) break;
    }
    core->Stop();
    auto got = FmCaptureTake();
    for (auto& m : got) {
      if (!(m.msg >> 16)) continue;
      // Event i is note (i % 128) played at tick i; walk them in order.
      size_t i = lateUs.size();
      double scheduled = (double)t0 + (double)i * kTicksPerEvent * kNanosPerTick;
      lateUs.push_back(((double)m.nanos - scheduled) / 1000.0);
    }
    core->CloseMidiOut(cap);
    core->Close();
  }
  CloseHandle(play);
  FreeLibrary(lib);
  if (lateUs.empty()) return;
  std::sort(lateUs.begin(), lateUs.end());
  double median = lateUs[lateUs.size() / 2];
  double p99 = lateUs[std::min(lateUs.size() - 1, lateUs.size() * 99 / 100)];
  double max = lateUs.back();
  state.counters["events"] = (double)lateUs.size();
  state.counters["median_us"] = median;
  state.counters["p99_us"] = p99;
  state.counters["max_us"] = max;
  std::printf("period %d ms: %zu events, actual - scheduled: median %.0f us, 99th percentile %.0f us, max %.0f us\n", period,
              lateUs.size(), median, p99, max);
}

}  // namespace

BENCHMARK(BM_SchedulingAccuracy)->Arg(2)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
