// When notes leave, under a stepped clock: the timer's phase against the
// millisecond, its wake-up latency and the moment of the start all vary, and
// no event may leave before its tick (nor later than the period that holds
// it, plus the latency).
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "CoreFixture.h"

namespace {

constexpr uint64_t kUs = 1000, kMs = 1000000;
constexpr DWORD kPpq = 960;                 // at 120 BPM: 1920 ticks a second, off the millisecond grid
constexpr uint64_t kStep = 50 * kUs;        // how finely the test moves the clock
constexpr WORD kDuration = 3;               // every note's note-off comes 3 ticks later
// Ticks on and off the millisecond grid (96 ticks are exactly 50 ms).
constexpr LONG kTicks[] = {0, 1, 2, 3, 5, 8, 13, 21, 34, 48, 55, 89, 96, 100, 113};

uint64_t TickNanos(LONG tick) { return (uint64_t)tick * 1000000000ull / (kPpq * 2); }

struct CRow {
  DWORD period;          // ms
  uint64_t phase;        // of the moment the timer is set, past a whole ms
  uint64_t latency;      // of every wake-up of the timer thread
  uint64_t startAfter;   // the start, after the 10th ms since the timer was set
};

class Timing : public CoreFixture {
protected:
  void TearDown() override {
    FmTimerSetSteppedLatency(0);
    CoreFixture::TearDown();
    WritePrivateProfileString("Options", "TimerPeriod", nullptr, "VNXSEQ.INI");
  }

  void StepTo(uint64_t nanos) {
    while (m_clock.NowNanos() + kStep <= nanos) m_clock.Advance(kStep);
    if (m_clock.NowNanos() < nanos) m_clock.Advance(nanos - m_clock.NowNanos());
  }

