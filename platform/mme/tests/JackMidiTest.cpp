#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <mutex>
#include <thread>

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
  if (!rate) GTEST_SKIP() << "no JACK server";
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
  std::this_thread::sleep_for(std::chrono::milliseconds(50));   // the connection takes effect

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
  // ...and the input sees each message at the frame where it was placed, or
  // one period later through the graph's feedback.
  EXPECT_EQ(got[1] - got[0], placed[1] - placed[0]);
  EXPECT_LE(got[0] - placed[0], 1024u);
  midiInReset(in);
  midiInClose(in);
  midiOutClose(out);
}

}  // namespace

namespace {

// An outside peer: jack_midi_dump prints what reaches its port with absolute
// frames. Started for the test, stopped by its process id.
TEST(JackMidi, OutsideMonitorSeesTheFramesWePlaced) {
  if (!FmJackSampleRate()) GTEST_SKIP() << "no JACK server";
  if (system("command -v jack_midi_dump >/dev/null 2>&1 && command -v stdbuf >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no jack_midi_dump";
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
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  midiOutShortMsg(out, 0x643C90);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  midiOutShortMsg(out, 0x003C80);
  std::vector<uint64_t> seen;
  std::vector<std::string> bytes;
  std::thread reader([&] {
    while (seen.size() < 2 && fgets(line, sizeof(line), p)) {
      unsigned long long frame;
      char rest[200] = {};
      if (sscanf(line, " %llu: %199[^\n]", &frame, rest) == 2) {
        seen.push_back(frame);
        bytes.push_back(rest);
      }
    }
  });
  for (int i = 0; i < 500 && seen.size() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  kill(pid, SIGTERM);
  reader.join();
  pclose(p);
  auto placed = FmJackTakeOutFrames(outId);
  midiOutClose(out);
  ASSERT_EQ(seen.size(), 2u);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_NE(bytes[0].find("90 3c 64"), std::string::npos) << bytes[0];
  EXPECT_NE(bytes[1].find("80 3c 00"), std::string::npos) << bytes[1];
  // The monitor counts frames from its own first period; it sees each
  // message at the frame where it was placed, so both differ by that start.
  EXPECT_EQ(seen[1] - seen[0], placed[1] - placed[0]);
  EXPECT_EQ((placed[0] - seen[0]) % 32, 0u);   // whole periods apart
}

}  // namespace
