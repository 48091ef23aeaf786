// Client threads changing what the timer reads while it plays: run under
// AddressSanitizer and ThreadSanitizer these show what the core's
// ownership rules keep safe.
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "CoreFixture.h"

namespace {

class Concurrency : public CoreFixture {
protected:
  // A short loop of many notes, replayed for as long as the clock is stepped.
  void FillLoop() {
    SeqOutputBuffer* a = Buf(0);
    for (int i = 0; i < 2000; ++i) Add(a, i % 10, 0x400090u | (DWORD)((40 + i % 40) << 8) | (DWORD)(i % 2), 0);
    Ready(a, 0, 10);
  }
};

size_t CountNoteOns(const std::vector<FmCapturedMidi>& all) {
  size_t n = 0;
  for (auto& m : all)
    if ((m.msg & 0xF0) == 0x90 && (m.msg >> 16)) ++n;
  return n;
}

TEST_F(Concurrency, FiltersChangeWhileTheTimerPlays) {
  m_core->SetLoop(1, 0, 9);
  FillLoop();
  StartInternal();
  std::atomic<bool> done{false};
  std::thread changer([&] {
    // Lists grow past their first room and shrink to nothing again, on the
    // all-channels list and on channel lists.
    for (int round = 0; !done.load(); ++round) {
      for (int key = 40; key < 80; ++key) m_core->SetNoteFilter(0, 1, round % 2 ? -1 : key % 2, key);
      for (int key = 40; key < 80; ++key) m_core->SetNoteFilter(0, 0, round % 2 ? -1 : key % 2, key);
      m_core->SetTrackState(0, 0, round % 3 - 1, round % 5 - 2);
    }
  });
  Run(600);
  done = true;
  changer.join();
  m_core->Stop();
  EXPECT_GT(CountNoteOns(Take()), 0u);
}

TEST_F(Concurrency, StartsAndStopsWhileTheTimerRuns) {
  m_core->SetLoop(1, 0, 9);
  FillLoop();
  StartInternal();
  std::atomic<bool> done{false};
  std::thread client([&] {
    for (int i = 0; !done.load(); ++i) {
      m_core->Stop();
      m_core->SetTempo(12000 + (i % 7) * 100);
      m_core->Start(0);
      std::this_thread::yield();
    }
  });
  Run(400);
  done = true;
  client.join();
  m_core->Stop();
  Take();
}

// The engine's input thread queues delayed output (what plug-ins make of live
// input) while the timer counts the list down: every message goes out once,
// whole.
TEST_F(Concurrency, DelayedOutputIsQueuedWhileTheTimerCountsItDown) {
  StartInternal();
  constexpr int kEvents = 400;   // fewer than the list holds, however far ahead the thread runs
  std::vector<DWORD> sent;
  for (int i = 0; i < kEvents; ++i) sent.push_back(0xB0u | (DWORD)(i % 128) << 8 | (DWORD)(i / 128) << 16);
  std::atomic<bool> queued{false};
  std::thread input([&] {
    for (int i = 0; i < kEvents; ++i) {
      SeqOutputEvent ev = {};
      ev.lTime = 1 + i % 5;
      ev.Set(SEQEV_SHORT, sent[i]);
      ev.SetOut(m_cap);
      m_core->QueueDelayedOutput(1, &ev);
      std::this_thread::yield();
    }
    queued = true;
  });
  while (!queued.load()) Run(1);
  input.join();
  Run(10);
  std::vector<DWORD> got;
  for (auto& m : Take())
    if ((m.msg & 0xF0) == 0xB0) got.push_back(m.msg);
  std::sort(got.begin(), got.end());
  std::sort(sent.begin(), sent.end());
  EXPECT_EQ(got, sent);
}

// The engine's side of the buffer hand-over on its own thread, as its pump
// does it: it refills the buffer the timer has left, reads the song time and
// asks whether the output is drained, all while the timer plays and switches.
// Each window of 10 ticks holds one note at its start; every note plays once,
// in order.
TEST_F(Concurrency, TheEngineRefillsTheBuffersWhileTheTimerPlays) {
  constexpr int kWindows = 60;
  SeqBufferControl* ctl = m_core->GetOutputBuffers();
  auto key = [](int window) { return (DWORD)(30 + window % 90); };
  auto fill = [&](SeqOutputBuffer* b, int window) {
    std::atomic_ref<WORD>(b->wCount).store(0, std::memory_order_relaxed);
    Add(b, window * 10, 0x400090u | key(window) << 8);
    Ready(b, window * 10, window * 10 + 10);
  };
  auto ready = [](SeqOutputBuffer* b) { return std::atomic_ref<WORD>(b->wReady).load(std::memory_order_acquire) != 0; };
  auto active = [&] { return std::atomic_ref<WORD>(ctl->wActive).load(std::memory_order_acquire); };
  fill(Buf(0), 0);
  StartInternal();
  std::atomic<int> filled{1};
  std::atomic<bool> stop{false};
  std::thread pump([&] {
    LONG last = 0;
    while (!stop.load()) {
      WORD a = active();
      if ((a == 1 || a == 2) && filled.load() < kWindows) {
        SeqOutputBuffer* other = Buf(a == 1 ? 1 : 0);
        if (!ready(other)) {
          fill(other, filled.load());
          filled.fetch_add(1);
        }
      }
      LONG song = std::atomic_ref<LONG>(ctl->lSongTime).load(std::memory_order_acquire);
      EXPECT_GE(song - last, 0);
      last = song;
      (void)m_core->IsOutputDrained();
      std::this_thread::yield();
    }
  });
  // The clock moves only while the buffer after the playing one is ready (or
  // none follows): the timer never runs dry, however slowly the pump thread
  // is scheduled.
  for (int ms = 0; ms < kWindows * 10 * 1000 / 240 + 50; ++ms) {
    for (;;) {
      WORD a = active();
      if (a != 1 && a != 2) break;
      if (filled.load() >= kWindows || ready(Buf(a == 1 ? 1 : 0))) break;
      std::this_thread::yield();
    }
    Run(1);
  }
  stop = true;
  pump.join();
  m_core->Stop();
  std::vector<DWORD> keys, want;
  for (auto& m : Take())
    if ((m.msg & 0xF0) == 0x90 && (m.msg >> 16)) keys.push_back((m.msg >> 8) & 0x7F);
  for (int w = 0; w < kWindows; ++w) want.push_back(key(w));
  EXPECT_EQ(keys, want);
}

// Stopping under MIDI clock while the master's clocks arrive: the timer
// callback that dispatches them steps the player (long notes put note-offs
// on the heap) while the client stops, which flushes that heap, and starts
// and confirms again.
TEST_F(Concurrency, MidiClockStopsAndStartsWhileClocksArrive) {
  HMIDIOUT master = nullptr;
  HMIDIIN in = nullptr;
  ASSERT_EQ(midiOutOpen(&master, (UINT)FmMidiFindOutDevice(kMmLoopbackName), 0, 0, 0), MMSYSERR_NOERROR);
  ASSERT_EQ(m_core->OpenMidiIn(&in, (UINT)FmMidiFindInDevice(kMmLoopbackName)), MMSYSERR_NOERROR);
  m_core->StartMidiIn(in);
  m_core->SetEcho(0, nullptr, -1, 0, 0, nullptr, -1);
  SeqSyncSettings settings = {25, 0, 0, 0x20};
  ASSERT_TRUE(m_core->SelectSyncSource(1, &settings));
  m_core->SetTimebase(120);
  m_core->SetTrackState(0, 0, 0, 0);
  m_core->SetLoop(1, 0, 9);
  SeqOutputBuffer* a = Buf(0);
  for (int i = 0; i < 200; ++i) Add(a, i % 10, 0x400090u | (DWORD)(40 + i % 40) << 8, 30);
  Ready(a, 0, 10);
  ASSERT_TRUE(m_core->Locate(0));
  std::atomic_ref<WORD>(m_core->GetOutputBuffers()->wActive).store(1, std::memory_order_release);
  std::atomic<bool> done{false};
  std::atomic<int> steps{0};
  std::thread client([&] {
    while (!done.load()) {
      m_core->Start(0);
      m_core->ConfirmSyncStart();
      // Each run lasts a few of the master's starts and many clocks.
      for (int until = steps.load() + 15; steps.load() < until && !done.load();) {
        (void)m_core->IsSyncLocked();
        (void)m_core->IsSyncStopped();
        std::this_thread::yield();
      }
      m_core->Stop();
    }
  });
  for (int ms = 0; ms < 600; ++ms) {
    midiOutShortMsg(master, ms % 10 == 0 ? 0xFA : 0xF8);
    Run(1);
    steps.fetch_add(1);
  }
  done = true;
  client.join();
  m_core->Stop();
  // Every note that began has ended, once: the heap was never shared.
  size_t on = 0, off = 0;
  for (auto& m : Take())
    if ((m.msg & 0xF0) == 0x90) ++((m.msg >> 16) ? on : off);
  EXPECT_GT(on, 0u);
  EXPECT_EQ(on, off);
  m_core->CloseMidiIn(in);
  midiOutClose(master);
}

// A client locates while the timer steps the song on: the step in progress
// never puts back the time it had read, so each locate's time stands.
TEST_F(Concurrency, ALocateIsNeverUndoneByTheStepInProgress) {
  Ready(Buf(0), 0, 0x40000000);   // one long empty window: the song only moves on
  StartInternal();
  SeqBufferControl* ctl = m_core->GetOutputBuffers();
  std::atomic<int> steps{0};
  std::atomic<bool> done{false};
  std::thread client([&] {
    for (LONG i = 1; i <= 300; ++i) {
      const LONG to = i * 100000;
      m_core->Locate(to);
      // 30 ms: a few player steps.
      for (int until = steps.load() + 30; steps.load() < until;) std::this_thread::yield();
      LONG song = std::atomic_ref<LONG>(ctl->lSongTime).load(std::memory_order_acquire);
      EXPECT_GE(song, to);
      EXPECT_LT(song, to + 1000);   // an undone locate would be 100000 behind
    }
    done = true;
  });
  while (!done.load()) {
    Run(1);
    steps.fetch_add(1);
  }
  client.join();
}

}  // namespace
