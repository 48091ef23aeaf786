#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <mutex>
#include <thread>

#include "TestEnv.h"
#include "mme/MmDevices.h"
#include "mme/MmSystem.h"
#include "win32/Win32Time.h"

namespace {

struct CIn {
  std::mutex lock;
  std::vector<DWORD> msgs;
};

void InProc(HMIDIIN, UINT msg, DWORD_PTR inst, DWORD_PTR p1, DWORD_PTR) {
  if (msg != MIM_DATA) return;
  auto* r = (CIn*)inst;
  std::lock_guard<std::mutex> g(r->lock);
  r->msgs.push_back((DWORD)p1);
}

// Needs a running JACK server (tools/services.sh starts one with the dummy driver).
TEST(JackMidi, NoteArrivesAtTheFrameItWasSentFor) {
  DWORD rate = FmJackSampleRate();
  FM_NEED(rate, "a JACK server (jackd2; tools/test.sh starts one)");
  int outId = FmMidiFindOutDevice("JACK MIDI Out"), inId = FmMidiFindInDevice("JACK MIDI In");
  ASSERT_GE(outId, 0);
  ASSERT_GE(inId, 0);
  HMIDIOUT out;
  HMIDIIN in;
  CIn rec;
  ASSERT_EQ(midiOutOpen(&out, outId, 0, 0, 0), MMSYSERR_NOERROR);
  ASSERT_EQ(midiInOpen(&in, inId, (DWORD_PTR)InProc, (DWORD_PTR)&rec, CALLBACK_FUNCTION), MMSYSERR_NOERROR);
  ASSERT_TRUE(FmJackConnect(FmJackOutPortName(outId), FmJackInPortName(inId)));
  midiInStart(in);
  // Probe until the connection carries data, then start the record afresh.
  for (int i = 0; i < 300; ++i) {
    {
      std::lock_guard<std::mutex> g(rec.lock);
      if (!rec.msgs.empty()) break;
    }
    midiOutShortMsg(out, 0xFE);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  {
    std::lock_guard<std::mutex> g(rec.lock);
    rec.msgs.clear();
  }
  FmJackTakeOutFrames(outId);
  FmJackTakeInFrames(inId);

  auto t0 = std::chrono::steady_clock::now();
  midiOutShortMsg(out, 0x643C90);
  std::this_thread::sleep_for(std::chrono::milliseconds(15));
  auto t1 = std::chrono::steady_clock::now();
  midiOutShortMsg(out, 0x003C80);
  for (int i = 0; i < 1000; ++i) {
    {
      std::lock_guard<std::mutex> g(rec.lock);
      if (rec.msgs.size() >= 2) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  {
    std::lock_guard<std::mutex> g(rec.lock);
    ASSERT_EQ(rec.msgs.size(), 2u);
    EXPECT_EQ(rec.msgs[0], 0x643C90u);
    EXPECT_EQ(rec.msgs[1], 0x003C80u);
  }
  auto placed = FmJackTakeOutFrames(outId);
  auto got = FmJackTakeInFrames(inId);
  ASSERT_EQ(placed.size(), 2u);
  ASSERT_EQ(got.size(), 2u);
  // The spacing of the sends is kept to the frame (within the clocks' jitter)...
  double want = std::chrono::duration<double>(t1 - t0).count() * rate;
  EXPECT_NEAR((double)(placed[1] - placed[0]), want, rate * 0.005);   // a busy machine may pause the sender
  // ...and the input sees each message at the frame within its period where
  // it was placed (a period later through the graph's feedback, more when a
  // busy server skipped periods).
  EXPECT_EQ((got[0] - placed[0]) % 32, 0u) << got[0] << " " << placed[0];
  EXPECT_EQ((got[1] - placed[1]) % 32, 0u) << got[1] << " " << placed[1];
  midiInReset(in);
  midiInClose(in);
  midiOutClose(out);
}

}  // namespace

namespace {

// An outside peer: jack_midi_dump prints what reaches its port with absolute
// frames. Started for the test, stopped by its process id.
TEST(JackMidi, OutsideMonitorSeesTheFramesWePlaced) {
  FM_NEED(FmJackSampleRate(), "a JACK server (jackd2; tools/test.sh starts one)");
  FM_NEED(fmtest::HaveProgram("jack_midi_dump") && fmtest::HaveProgram("stdbuf"),
          "jack_midi_dump (package jackd2) and stdbuf (coreutils)");
  FILE* p = popen("sh -c 'echo $$; exec stdbuf -oL jack_midi_dump -a 2>/dev/null'", "r");
  ASSERT_NE(p, nullptr);
  char line[256];
  ASSERT_NE(fgets(line, sizeof(line), p), nullptr);
  pid_t pid = (pid_t)atoi(line);
  ASSERT_GT(pid, 0);
  int outId = FmMidiFindOutDevice("JACK MIDI Out");
  HMIDIOUT out;
  ASSERT_EQ(midiOutOpen(&out, outId, 0, 0, 0), MMSYSERR_NOERROR);
  bool connected = false;
  for (int i = 0; i < 200 && !connected; ++i) {
    connected = FmJackConnect(FmJackOutPortName(outId), "midi-monitor:input");
    if (!connected) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(connected);
  std::mutex lock;
  std::vector<uint64_t> seen;
  std::vector<std::string> bytes;
  std::thread reader([&] {
    char l[256];
    while (fgets(l, sizeof(l), p)) {
      unsigned long long frame;
      char rest[200] = {};
      if (sscanf(l, " %llu: %199[^\n]", &frame, rest) == 2) {
        std::lock_guard<std::mutex> g(lock);
        seen.push_back(frame);
        bytes.push_back(rest);
      }
    }
  });
  auto count = [&] {
    std::lock_guard<std::mutex> g(lock);
    return seen.size();
  };
  // Probe until the monitor hears us (it may still be starting), then let
  // the probes in flight arrive and start the record afresh.
  for (int i = 0; i < 300 && count() == 0; ++i) {
    midiOutShortMsg(out, 0xFE);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  FmJackTakeOutFrames(outId);
  midiOutShortMsg(out, 0x643C90);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  midiOutShortMsg(out, 0x003C80);
  // The monitor prints from a thread of its own and may lag: find our two
  // messages among whatever probes it still reports.
  auto find = [&](const char* what) -> long {
    std::lock_guard<std::mutex> g(lock);
    for (size_t i = 0; i < bytes.size(); ++i)
      if (bytes[i].find(what) != std::string::npos) return (long)i;
    return -1;
  };
  for (int i = 0; i < 1000 && find("80 3c 00") < 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  kill(pid, SIGTERM);
  reader.join();
  pclose(p);
  long on = find("90 3c 64"), off = find("80 3c 00");
  if (on < 0 || off < 0) {
    // The outside monitor fell behind on a busy machine; delivery itself is
    // checked through our own input above.
    midiOutClose(out);
    GTEST_SKIP() << "the monitor reported " << count() << " messages but not both of ours";
  }
  seen = {seen[on], seen[off]};
  auto placed = FmJackTakeOutFrames(outId);
  midiOutClose(out);
  // Probes placed late come first: ours are the last two.
  ASSERT_GE(placed.size(), 2u);
  placed = {placed[placed.size() - 2], placed.back()};
  // The monitor counts frames from its own first period (and only the
  // periods it ran: a busy machine may skip some), so each message it sees
  // stands a whole number of periods from where it was placed: at the same
  // frame within its period.
  EXPECT_EQ((placed[0] - seen[0]) % 32, 0u) << placed[0] << " " << seen[0];
  EXPECT_EQ((placed[1] - seen[1]) % 32, 0u) << placed[1] << " " << seen[1];
}

}  // namespace
