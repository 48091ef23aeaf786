// When MIDI leaves the timing core, measured through its public interface:
// notes on the timer's millisecond grid and between it, played from the real
// multimedia timer to the capture device, which stamps each departure with
// the monotonic clock inside the device layer. Each departure is compared
// with its due time: the song's zero plus the note's time at the tempo.
//
// The song's zero is the deadline of the timer period in which the start took
// effect. It is read from the core's own clock count while the song plays (a
// count of i periods seen at time t means the zero is at most t - i periods,
// in whole milliseconds), so it is never later than the true zero and an
// early note cannot hide.
//
// A peer runs in the same pass: a thread of the timer thread's priority that
// sleeps to absolute deadlines on the same grid, as well as the machine lets
// any thread keep time. Each pass runs idle and with a busy loop on every
// core. FM_BENCH_NOTES sets the notes of a pass (20,000 by default).
//
// This is a benchmark: it reports, it asserts nothing.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "ISeqCore.h"
#include "mme/MmDevices.h"
#include "mme/MmSystem.h"
#include "win32/Win32.h"
#include "win32/Win32Realtime.h"

namespace {

constexpr DWORD kPpq = 1000;
constexpr DWORD kTempo = 12000;                 // 120 BPM: 2000 ticks a second, half a millisecond each
constexpr uint64_t kNanosPerTick = 500000;      // 60 s / (120 x 1000)
constexpr LONG kTicksPerNote = 3;               // 1.5 ms apart: on the grid, off it, on it...
constexpr WORD kDuration = 2;                   // the note-off 1 ms later, on the same side of the grid
constexpr int kPerBuffer = 2000;
constexpr LONG kLeadTicks = 200;                // the first note 100 ms after the start

int Notes() {
  const char* e = getenv("FM_BENCH_NOTES");
  int n = e ? atoi(e) : 0;
  return n > 0 ? n : 20000;
}

DWORD Callback(UINT, LONG*, LONG*) { return 0; }

LONG NoteTick(int i) { return kLeadTicks + i * kTicksPerNote; }

void Fill(SeqOutputBuffer* b, int first, int total, HMIDIOUT out) {
  b->wCount = 0;
  b->wRead = 0;
  int n = std::min(kPerBuffer, total - first);
  for (int i = 0; i < n; ++i) {
    SeqOutputEvent& e = b->events[b->wCount++];
    e.lTime = NoteTick(first + i);
    e.Set(SEQEV_SHORT, 0x400090 | ((DWORD)((first + i) % 128) << 8));
    e.wTrack = 0;
    e.SetOut(out);
    e.wDuration = kDuration;
  }
  b->lStart = first ? NoteTick(first) : 0;
  b->lEnd = NoteTick(first + kPerBuffer);
  b->wReady = 1;
}

struct CStats {
  std::vector<double> lateUs;
  size_t early = 0;
  void Add(double us) {
    lateUs.push_back(us);
    if (us < 0) ++early;
  }
  double At(double q) {
    if (lateUs.empty()) return 0;
    std::sort(lateUs.begin(), lateUs.end());
    return lateUs[std::min(lateUs.size() - 1, (size_t)(q * (double)lateUs.size()))];
  }
  std::string Line() {
    char b[200];
    std::snprintf(b, sizeof b, "%7zu  p50 %7.1f  p99 %7.1f  p99.9 %7.1f  max %7.1f us  early %zu", lateUs.size(), At(0.5),
                  At(0.99), At(0.999), lateUs.empty() ? 0.0 : At(1.0), early);
    return b;
  }
};

// Sleeps to absolute deadlines on the whole-millisecond grid, every period,
// at the timer thread's priority; how late each wake-up is.
class CPeer {
public:
  CPeer(int periodMs, size_t wakeups) : m_period(periodMs) { m_lateUs.reserve(wakeups); }
  void Start() {
    m_thread = std::thread([this] {
      SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
      timespec now;
      clock_gettime(CLOCK_MONOTONIC, &now);
      uint64_t due = ((uint64_t)now.tv_sec * 1000 + (uint64_t)now.tv_nsec / 1000000 + m_period) * 1000000ull;
      while (!m_stop.load(std::memory_order_relaxed) && m_lateUs.size() < m_lateUs.capacity()) {
        timespec t{(time_t)(due / 1000000000ull), (long)(due % 1000000000ull)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) != 0) {
        }
        clock_gettime(CLOCK_MONOTONIC, &now);
        uint64_t woke = (uint64_t)now.tv_sec * 1000000000ull + (uint64_t)now.tv_nsec;
        m_lateUs.push_back(((double)woke - (double)due) / 1000.0);
        due += (uint64_t)m_period * 1000000ull;
        if (due < woke) due += ((woke - due) / (m_period * 1000000ull) + 1) * m_period * 1000000ull;
      }
    });
  }
  CStats Stop() {
    m_stop.store(true);
    m_thread.join();
    CStats s;
    for (double us : m_lateUs) s.Add(us);
    return s;
  }

private:
  int m_period;
  std::vector<double> m_lateUs;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

// A busy loop on every core, at ordinary priority.
class CLoad {
public:
  explicit CLoad(bool on) {
    if (!on) return;
    unsigned n = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < n; ++i)
      m_threads.emplace_back([this] {
        volatile unsigned long x = 0;
        while (!m_stop.load(std::memory_order_relaxed)) x = x + 1;
      });
  }
  ~CLoad() {
    m_stop.store(true);
    for (auto& t : m_threads) t.join();
  }

private:
  std::atomic<bool> m_stop{false};
  std::vector<std::thread> m_threads;
};