  // Plays kTicks with the row's timer and returns what went wrong, if anything.
  std::string Play(const CRow& r) {
    WritePrivateProfileString("Options", "TimerPeriod", std::to_string(r.period).c_str(), "VNXSEQ.INI");
    m_core->Stop();
    m_core->CloseMidiOut(m_cap);
    m_core->Close();   // the period is read at the first timer start of a client
    if (!m_core->Open(Callback, m_play, m_input)) return "open";
    m_core->OpenMidiOut(&m_cap, (UINT)FmMidiFindOutDevice(kMmCaptureName));
    FmTimerSetSteppedLatency(r.latency);
    // The timer is set at the row's phase past a whole millisecond.
    uint64_t ms = m_clock.NowNanos() / kMs + 1;
    StepTo(ms * kMs + r.phase);
    SeqSyncSettings s = {25, 0, 0, 0x20};
    if (!m_core->SelectSyncSource(0, &s)) return "select";
    m_core->SetTimebase(kPpq);
    m_core->SetTempo(12000);
    m_core->SetTrackState(0, 0, 0, 0);
    SeqOutputBuffer* a = Buf(0);
    a->wCount = 0;
    for (LONG t : kTicks) Add(a, t, 0x640090 | ((DWORD)t << 8), kDuration);
    Ready(a, 0, 1000);
    m_core->Locate(0);
    m_core->GetOutputBuffers()->wActive = 1;

    uint64_t start = (ms + 10) * kMs + r.startAfter;
    StepTo(start);
    FmCaptureTake();
    m_core->Start(0);
    StepTo(start + 80 * kMs);
    auto got = FmCaptureTake();

    // The song's zero: the deadline of the period in which the start fell.
    // Deadlines are whole milliseconds, every period from the one the timer
    // was set in.
    uint64_t zero = (ms + (start / kMs - ms) / r.period * r.period) * kMs;
    std::string faults;
    size_t found = 0;
    for (auto& m : got) {
      LONG key = (LONG)((m.msg >> 8) & 0x7F);
      bool on = (m.msg >> 16) != 0;
      LONG tick = key + (on ? 0 : kDuration);
      uint64_t due = zero + TickNanos(tick);
      // Due at the first period whose count reaches the tick (never the
      // start's own period): leaves then, after the latency and one step.
      uint64_t periods = (TickNanos(tick) + r.period * kMs - 1) / (r.period * kMs);
      if (periods == 0) periods = 1;
      uint64_t latest = zero + periods * r.period * kMs + r.latency + kStep;
      char line[160];
      if (m.nanos < due) {
        std::snprintf(line, sizeof line, " tick %ld %s %.3f ms early;", (long)tick, on ? "on" : "off",
                      (double)(due - m.nanos) / kMs);
        faults += line;
      } else if (m.nanos > latest) {
        std::snprintf(line, sizeof line, " tick %ld %s %.3f ms late;", (long)tick, on ? "on" : "off",
                      (double)(m.nanos - due) / kMs);
        faults += line;
      }
      ++found;
    }
    if (found != 2 * std::size(kTicks)) faults += " " + std::to_string(found) + " messages;";
    return faults;
  }
};

TEST_F(Timing, NoEventLeavesBeforeItsTickAcrossPhasesLatenciesAndStarts) {
  const uint64_t phases[] = {0, 400 * kUs, 999 * kUs};
  const uint64_t latencies[] = {0, 50 * kUs, 500 * kUs, 950 * kUs, 1500 * kUs};
  const uint64_t starts[] = {20 * kUs, 700 * kUs, 1400 * kUs};
  for (DWORD period : {1u, 2u})
    for (uint64_t phase : phases)
      for (uint64_t latency : latencies)
        for (uint64_t startAfter : starts) {
          CRow r{period, phase, latency, startAfter};
          std::string faults = Play(r);
          EXPECT_EQ(faults, "") << "period " << period << " ms, phase " << phase / kUs << " us, latency "
                                << latency / kUs << " us, start +" << startAfter / kUs << " us";
        }
}

// Real time: the core plays from the timer thread while the control side
// opens and closes outputs all along, which replaces the device tables the
// send path reads. Every note arrives, in order (run under ThreadSanitizer,
// the send path shows no race).
TEST_F(Timing, PlaysThroughWhileTheControlSideChangesTheDeviceTables) {
  m_core->CloseMidiOut(m_cap);
  m_core->Close();
  SetMonotonicClock(nullptr);
  ASSERT_TRUE(m_core->Open(Callback, m_play, m_input));
  ASSERT_EQ(m_core->OpenMidiOut(&m_cap, (UINT)FmMidiFindOutDevice(kMmCaptureName)), MMSYSERR_NOERROR);
  SeqSyncSettings s = {25, 0, 0, 0x20};
  ASSERT_TRUE(m_core->SelectSyncSource(0, &s));
  m_core->SetTimebase(kPpq);
  m_core->SetTempo(12000);
  m_core->SetTrackState(0, 0, 0, 0);
  constexpr int kNotes = 400;   // one every 2 ticks, about 0.4 s
  SeqOutputBuffer* a = Buf(0);
  a->wCount = 0;
  for (int i = 0; i < kNotes; ++i) Add(a, i * 2, 0x640090 | ((DWORD)(i % 128) << 8), 1);
  Ready(a, 0, kNotes * 2 + 10);
  FmCaptureTake();
  m_core->Locate(0);
  std::atomic_ref<WORD>(m_core->GetOutputBuffers()->wActive).store(1, std::memory_order_release);
  ASSERT_TRUE(m_core->Start(0));
  UINT loop = (UINT)FmMidiFindOutDevice(kMmLoopbackName);
  int changes = 0;
  while (FmCaptureCount() < 2 * kNotes && changes < 200000) {
    HMIDIOUT h = nullptr;
    ASSERT_EQ(m_core->OpenMidiOut(&h, loop), MMSYSERR_NOERROR);
    std::this_thread::yield();
    ASSERT_EQ(m_core->CloseMidiOut(h), MMSYSERR_NOERROR);
    ++changes;
  }
  FmCaptureWait(2 * kNotes, 10000);
  m_core->Stop();
  auto got = Take();
  std::vector<DWORD> ons;
  for (auto& m : got)
    if (m.msg >> 16) ons.push_back(m.msg);
  ASSERT_EQ(ons.size(), (size_t)kNotes);
  for (int i = 0; i < kNotes; ++i) ASSERT_EQ(ons[i], 0x640090u | ((DWORD)(i % 128) << 8)) << i;
  EXPECT_EQ(got.size(), 2u * kNotes);
  EXPECT_GT(changes, 0);
}

}  // namespace
