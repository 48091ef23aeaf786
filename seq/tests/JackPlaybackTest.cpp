// A song played to a JACK MIDI port of a real JACK server (the dummy driver,
// started by the test run) arrives at a connected JACK input with the frame
// distances of its times. Skips when no server answers.
#include <chrono>
#include <thread>

#include "CMidiInDev.h"
#include "CMidiOutDev.h"
#include "PlayTestSupport.h"
#include "SeqPorts.h"

using playtest::Add;
using playtest::Note;
using playtest::PlayTest;

namespace {

class JackPlayTest : public PlayTest {
protected:
  JackPlayTest() { m_bStepped = false; }
  void SetUp() override {
    if (!FmJackSampleRate()) GTEST_SKIP() << "no JACK server";
    enginetest::EngineTest::SetUp();
    enginetest::SetOutPorts({"JACK MIDI Out"});
    enginetest::SetIni("MIDI Input Devices", "0", "JACK MIDI In");
    enginetest::SetIni("MIDI Input Devices", "MaxInPort", "0");
    enginetest::SetIni("Options", "SendLocalOff", "0");
    ASSERT_NE(SeqOpen("Aud.dll", 16, FALSE), SEQOPEN_FAILED);
    song = CSeq::Create();
    CTempoEntry te{0, 12000, 0};
    ASSERT_TRUE(song->GetTempoMap()->Reset(te));
    song->m_MidiOut.bChase = FALSE;
    song->m_MidiOut.bZeroControllers = FALSE;
    song->m_Echo.m_nMode = CMidiEcho::ModeOff;   // the input is wired to the output: no echo loop
  }
};

}  // namespace

TEST_F(JackPlayTest, NotesArriveAtAConnectedJackInputAtTheirFrameDistances) {
  ASSERT_EQ(SeqGetMidiOutPortCount(), 1);
  ASSERT_EQ(SeqGetMidiInPortCount(), 1);
  UINT outId = SeqGetMidiOutPort(0)->GetDeviceId();
  UINT inId = SeqGetMidiInPort(0)->GetDeviceId();
  ASSERT_TRUE(FmJackConnect(FmJackOutPortName(outId), FmJackInPortName(inId)));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Quarter notes and eighth notes: 500 and 250 ms at 120 BPM.
  CStream* c = Clip(Track(1, 0));
  std::vector<LONG> ticks = {0, 120, 240, 300, 360, 480, 720};
  for (LONG t : ticks) Add(c, Note(t, 0, 60, 100, 20));
  FmJackTakeOutFrames(outId);
  FmJackTakeInFrames(inId);
  ASSERT_TRUE(Start());
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!SeqPollTransport() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::vector<uint64_t> in = FmJackTakeInFrames(inId);
  // Note-ons and note-offs: two messages a note.
  ASSERT_EQ(in.size(), 2 * ticks.size());
  double rate = FmJackSampleRate();
  std::vector<uint64_t> ons;
  std::vector<uint64_t> sent = FmJackTakeOutFrames(outId);
  ASSERT_EQ(sent.size(), in.size());
  // The note-ons are every other message once the offs (20 ticks later) are
  // sorted in: on, off, on, off...
  for (size_t i = 0; i < in.size(); i += 2) ons.push_back(in[i]);
  // One JACK period and one timer period of the core are the resolution.
  double tolerance = 256 + 0.002 * rate + 0.003 * rate;
  for (size_t i = 1; i < ticks.size(); i++) {
    double want = song->GetTempoMap()->TicksToMsecs(ticks[i]) - song->GetTempoMap()->TicksToMsecs(ticks[i - 1]);
    EXPECT_NEAR((double)(ons[i] - ons[i - 1]), want * rate / 1000.0, tolerance) << i;
  }
}
