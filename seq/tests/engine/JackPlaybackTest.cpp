// A song played to a JACK MIDI port of a real JACK server (the dummy driver,
// started by the test run) arrives at a connected JACK input with the frame
// distances of its times. Skips when no server answers.
#include <chrono>
#include <thread>

#include "CMidiInDev.h"
#include "CMidiOutDev.h"
#include "PlayTestSupport.h"
#include "SeqPorts.h"
#include "TestEnv.h"

using playtest::Add;
using playtest::Note;
using playtest::PlayTest;

namespace {

class JackPlayTest : public PlayTest {
protected:
  JackPlayTest() {
    m_bStepped = false;
    m_strOut = "JACK MIDI Out";
    m_strIn = "JACK MIDI In";
  }
  void SetUp() override {
    FM_NEED(FmJackSampleRate(), "a JACK server (jackd2; tools/test.sh starts one)");
    PlayTest::SetUp();
  }
  void BeforeOpen() override { enginetest::MatchDriverRateToJack(); }
};

}  // namespace

TEST_F(JackPlayTest, NotesArriveAtAConnectedJackInputAtTheirFrameDistances) {
  // Quarter notes and eighth notes: 500 and 250 ms at 120 BPM.
  std::vector<LONG> ticks = {0, 120, 240, 300, 360, 480, 720};
  UINT outId = 0, inId = 0;
  double rate = FmJackSampleRate();
  // Frame-exact distances hold only for a run in which the server missed no
  // cycle (on a loaded machine one may slip): a run with an xrun is played
  // once more, and only a clean run that disagrees fails.
  for (int attempt = 1;; ++attempt) {
    std::vector<uint64_t> in, sent;
    unsigned xruns = 0;
    auto play = [&] {
      // The ports wired and the song made, once for each fixture (a starved
      // run is played again on a fresh one).
      if (!song->GetTrack(1)) {
        ASSERT_EQ(SeqGetMidiOutPortCount(), 1);
        ASSERT_EQ(SeqGetMidiInPortCount(), 1);
        outId = SeqGetMidiOutPort(0)->GetDeviceId();
        inId = SeqGetMidiInPort(0)->GetDeviceId();
        ASSERT_TRUE(FmJackConnect(FmJackOutPortName(outId), FmJackInPortName(inId)));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        CStream* c = Clip(Track(1, 0));
        for (LONG t : ticks) Add(c, Note(t, 0, 60, 100, 20));
      }
      FmJackTakeOutFrames(outId);
      FmJackTakeInFrames(inId);
      xruns = FmJackXrunCount();
      song->SetNow(0);
      ASSERT_TRUE(Start());
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!SeqPollTransport() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      in = FmJackTakeInFrames(inId);
      sent = FmJackTakeOutFrames(outId);
    };
    ASSERT_NO_FATAL_FAILURE(PlayUnstarved(play));
    const bool clean = FmJackXrunCount() == xruns;
    // Note-ons and note-offs: two messages a note, none lost.
    ASSERT_EQ(in.size(), 2 * ticks.size());
    ASSERT_EQ(sent.size(), in.size());
    // Where the engine placed them: at the song's times, to the resolution of
    // a JACK period (256 frames) at either end, the core's timer period (2 ms)
    // and the scheduling of a busy machine.
    double tolerance = 2 * 256 + 0.004 * rate + 0.010 * rate;
    for (size_t i = 1; i < ticks.size(); i++) {
      double want = song->GetTempoMap()->TicksToMsecs(ticks[i]) - song->GetTempoMap()->TicksToMsecs(ticks[i - 1]);
      EXPECT_NEAR((double)(sent[2 * i] - sent[2 * i - 2]), want * rate / 1000.0, tolerance) << i;
    }
    if (!clean && attempt == 1) continue;
    if (!clean) GTEST_SKIP() << "the server missed cycles in both runs: the frame-exact check needs a clean one";
    // The server carries them to the connected input frame-exactly.
    for (size_t i = 1; i < in.size(); i++) EXPECT_EQ(in[i] - in[i - 1], sent[i] - sent[i - 1]) << i;
    break;
  }
}
