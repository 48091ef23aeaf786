// The song follows MIDI clock and MIDI time code that an outside master plays
// into the loopback device, which is the engine's MIDI input; and the machine
// control a song that follows time code sends the machine that makes it.
#include <functional>

#include "PlayTestSupport.h"
#include "SeqMmc.h"
#include "SeqOptions.h"
#include "SeqRecordSwitches.h"
#include "SongFile.h"
#include "SongFileTestSupport.h"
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

TEST_F(SyncPlayTest, ASongThatDrivesItsMachineSendsMmcThroughTheTransport) {
  // The machine's settings come through the song file, as a user's would.
  song->m_eClock = CSeq::ClockSmpte;
  song->m_MidiOut.bSendMmc = 1;
  song->m_MidiOut.nMmcUnit = 5;
  ASSERT_TRUE(song->GetTempoMap()->SetSmpteFormat(CTempoMap::Smpte25));
  std::string file = songtest::SaveToBytes(song);
  CSeq* loaded = CSeq::Create();
  ASSERT_EQ(songtest::LoadFromBytes(loaded, file), SEQFILE_SUCCESS);
  CSeq::Destroy(song);
  song = loaded;
  // Port 0 is the capture device; strobe and exit come from the poll.
  SeqSetOptionInt("MMCDelayMsecs", 0);
  SeqSetOptionInt("MMCPreRoll", 15);
  SeqSetOptionInt("MMCUseEvent", 0);
  SeqSetOptionInt("MMCPort", 0);
  SeqMmcReloadOptions();
  SeqMmcResetState();
  SeqSetRecordTrack(1);

  FmCaptureTake();
  ASSERT_TRUE(SeqSetPlaySong(song));
  ASSERT_TRUE(SeqStartRecording());
  MasterAdvise advise;
  int calls = 0;
  advise.idle = [&] {
    NextQuarterFrame();
    return ++calls > 3000;
  };
  // The machine is sent to where the song stands (ten seconds in, where
  // its time code will begin), less the pre-roll.
  song->SetNow(2400);
  LONG start = -1;
  ASSERT_TRUE(SeqStartPlay(&advise, &start));
  // Punch in a second after the start, out a second later (240 ticks each).
  SeqSetPunch(start + 240, start + 480);
  LONG strobeAt = -1, exitAt = -1;
  std::vector<std::vector<BYTE>> sysex;
  for (int i = 0; i < 300; i++) {
    NextQuarterFrame();
    SeqPollTransport();
    for (const FmCapturedMidi& m : FmCaptureTake()) {
      if (m.msg == 0) sysex.push_back(m.sysex);
      if (m.msg == 0 && m.sysex.size() == 6 && m.sysex[4] == 0x06) strobeAt = song->GetNow();
      if (m.msg == 0 && m.sysex.size() == 6 && m.sysex[4] == 0x07) exitAt = song->GetNow();
    }
  }
  SeqStopPlay(FALSE);
  for (const FmCapturedMidi& m : FmCaptureTake())
    if (m.msg == 0) sysex.push_back(m.sysex);
  SeqClearPunch();
  SeqSetOptionInt("MMCPort", -1);
  SeqMmcReloadOptions();
  SeqMmcResetState();

  auto all = [](std::initializer_list<int> body, int device = 0x7F) {
    std::vector<BYTE> v = {0xF0, 0x7F, (BYTE)device, 0x06};
    for (int b : body) v.push_back((BYTE)b);
    v.push_back(0xF7);
    return v;
  };
  std::vector<std::vector<BYTE>> want = {
      all({0x0D}),                                // reset, once
      all({0x49, 0x01, 0x05}),                    // the engine is system master of unit 5
      all({0x40, 0x04, 0x5F, 0x02, 0x00, 0x01}, 5),
      all({0x4B, 0x01, 0x02}, 5),
      all({0x44, 0x06, 0x01, 0x20, 0, 8, 0, 0}),  // 00:00:08:00 at 25 fps
      all({0x03}),                                // deferred play
      all({0x06}),                                // record strobe at the punch-in
      all({0x07}),                                // record exit at the punch-out
      all({0x01}),                                // stop
  };
  EXPECT_EQ(sysex, want);
  // The poll runs every 10 ms (2.4 ticks): strobe and exit within a poll of their points.
  EXPECT_GE(strobeAt, start + 240);
  EXPECT_LE(strobeAt, start + 240 + 3);
  EXPECT_GE(exitAt, start + 480);
  EXPECT_LE(exitAt, start + 480 + 3);
}