void BM_NoteDeparture(benchmark::State& state) {
  const int period = (int)state.range(0);
  const bool busy = state.range(1) != 0;
  const int notes = Notes();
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
  CStats on, off, peer;
  bool realtime = FmTimerRealtime();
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
    const DWORD increment = core->GetClockPeriod();
    SeqBufferControl* c = core->GetOutputBuffers();
    SeqOutputBuffer* buf[2] = {(SeqOutputBuffer*)core->MapPointer(c->dwBufferA, sizeof(SeqOutputBuffer), 0),
                               (SeqOutputBuffer*)core->MapPointer(c->dwBufferB, sizeof(SeqOutputBuffer), 0)};
    int next = 0;
    for (auto* b : buf) {
      Fill(b, next, notes, cap);
      next += kPerBuffer;
    }
    FmCaptureTake();
    FmCaptureReserve(2 * (size_t)notes + 16);
    CLoad load(busy);
    std::this_thread::sleep_for(std::chrono::milliseconds(busy ? 200 : 20));
    uint64_t songNanos = (uint64_t)NoteTick(notes) * kNanosPerTick + 50000000ull;
    CPeer p(period, (size_t)(songNanos / 1000000ull / period) + 100);
    p.Start();
    core->Locate(0);
    c->wActive = 1;
    core->Start(0);

    // The engine's part: refill whichever buffer the core has left, and
    // read the clock count (a plain value, no lock) for the song's zero.
    uint64_t zeroMs = UINT64_MAX;
    uint64_t started = MonotonicNanos();
    while (MonotonicNanos() - started < songNanos) {
      WaitForSingleObject(play, 1);
      DWORD count = core->GetClockCount();
      uint64_t nowMs = MonotonicNanos() / 1000000ull;
      if ((LONG)count >= 0 && increment) zeroMs = std::min(zeroMs, nowMs - (uint64_t)(count / increment) * period);
      for (auto* b : buf)
        if (!b->wReady && next < notes) {
          Fill(b, next, notes, cap);
          next += kPerBuffer;
        }
    }
    core->Stop();
    peer = p.Stop();
    auto got = FmCaptureTake();
    uint64_t zero = zeroMs * 1000000ull;
    int ons = 0, offs = 0;
    for (auto& m : got) {
      bool isOn = (m.msg >> 16) != 0;
      int i = isOn ? ons++ : offs++;
      if (i >= notes) continue;
      LONG tick = NoteTick(i) + (isOn ? 0 : kDuration);
      double due = (double)zero + (double)tick * kNanosPerTick;
      double late = ((double)m.nanos - due) / 1000.0;
      // A tick is on the grid when its time is a whole number of periods.
      bool onGrid = ((uint64_t)tick * kNanosPerTick) % ((uint64_t)period * 1000000ull) == 0;
      (onGrid ? on : off).Add(late);
    }
    core->CloseMidiOut(cap);
    core->Close();
  }
  CloseHandle(play);
  FreeLibrary(lib);
  double ratio = peer.At(0.99) > 0 ? on.At(0.99) / peer.At(0.99) : 0;
  state.counters["on_p99_us"] = on.At(0.99);
  state.counters["on_max_us"] = on.lateUs.empty() ? 0 : on.At(1.0);
  state.counters["early"] = (double)(on.early + off.early);
  state.counters["peer_p99_us"] = peer.At(0.99);
  state.counters["p99_ratio"] = ratio;
  std::printf("\nperiod %d ms, %s, timer thread %s (%s)\n", period, busy ? "busy loop on every core" : "idle",
              realtime ? "real-time" : "not real-time", FmRealtimeText());
  std::printf("  on the grid   %s\n", on.Line().c_str());
  std::printf("  off the grid  %s  (due between periods: up to one period late by design)\n", off.Line().c_str());
  std::printf("  peer wake-ups %s\n", peer.Line().c_str());
  std::printf("  p99 on the grid / p99 of the peer: %.2f\n", ratio);
}

}  // namespace

BENCHMARK(BM_NoteDeparture)
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->ArgNames({"period_ms", "busy"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
