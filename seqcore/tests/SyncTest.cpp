#include <cmath>

#include "CoreFixture.h"

namespace {

// MIDI clock and time code played into the loopback by the test, as an
// external master would.
class Sync : public CoreFixture {
protected:
  void SetUp() override {
    CoreFixture::SetUp();
    ASSERT_EQ(midiOutOpen(&m_master, (UINT)FmMidiFindOutDevice(kMmLoopbackName), 0, 0, 0), MMSYSERR_NOERROR);
    ASSERT_EQ(m_core->OpenMidiIn(&m_in, (UINT)FmMidiFindInDevice(kMmLoopbackName)), MMSYSERR_NOERROR);
    m_core->StartMidiIn(m_in);
    m_core->SetEcho(0, nullptr, -1, 0, 0, nullptr, -1);
  }
  void TearDown() override {
    if (m_core) m_core->CloseMidiIn(m_in);
    midiOutClose(m_master);
    CoreFixture::TearDown();
  }

  // One quarter-frame message of a time code (hours byte with its rate bits).
  void QuarterFrame(int piece, int hoursByte, int m, int s, int f) {
    int v = 0;
    switch (piece) {
      case 0: v = f & 0xF; break;
      case 1: v = f >> 4; break;
      case 2: v = s & 0xF; break;
      case 3: v = s >> 4; break;
      case 4: v = m & 0xF; break;
      case 5: v = m >> 4; break;
      case 6: v = hoursByte & 0xF; break;
      case 7: v = hoursByte >> 4; break;
    }
    midiOutShortMsg(m_master, 0xF1 | ((DWORD)((piece << 4) | v) << 8));
  }

  // Frame number -> label (drop-frame numbering when asked).
  static void Label(LONG frame, int fps, bool drop, int* h, int* m, int* s, int* f) {
    if (drop) {
      LONG d = frame / 17982, r = frame % 17982;
      frame += 18 * d + (r >= 2 ? 2 * ((r - 2) / 1798) : 0);
    }
    *f = frame % fps;
    LONG secs = frame / fps;
    *s = secs % 60;
    *m = (secs / 60) % 60;
    *h = (int)(secs / 3600) % 24;
  }

  // Plays time code from frame `from` for `frames` frames (two frames per
  // eight quarter frames), stepping the clock by the true quarter-frame time.
  void PlayTimeCode(LONG from, LONG frames, int fps, bool drop, int rateBits) {
    double qfNanos = 1e9 / (drop ? 29.97 : fps) / 4;
    for (LONG fr = from; fr < from + frames; fr += 2) {
      int h, m, s, f;
      Label(fr, fps, drop, &h, &m, &s, &f);
      for (int piece = 0; piece < 8; ++piece) {
        QuarterFrame(piece, h | rateBits, m, s, f);
        m_qfDebt += qfNanos;
        uint64_t step = (uint64_t)m_qfDebt;
        m_qfDebt -= (double)step;
        m_clock.Advance(step);
      }
    }
  }

