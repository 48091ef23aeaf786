#include <gtest/gtest.h>

#include <chrono>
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
