// The send path as the timer thread uses it: sends while the control side
// opens and closes outputs, without allocating. Built with
// -fsanitize=thread this also shows the path free of data races.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include "mme/MmDevices.h"
#include "mme/MmSystem.h"

namespace {
thread_local size_t t_allocations = 0;
}

// Counts the allocations of each thread (the rest of the program is served
// as usual). Sanitizers bring allocators of their own: the count is left to
// the plain build.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kCountsAllocations = false;
#else
constexpr bool kCountsAllocations = true;
void* operator new(size_t n) {
  ++t_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#endif

namespace {

TEST(SendPath, SendsWhileOutputsOpenAndCloseAllocateNothingAndNeverReachAClosedPort) {
  // The loopback's output with its input end closed: the device itself does
  // nothing, so what is measured is this layer.
  UINT loop = (UINT)FmMidiFindOutDevice(kMmLoopbackName);
  HMIDIOUT steady = nullptr;
  ASSERT_EQ(midiOutOpen(&steady, loop, 0, 0, 0), MMSYSERR_NOERROR);
  std::atomic<HMIDIOUT> churn{nullptr};
  std::atomic<bool> stop{false};
  std::atomic<size_t> allocations{0}, failures{0}, sent{0}, progress{0};

  auto sender = [&] {
    t_allocations = 0;
    size_t n = 0;
    while (!stop.load(std::memory_order_relaxed)) {
      if (midiOutShortMsg(steady, 0x00403C90) != MMSYSERR_NOERROR) failures.fetch_add(1);
      MMRESULT r = midiOutShortMsg(churn.load(std::memory_order_relaxed), 0x00003C80);
      if (r != MMSYSERR_NOERROR && r != MMSYSERR_INVALHANDLE) failures.fetch_add(1);
      ++n;
      progress.fetch_add(1, std::memory_order_relaxed);
    }
    allocations.fetch_add(t_allocations);
    sent.fetch_add(n);
  };
  std::vector<std::thread> senders;
  for (int i = 0; i < 2; ++i) senders.emplace_back(sender);

  // The control side replaces the table under the senders' feet; every
  // handle it closes is one they may be sending to, and is refused after.
  // On a busy machine the senders may start late: the churn lasts until
  // they have sent a good deal.
  while (progress.load() == 0) std::this_thread::yield();
  for (int i = 0; i < 200000 && (i < 3000 || progress.load() < 20000); ++i) {
    HMIDIOUT h = nullptr;
    ASSERT_EQ(midiOutOpen(&h, loop, 0, 0, 0), MMSYSERR_NOERROR);
    churn.store(h);
    std::this_thread::yield();
    ASSERT_EQ(midiOutClose(h), MMSYSERR_NOERROR);
  }
  stop.store(true);
  for (auto& t : senders) t.join();
  EXPECT_GT(sent.load(), 0u);
  EXPECT_EQ(failures.load(), 0u);
  if (kCountsAllocations) {
    EXPECT_EQ(allocations.load(), 0u);
  }
  EXPECT_EQ(midiOutShortMsg(churn.load(), 0x00003C80), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(midiOutClose(steady), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutShortMsg(steady, 0x00403C90), MMSYSERR_INVALHANDLE);
}

}  // namespace
