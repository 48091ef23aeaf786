// Dense MIDI through the JACK server, out of our output and into our input,
// for a long time: the process's memory stays flat. FM_SOAK_SECONDS sets the
// length (60 s by default; an hour is 3600).
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "TestEnv.h"
#include "mme/MmDevices.h"
#include "mme/MmSystem.h"

namespace {

std::atomic<uint64_t> g_received{0};

void InProc(HMIDIIN, UINT msg, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
  if (msg == MIM_DATA) g_received.fetch_add(1, std::memory_order_relaxed);
}

size_t ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = fopen("/proc/self/statm", "r")) {
    if (fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    fclose(f);
  }
  return (size_t)resident * (size_t)sysconf(_SC_PAGESIZE);
}

TEST(JackMidiSoak, DenseMidiThroughTheServerKeepsMemoryFlat) {
  FM_NEED(FmJackSampleRate(), "a JACK server (jackd2; tools/test.sh starts one)");
  const char* env = getenv("FM_SOAK_SECONDS");
  long seconds = env && atol(env) > 0 ? atol(env) : 60;
  int outId = FmMidiFindOutDevice("JACK MIDI Out"), inId = FmMidiFindInDevice("JACK MIDI In");
  ASSERT_GE(outId, 0);
  ASSERT_GE(inId, 0);
  HMIDIOUT out;
  HMIDIIN in;
  ASSERT_EQ(midiOutOpen(&out, outId, 0, 0, 0), MMSYSERR_NOERROR);
  ASSERT_EQ(midiInOpen(&in, inId, (DWORD_PTR)InProc, 0, CALLBACK_FUNCTION), MMSYSERR_NOERROR);
  ASSERT_TRUE(FmJackConnect(FmJackOutPortName(outId), FmJackInPortName(inId)));
  midiInStart(in);

  // Four messages every millisecond, each note-on with its note-off.
  std::atomic<bool> stop{false};
  std::atomic<uint64_t> sent{0};
  std::thread sender([&] {
    auto next = std::chrono::steady_clock::now();
    for (DWORD i = 0; !stop.load(); ++i) {
      DWORD key = (i % 96) << 8;
      midiOutShortMsg(out, 0x640090 | key);
      midiOutShortMsg(out, 0x000080 | key);
      midiOutShortMsg(out, 0x400091 | key);
      midiOutShortMsg(out, 0x000081 | key);
      sent.fetch_add(4, std::memory_order_relaxed);
      next += std::chrono::milliseconds(1);
      std::this_thread::sleep_until(next);
    }
  });

  // Memory is measured once everything is warm: rings, the server's
  // buffers, the threads' stacks.
  std::this_thread::sleep_for(std::chrono::seconds(std::min<long>(5, seconds / 4 + 1)));
  size_t base = ResidentBytes(), peak = base;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    peak = std::max(peak, ResidentBytes());
  }
  stop.store(true);
  sender.join();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  size_t last = ResidentBytes();
  std::printf("%llu messages sent, %llu received; resident %zu KB at the start, %zu KB at most, %zu KB at the end\n",
              (unsigned long long)sent.load(), (unsigned long long)g_received.load(), base / 1024, peak / 1024,
              last / 1024);
  // What the old record of frames alone grew by: 8 bytes a message.
  EXPECT_LT(peak - base, (size_t)512 * 1024);
  EXPECT_GT(g_received.load(), sent.load() / 2);
  midiInReset(in);
  midiInClose(in);
  midiOutClose(out);
}

}  // namespace
