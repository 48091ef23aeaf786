// Client threads changing what the timer reads while it plays: run under
// AddressSanitizer and ThreadSanitizer these show what the core's
// ownership rules keep safe.
#include <atomic>
#include <thread>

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

}  // namespace
