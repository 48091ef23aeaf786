// The song follows MIDI clock and MIDI time code that an outside master plays
// into the loopback device, which is the engine's MIDI input.
#include <functional>

#include "PlayTestSupport.h"
#include "mme/MmSystem.h"

using playtest::Add;
using playtest::IsOn;
using playtest::Msg;
using playtest::Note;
using playtest::PlayTest;

namespace {

class SyncPlayTest : public PlayTest {
protected:
  SyncPlayTest() { m_strIn = kMmLoopbackName; }
  void SetUp() override {
    PlayTest::SetUp();
    ASSERT_EQ(midiOutOpen(&m_master, (UINT)FmMidiFindOutDevice(kMmLoopbackName), 0, 0, 0), MMSYSERR_NOERROR);
    CStream* c = Clip(Track(1, 0));
    for (LONG t = 0; t < 120 * 64; t += 120) Add(c, Note(t, 0, 60, 90, 30));
  }
  void TearDown() override {
    midiOutClose(m_master);
    PlayTest::TearDown();
  }
  void Send(DWORD msg) { midiOutShortMsg(m_master, msg); }
  // One step of the clock with the play thread's pump.
  void Step() {
    m_clock.AdvanceMs(1);
    SeqPumpTimerManager();
  }
  void QuarterFrame(int piece, LONG frame) {
    int f = frame % 25, secs = frame / 25, s = secs % 60, m = (secs / 60) % 60, h = (secs / 3600) | 0x20;
    int v = 0;
    switch (piece) {
      case 0: v = f & 0xF; break;
      case 1: v = f >> 4; break;
      case 2: v = s & 0xF; break;
      case 3: v = s >> 4; break;
      case 4: v = m & 0xF; break;
      case 5: v = m >> 4; break;
      case 6: v = h & 0xF; break;
      case 7: v = h >> 4; break;
    }
    Send(0xF1 | ((DWORD)((piece << 4) | v) << 8));
  }
  // Time code at 25 frames per second: a quarter frame every 10 ms.
  void NextQuarterFrame() {
    QuarterFrame(m_qf % 8, m_frame);
    if (++m_qf % 8 == 0) m_frame += 2;
    for (int i = 0; i < 10; i++) Step();
  }
  std::vector<LONG> NoteTimes() {
    std::vector<LONG> out;
    for (const Msg& m : Captured())
      if (IsOn(m.msg)) out.push_back((LONG)m.ms);
    return out;
  }

  HMIDIOUT m_master = nullptr;
  int m_qf = 0;
  LONG m_frame = 250;   // 00:00:10:00
};

struct MasterAdvise : ISeqStartPlayAdvise {
  std::function<BOOL()> idle;
  int waitedMidi = 0, waitedSmpte = 0, positions = 0;
  int h = -1, m = -1, s = -1, f = -1;
  BOOL OnCountIn(int) override { return FALSE; }
  BOOL OnWaitMidiSync() override { waitedMidi++; return FALSE; }
  BOOL OnWaitSmpte(int) override { waitedSmpte++; return FALSE; }
  BOOL OnSmptePosition(int hh, int mm, int ss, int ff) override {
    positions++;
    h = hh, m = mm, s = ss, f = ff;
    return idle();
  }
  BOOL OnIdle() override { return idle(); }
};

}  // namespace

TEST_F(SyncPlayTest, TheSongFollowsMidiClockFromTheLoopback) {
  song->m_eClock = CSeq::ClockMidi;
  ASSERT_TRUE(SeqSetPlaySong(song));
  FmCaptureTake();
  m_t0 = timeGetTime();
  MasterAdvise advise;
  int calls = 0;
  advise.idle = [&] {
    if (++calls == 5) Send(0xFA);   // the master starts
    Step();
    return calls > 5000;
  };
  LONG start = -1;
  ASSERT_TRUE(SeqStartPlay(&advise, &start));
  EXPECT_EQ(advise.waitedMidi, 1);
  EXPECT_EQ(start, 0);
  // 24 clocks a quarter note, one every 20 ms: 125 BPM whatever the song says.
  for (int clock = 0; clock < 24 * 4 + 1; clock++) {
    Send(0xF8);
    for (int i = 0; i < 20; i++) Step();
  }
  std::vector<LONG> on = NoteTimes();
  ASSERT_EQ(on.size(), 5u);
  for (size_t i = 1; i < on.size(); i++) EXPECT_NEAR(on[i] - on[i - 1], 480, 2) << i;
  // Without clocks the song stands still.
  for (int i = 0; i < 1000; i++) Step();
  EXPECT_TRUE(NoteTimes().empty());
  EXPECT_EQ(SeqPollTransport(), 0);
  Send(0xFC);   // the master stops: so does the song
  for (int i = 0; i < 5; i++) Step();
  EXPECT_EQ(SeqPollTransport(), 1);
  EXPECT_FALSE(SeqIsPlaying());
}

TEST_F(SyncPlayTest, TheSongFollowsTimeCodeFromTheLoopback) {
  song->m_eClock = CSeq::ClockSmpte;
  ASSERT_TRUE(song->GetTempoMap()->SetSmpteFormat(CTempoMap::Smpte25));
  ASSERT_TRUE(SeqSetPlaySong(song));
  FmCaptureTake();
  m_t0 = timeGetTime();
  MasterAdvise advise;
  int calls = 0;
  advise.idle = [&] {
    NextQuarterFrame();
    return ++calls > 3000;
  };
  LONG start = -1;
  ASSERT_TRUE(SeqStartPlay(&advise, &start));
  EXPECT_EQ(advise.waitedSmpte, 1);
  EXPECT_GT(advise.positions, 0) << "the wait shows where the time code stands";
  EXPECT_EQ(advise.h, 0);
  EXPECT_EQ(advise.m, 0);
  EXPECT_GE(advise.s, 10);
  // The engine starts on a sixteenth at or after the time code's position.
  EXPECT_EQ(start % 30, 0);
  EXPECT_GE(start, song->GetTempoMap()->FramesToTicks(250, 0));
  FmCaptureTake();
  for (int i = 0; i < 300; i++) NextQuarterFrame();   // three seconds of time code
  std::vector<LONG> on = NoteTimes();
  ASSERT_GE(on.size(), 5u);
  for (size_t i = 1; i < on.size(); i++) EXPECT_NEAR(on[i] - on[i - 1], 500, 3) << i;
  SeqStopPlay(FALSE);
}