  HMIDIOUT m_master = nullptr;
  HMIDIIN m_in = nullptr;
  double m_qfDebt = 0;
};

DWORD NoteOnCount(const std::vector<FmCapturedMidi>& all) {
  DWORD n = 0;
  for (auto& m : all)
    if ((m.msg & 0xF0) == 0x90 && (m.msg >> 16)) ++n;
  return n;
}

TEST_F(Sync, SongPositionThenContinueStartsMidiClockAtThatTime) {
  SeqSyncSettings s = {25, 0, 0, 0x20};
  ASSERT_TRUE(m_core->SelectSyncSource(1, &s));
  m_core->SetTimebase(120);
  m_core->SetTrackState(0, 0, 0, 0);
  ASSERT_TRUE(m_core->Start(0));
  EXPECT_FALSE(m_core->IsSyncLocked());
  LONG at = -1;
  EXPECT_FALSE(m_core->TakeSyncStartTime(&at));
  midiOutShortMsg(m_master, 0xF2 | (16 << 8));   // song position: 16 sixteenths
  midiOutShortMsg(m_master, 0xFB);               // continue
  Run(4);
  ASSERT_TRUE(m_core->TakeSyncStartTime(&at));
  EXPECT_EQ(at, 480);   // 4 x timebase
  EXPECT_TRUE(m_core->IsSyncLocked());

  // The engine locates there and confirms; clocks then drive the song.
  SeqOutputBuffer* a = Buf(0);
  Add(a, 480, 0x643C90);
  Add(a, 540, 0x643D90);   // twelve MIDI clocks later
  Ready(a, 480, 960);
  m_core->Locate(480);
  m_core->GetOutputBuffers()->wActive = 1;
  struct CAdvise : CAudCoreAdvise {
    int starts = 0;
    void OnTrackMessage(WORD, DWORD) override {}
    void OnSyncStart() override { ++starts; }
  } adv;
  m_core->SetAudioCoreAdvise(&adv);
  m_core->EnableAudioStartAdvise(1);
  m_core->ConfirmSyncStart();
  Run(100);
  EXPECT_EQ(NoteOnCount(Take()), 0u);   // the clock itself does not run
  midiOutShortMsg(m_master, 0xF8);
  Run(2);
  EXPECT_EQ(NoteOnCount(Take()), 1u);
  EXPECT_EQ(adv.starts, 1);   // the audio engine starts with the first clock
  m_core->SetAudioCoreAdvise(nullptr);
  for (int i = 0; i < 11; ++i) {
    midiOutShortMsg(m_master, 0xF8);
    Run(2);
  }
  EXPECT_EQ(NoteOnCount(Take()), 0u);
  midiOutShortMsg(m_master, 0xF8);
  Run(2);
  EXPECT_EQ(NoteOnCount(Take()), 1u);
  EXPECT_EQ(m_core->GetOutputBuffers()->lSongTime, 540);

  EXPECT_FALSE(m_core->IsSyncStopped());
  midiOutShortMsg(m_master, 0xFC);
  Run(2);
  EXPECT_TRUE(m_core->IsSyncStopped());
}

struct CTimeCodeCase {
  const char* what;
  int fps;
  bool drop;
  int rateBits;
  LONG from;           // first frame the master plays
  LONG wantStart;      // start frame handed to the engine: lock position + chase delay
};

// Locks after two whole time codes: the third piece 0 decodes the code that
// began two frames before it, and the position is that code + 2.
const CTimeCodeCase kTimeCodeCases[] = {
    {"25 fps", 25, false, 0x20, 250, 254 + 50},
    {"29.97 drop-frame across a minute", 30, true, 0x40, 1798, 1802 + 60},   // 00:01:00;02 is frame 1800
    {"29.97 drop-frame at ten minutes", 30, true, 0x40, 17980, 17984 + 60},  // 00:10:00;00 is frame 17982
};

TEST_F(Sync, TimeCodeLocksAtTheDecodedPosition) {
  for (const auto& tc : kTimeCodeCases) {
    SCOPED_TRACE(tc.what);
    s_fps = tc.fps;
    SeqSyncSettings s = {tc.fps, tc.drop, 0, tc.rateBits};
    ASSERT_TRUE(m_core->SelectSyncSource(2, &s));
    m_core->SetTimebase(120);
    ASSERT_TRUE(m_core->Start(0));
    PlayTimeCode(tc.from, 4, tc.fps, tc.drop, tc.rateBits);
    Run(2);
    EXPECT_FALSE(m_core->TakeSyncStartTime(nullptr));
    PlayTimeCode(tc.from + 4, 2, tc.fps, tc.drop, tc.rateBits);   // the third piece 0
    Run(2);
    // The engine's callback rounds the start up to a whole second of frames.
    LONG want = (tc.wantStart + tc.fps - 1) / tc.fps * tc.fps;
    LONG ticks = -1;
    ASSERT_TRUE(m_core->TakeSyncStartTime(&ticks));
    EXPECT_EQ(ticks, want / tc.fps * 240);
    EXPECT_GE(m_core->GetSyncPosition(), (DWORD)(4 * (tc.from + 4)));
    m_core->Stop();
  }
}

TEST_F(Sync, TimeCodeWithOtherRateBitsNeverLocks) {
  SeqSyncSettings s = {25, 0, 0, 0x20};
  ASSERT_TRUE(m_core->SelectSyncSource(2, &s));
  ASSERT_TRUE(m_core->Start(0));
  PlayTimeCode(250, 20, 25, false, 0x60);   // 30 fps bits
  Run(2);
  EXPECT_FALSE(m_core->TakeSyncStartTime(nullptr));
  EXPECT_FALSE(m_core->IsSyncLocked());
}

TEST_F(Sync, TimeCodeChasesThenPlaysInStepWithTheMaster) {
  s_fps = 25;
  SeqSyncSettings s = {25, 0, 0, 0x20};
  ASSERT_TRUE(m_core->SelectSyncSource(2, &s));
  m_core->SetTimebase(120);
  m_core->SetTempo(12000);
  m_core->SetTrackState(0, 0, 0, 0);
  ASSERT_TRUE(m_core->Start(0));
  DWORD t0 = timeGetTime();
  PlayTimeCode(250, 6, 25, false, 0x20);   // locks at frame 256, start at 325
  LONG ticks = 0;
  ASSERT_TRUE(m_core->TakeSyncStartTime(&ticks));
  ASSERT_EQ(ticks, 3120);   // frame 325 at 240 ticks per second
  SeqOutputBuffer* a = Buf(0);
  Add(a, 3120, 0x643C90);
  Add(a, 3240, 0x643D90);
  Ready(a, 3120, 4000);
  m_core->Locate(3120);
  m_core->SetStartClock(3120u * 500000u);
  m_core->GetOutputBuffers()->wActive = 1;
  m_core->ConfirmSyncStart();
  EXPECT_FALSE(m_core->IsSyncLocked());   // chasing
  PlayTimeCode(256, 100, 25, false, 0x20);   // to frame 356
  EXPECT_TRUE(m_core->IsSyncLocked());
  EXPECT_FALSE(m_core->IsSyncStopped());
  std::vector<DWORD> on;
  for (auto& m : Take())
    if ((m.msg & 0xF0) == 0x90 && (m.msg >> 16)) on.push_back(m.timeMs - t0);
  // Frame 325 is 3 s after frame 250; the next quarter note half a second later.
  ASSERT_EQ(on.size(), 2u);
  EXPECT_NEAR((double)on[0], 3000.0, 12.0);
  EXPECT_NEAR((double)on[1] - on[0], 500.0, 6.0);

  // The master stops: after the flywheel (half a second) the source is lost.
  Run(800);
  EXPECT_TRUE(m_core->IsSyncStopped());
}

TEST_F(Sync, TwoLargeJumpsOfTheTimeCodeInARowLoseSync) {
  s_fps = 25;
  SeqSyncSettings s = {25, 0, 0, 0x20};
  ASSERT_TRUE(m_core->SelectSyncSource(2, &s));
  m_core->SetTimebase(120);
  m_core->SetTempo(12000);
  ASSERT_TRUE(m_core->Start(0));
  PlayTimeCode(250, 6, 25, false, 0x20);
  ASSERT_TRUE(m_core->TakeSyncStartTime(nullptr));
  m_core->SetStartClock(3120u * 500000u);
  m_core->ConfirmSyncStart();
  PlayTimeCode(256, 80, 25, false, 0x20);
  ASSERT_TRUE(m_core->IsSyncLocked());
  // A code is decoded at the piece 0 after it. One far-off code is taken as a
  // phase error only; the second in a row loses sync.
  PlayTimeCode(536, 2, 25, false, 0x20);
  PlayTimeCode(738, 2, 25, false, 0x20);   // decodes 536
  EXPECT_FALSE(m_core->IsSyncStopped());
  PlayTimeCode(740, 2, 25, false, 0x20);   // decodes 738
  EXPECT_TRUE(m_core->IsSyncStopped());
}

TEST_F(Sync, AudioSourceFollowsTheSamplePosition) {
  SeqSyncSettings s = {25, 0, 0, 0x20};
  ASSERT_TRUE(m_core->SelectSyncSource(3, &s));
  m_core->SetTimebase(120);
  m_core->SetAudioSampleRate(44100);
  ASSERT_TRUE(m_core->Start(0));
  CAudTimeAdvise* adv = m_core->GetAudioTimeAdvise();
  ASSERT_NE(adv, nullptr);
  adv->OnStart(88200);
  adv->OnNewTime(22050, 0);   // behind the last position: the clock is set there
  EXPECT_EQ(m_core->GetClockCount(), 60000000u);
  EXPECT_TRUE(m_core->IsSyncLocked());
  EXPECT_FALSE(m_core->IsSyncStopped());
  adv->OnStop();
}

TEST_F(Sync, SyncOutputSendsClockStartAndStop) {
  SeqSyncSettings s = {25, 0, 0, 0x20};
  m_core->SetSyncOutput(1, 0, m_cap);
  ASSERT_TRUE(m_core->SelectSyncSource(0, &s));
  m_core->SetTimebase(120);
  m_core->SetTempo(12000);
  m_core->Locate(0);
  ASSERT_TRUE(m_core->Start(0));
  Run(500);   // one quarter note: 24 clocks
  m_core->Stop();
  auto all = Take();
  ASSERT_GE(all.size(), 3u);
  EXPECT_EQ(all.front().msg, 0xFAu);   // start from 0
  EXPECT_EQ(all.back().msg, 0xFCu);
  int clocks = 0;
  for (auto& m : all) clocks += m.msg == 0xF8;
  EXPECT_NEAR(clocks, 24, 1);
  m_core->Start(480);
  EXPECT_EQ(Take().front().msg, 0xFBu);   // elsewhere: continue
}

}  // namespace
