#include <atomic>
#include <thread>

#include "CMidiDataQueue.h"
#include "MidiPlugInTestSupport.h"
#include "RecordTestSupport.h"
#include "SeqInput.h"

using mfxtest::kTranspose;

namespace {

DWORD On(int ch, int key, int vel) { return (DWORD)(0x90 | ch) | (DWORD)key << 8 | (DWORD)vel << 16; }

// The loopback is the MIDI input; the capture device plays port 0.
class LiveInputTest : public recordtest::RecordTest {
protected:
  void SetUp() override {
    RecordTest::SetUp();
    ASSERT_EQ(CoRegisterServerLibrary("FmMfxTest", FALSE), S_OK);
  }
  void TearDown() override {
    SeqSetPlugInHostValue(-1);
    RecordTest::TearDown();
  }
  // Plays one message into the loopback and steps the clock a millisecond
  // at a time (the core reads its inputs and plays on the timer's ticks)
  // until the capture device has received something.
  std::vector<playtest::Msg> PlayIn(DWORD msg) {
    m_lSent = timeGetTime();
    Send(msg);
    std::vector<playtest::Msg> got;
    for (int i = 0; i < 500 && got.empty(); i++) {
      m_clock.AdvanceMs(1);
      Sleep(2);
      got = Captured();
    }
    return got;
  }
  DWORD m_lSent = 0;
};

TEST_F(LiveInputTest, NotesPlayedInComeOutTransposedOnTheTracksPort) {
  CTrack* t = song->GetTrack(1);
  t->SetChannel(3);
  IFxChain* c = nullptr;
  ASSERT_TRUE(t->GetFxInsert(nullptr, &c, TRUE));
  ASSERT_TRUE(c->Insert(0, kTranspose));
  ASSERT_TRUE(SeqSetPlaySong(song));
  SeqSetPlugInHostValue(1);
  FmCaptureTake();

  std::vector<playtest::Msg> got = PlayIn(On(0, 60, 90));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].msg, On(3, 72, 90)) << "on the track's channel, an octave up";
  EXPECT_GE(got[0].ms, m_lSent + 1) << "live output leaves a millisecond after its input at the soonest";

  // Without plug-ins the live-input track passes input straight on.
  ASSERT_TRUE(c->Remove(0));
  got = PlayIn(On(0, 61, 90));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].msg, On(3, 61, 90));
}

// Real time: the input thread waits for its pulses on the system's clock.
class PulseTest : public mfxtest::PlugInTest {
protected:
  PulseTest() { m_bStepped = false; }
  void TearDown() override {
    SeqSetPlugInHostValue(-1);
    PlugInTest::TearDown();
  }
};

TEST_F(PulseTest, APlugInAskingForPulsesHearsFromTheHostEveryHalfSecondWithoutInput) {
  IFxChain* c = Chain(1);
  ASSERT_TRUE(c->Insert(0, kTranspose));
  ASSERT_TRUE(SeqSetPlaySong(song));
  SeqSetPlugInHostValue(1);
  LONG before = mfxtest::Counter("MfxTestEmptyInputCalls");
  ASSERT_EQ(mfxtest::PulsesOfLastPlugIn(TRUE), S_OK);
  Sleep(1200);
  LONG pulses = mfxtest::Counter("MfxTestEmptyInputCalls") - before;
  // At once, then at 500 and 1000 ms; a busy machine may be a period late.
  EXPECT_GE(pulses, 2);
  EXPECT_LE(pulses, 4);
  ASSERT_EQ(mfxtest::PulsesOfLastPlugIn(FALSE), S_OK);
  Sleep(50);
  LONG ended = mfxtest::Counter("MfxTestEmptyInputCalls");
  Sleep(700);
  EXPECT_EQ(mfxtest::Counter("MfxTestEmptyInputCalls"), ended) << "no pulse once they are ended";
}

TEST_F(PulseTest, AChainEditedWhileLiveInputRunsItIsNeverSeenHalfMade) {
  IFxChain* c = Chain(1);
  ASSERT_TRUE(SeqSetPlaySong(song));
  SeqSetPlugInHostValue(1);
  std::atomic<bool> done{false};
  std::atomic<int> passes{0};
  // What the input thread does for a pulse, as fast as it can.
  std::thread input([&] {
    CMidiDataQueue q;
    while (!done) {
      SeqPlugInLiveInput(&q, 0);
      passes++;
    }
  });
  // The edits overlap the thread's passes even when every core is busy and
  // the thread is slow to start.
  while (passes.load() == 0) std::this_thread::yield();
  for (int i = 0; i < 40; i++) {
    ASSERT_TRUE(c->Insert(0, kTranspose));
    ASSERT_TRUE(c->Insert(1, kTranspose));
    ASSERT_TRUE(c->Move(0, c, 2));
    ASSERT_TRUE(c->Remove(1));
    ASSERT_TRUE(c->Remove(0));
  }
  done = true;
  input.join();
  EXPECT_GT(passes.load(), 0);
  EXPECT_EQ(c->GetCount(), 0);
}

}  // namespace
