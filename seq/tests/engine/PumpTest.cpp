// What the pump, the chase, the timer managers' buffer filling and the
// delayed command queue write, read straight from a play-out buffer.
#include <atomic>
#include <chrono>
#include <thread>

#include "CAudioTimerManager.h"
#include "CIMfxBufferFactory.h"
#include "CMeterKeyMap.h"
#include "CMidiOutDev.h"
#include "ISeqAudTransport.h"
#include "PlayTestSupport.h"
#include "SeqChase.h"
#include "SeqDelayedCommands.h"
#include "SeqPump.h"
#include "ISeqCore.h"
#include "SeqEngineOpen.h"
#include "SeqThreads.h"
#include "TestEnv.h"

using playtest::Add;
using playtest::Ctrl;
using playtest::Note;
using playtest::PlayTest;

namespace {

// The fixture calls the pump by hand on a buffer of its own, so a test sees exactly what one
// window writes. Choose must come before the first Pump, since it makes the test's song the play
// song.
class PumpTest : public PlayTest {
protected:
  void SetUp() override {
    PlayTest::SetUp();
    // The buffer starts as zeroed memory without a constructor call, so it is released with free,
    // not delete.
    m_buf = static_cast<SeqOutputBuffer*>(calloc(1, sizeof(SeqOutputBuffer)));
  }
  void TearDown() override {
    free(m_buf);
    PlayTest::TearDown();
  }
  // Pumps one window [start, end) with the flags of a locate or a loop jump.
  SeqOutputBuffer* Pump(LONG start, LONG end, BOOL locate = TRUE, BOOL loop = FALSE) {
    m_buf->lStart = start;
    m_buf->lEnd = end;
    // A first window is a locate by default. A window that goes on from the one before passes
    // FALSE, as the test of late events does with 120 to 240.
    m_buf->wFirst = locate ? 1 : 0;
    m_buf->wLoop = loop ? 1 : 0;
    m_buf->wEnd = 0;
    // The buffer is reused, so the count is reset here; otherwise events of the last window would
    // be read again.
    m_buf->wCount = 0;
    SeqPump(m_buf);
    return m_buf;
  }
  // The short messages of the buffer (kind 1) with their ticks and tracks.
  struct Out {
    LONG tick;
    DWORD msg;
    WORD track;
  };
  // Copies the messages out of the buffer, so the result stays valid after the next Pump
  // overwrites it.
  std::vector<Out> Shorts() {
    std::vector<Out> v;
    for (int i = 0; i < m_buf->wCount; i++)
      if (m_buf->events[i].Kind() == SEQEV_SHORT) v.push_back({m_buf->events[i].lTime, m_buf->events[i].Payload(), m_buf->events[i].wTrack});
    return v;
  }
  void Choose() { ASSERT_TRUE(SeqSetPlaySong(song)); }

  SeqOutputBuffer* m_buf = nullptr;
};

// Shifts a wheel value from -8192..8191 to 0..16383 and splits it into seven-bit halves, the low
// one in byte 4. For 0 the shifted value is 8192, which gives the bytes 0x00 and 0x40.
CEvent Wheel(LONG t, int value) {
  CEvent e;
  e.Init(CEvent::Wheel, (DWORD)t);
  int v = value + 8192;
  e.SetByte(4, (BYTE)(v & 0x7F));
  e.SetByte(5, (BYTE)(v >> 7));
  return e;
}

}  // namespace

TEST_F(PumpTest, PitchWheelValuesAreWrittenAsTwoSevenBitBytes) {
  struct {
    int value;
    // The low data byte comes first in a message, so the centre reads 0x4000 after the status byte
    // is shifted off. The top value is 8191 + 8192 = 16383, seven set bits in both bytes.
    DWORD bytes;
  } cases[] = {{-8192, 0x0000}, {0, 0x4000}, {8191, 0x7F7F}};
  CStream* c = Clip(Track(1, 0));
  // Ticks 0, 1 and 2 keep the output in the order of the cases.
  for (int i = 0; i < 3; i++) Add(c, Wheel(i, cases[i].value));
  Choose();
  Pump(0, 120);
  std::vector<Out> v = Shorts();
  ASSERT_EQ(v.size(), 3u);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(v[i].msg & 0xFF, 0xE0u);
    EXPECT_EQ(v[i].msg >> 8, cases[i].bytes) << cases[i].value;
  }
}

TEST_F(PumpTest, ATracksChannelAndTimeOffsetApplyToItsEvents) {
  CTrack* a = Track(1, 3);
  a->SetTimePlus(10);
  Add(Clip(a), Ctrl(0, 1, 7, 99));
  CTrack* b = Track(2, -1);
  b->SetTimePlus(-10);
  // 5 - 10 would be tick -5 and is held at 0. That puts this event before the other track's, which
  // moves from 0 to 10, so the second track's message is read first below.
  Add(Clip(b), Ctrl(5, 1, 10, 64));
  Choose();
  Pump(0, 120);
  std::vector<Out> v = Shorts();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].tick, 0);
  EXPECT_EQ(v[0].msg, 0x400AB1u) << "own channel kept without a track channel; -10 from 5 is 0";
  EXPECT_EQ(v[0].track, 2);
  EXPECT_EQ(v[1].tick, 10);
  EXPECT_EQ(v[1].msg, 0x6307B3u) << "recorded on channel 2, played on the track's channel 4";
}

TEST_F(PumpTest, AnAudioTracksSendControllersKeepTheirChannel) {
  CTrack* t = CTrack::Create(song, 1);
  t->SetPort(-1);
  t->SetChannel(2);
  CStream* c = Clip(t);
  // Controller 91 keeps its recorded channel 5 (status 0xB5), while controller 7 below takes the
  // track's channel 2 (0xB2).
  Add(c, Ctrl(0, 5, 91, 40));
  Add(c, Ctrl(0, 5, 7, 100));
  // The note is there to be left out: it must not add a third audio event.
  Add(c, Note(0, 0, 60, 90, 10));
  Choose();
  Pump(0, 120);
  std::vector<DWORD> audio;
  for (int i = 0; i < m_buf->wCount; i++)
    if (m_buf->events[i].Kind() == SEQEV_AUDIO) audio.push_back(m_buf->events[i].Payload());
  ASSERT_EQ(audio.size(), 2u) << "controllers only";
  EXPECT_EQ(audio[0], 0x285BB5u);
  EXPECT_EQ(audio[1], 0x6407B2u);
}

TEST_F(PumpTest, ALoopJumpWritesTheTempoAndMeterInForceEvenForAnEmptySong) {
  Choose();
  Pump(0, 120);
  // A loop jump without the locate flag: the song has no events, so what is written comes from the
  // tempo and meter maps alone.
  Pump(480, 600, FALSE, TRUE);
  ASSERT_GE(m_buf->wCount, 2);
  EXPECT_EQ(m_buf->events[0].Kind(), SEQEV_TEMPO);
  // Tempo is in hundredths of a beat per minute, so 12000 is 120 BPM.
  EXPECT_EQ(m_buf->events[0].Payload(), 12000u);
  EXPECT_EQ(m_buf->events[1].Kind(), SEQEV_METER);
  EXPECT_EQ(m_buf->events[1].Payload(), 24u | 4u << 8) << "24 clocks a beat, four beats";
  EXPECT_EQ(m_buf->events[0].lTime, 480);
}

TEST_F(PumpTest, EventsBeforeTheWindowAreDroppedNotWrittenLate) {
  CTrack* t = Track(1, 0);
  Add(Clip(t), Note(200, 0, 60, 90, 10));
  Choose();
  Pump(0, 120);
  // The window up to 120 has already been pumped, so an event at 100 lies before the next window's
  // start and must vanish instead of being moved to 120.
  SeqQueueTrackEvent(t, 100, Ctrl(0, 0, 1, 1));   // as a plug-in might, behind the time
  Pump(120, 240, FALSE);
  std::vector<Out> v = Shorts();
  // The note counts as one short message. Its end at 210 is inside the window too, but is not
  // written as a second one.
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].tick, 200);
}

TEST_F(PumpTest, ChaseSendsTheLatestStateInKeyOrder) {
  CTrack* a = Track(1, 0);
  CStream* ca = Clip(a);
  Add(ca, Ctrl(100, 0, 7, 10));
  Add(ca, Ctrl(120, 0, 7, 20));
  Add(ca, Ctrl(130, 0, 121, 0));   // a channel mode message: never chased
  Add(ca, Ctrl(140, 0, 0, 5));
  CEvent patch;
  patch.InitChannel(CEvent::Patch, 0xFFFF, 33);
  patch.SetTime(150);
  Add(ca, patch);
  // Both this track and the next play on channel 0, so this pan of 1 is replaced by the pan of 2
  // at tick 300, although they come from different tracks.
  Add(ca, Ctrl(200, 0, 10, 1));
  CTrack* b = Track(2, 0);
  Add(Clip(b), Ctrl(300, 0, 10, 2));
  CTrack* muted = Track(3, 1);
  // Were the muted track chased, its controller 11 would make a fifth message.
  muted->SetMute(TRUE);
  Add(Clip(muted), Ctrl(0, 0, 11, 3));
  song->m_MidiOut.bChase = TRUE;
  song->SetNow(480);
  Choose();
  Pump(480, 600);
  std::vector<Out> v = Shorts();
  // Six unmuted events before the mode message is left out come down to four: one patch and
  // controllers 0, 7 and 10, each with its last value.
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].msg, 0x0021C0u) << "patch changes first";
  EXPECT_EQ(v[1].msg, 0x0500B0u) << "then controllers by number";
  EXPECT_EQ(v[2].msg, 0x1407B0u) << "the later of the two volumes";
  EXPECT_EQ(v[3].msg, 0x020AB0u) << "the pan of tick 300, on its own track";
  EXPECT_EQ(v[3].track, 2);
  // Chased messages carry the start of the window, not the tick they were recorded at.
  for (const Out& o : v) EXPECT_EQ(o.tick, 480);
}

TEST_F(PumpTest, ChaseTakesATracksOwnVolumeOverItsClips) {
  CTrack* a = Track(1, 0);
  Add(Clip(a), Ctrl(120, 0, 7, 20));
  // 90 is 0x5A. It replaces the clip's 20 instead of being sent after it, so only one volume
  // message is expected.
  a->SetVolume(90);
  song->m_MidiOut.bChase = TRUE;
  song->SetNow(480);
  Choose();
  Pump(480, 600);
  std::vector<Out> v = Shorts();
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].msg, 0x5A07B0u);
}

TEST_F(PumpTest, BufferWindowsEndAtTheLoopEnd) {
  // 480 BPM: a window of 500 ms is 480 ticks.
  CTempoEntry te{0, 48000, 0};
  ASSERT_TRUE(song->GetTempoMap()->Reset(te));
  song->SetLoop({TRUE, FALSE, TRUE, 0, 10});
  Choose();
  CTimerManager* tm = SeqGetTimerManager(0);
  tm->FillBuffer(m_buf, 0, TRUE, FALSE);
  EXPECT_EQ(m_buf->lEnd, 10);
  // wEnd is set because the loop end at 10 cut the window short of its 480 ticks.
  EXPECT_EQ(m_buf->wEnd, 1);
  EXPECT_EQ(m_buf->wReady, 1);
  tm->FillBuffer(m_buf, 20, FALSE, FALSE);
  EXPECT_EQ(m_buf->lStart, 10) << "a window past the loop end starts at it";
  // With the loop end at 2000 the full window fits, and wEnd must be back at 0 in the same buffer.
  song->SetLoop({TRUE, FALSE, TRUE, 0, 2000});
  tm->FillBuffer(m_buf, 0, TRUE, FALSE);
  EXPECT_EQ(m_buf->lEnd, 480);
  EXPECT_EQ(m_buf->wEnd, 0);
}

TEST(DelayedCommands, TheQueueRunsInTimeOrderAndRefusesWhatDoesNotFit) {
  // The queue belongs to the engine, not to a fixture, so entries left by an earlier test are
  // removed first.
  SeqDiscardCommands();
  CEvent mci;
  mci.InitText(CEvent::MCIcmd, "play nothing.wav");
  // The refused count is not reset here, so the test compares against its value at the start.
  int refused = SeqGetRefusedCommandCount();
  // The times go down from 1000, so each command is queued ahead of those already there and the
  // queue has to sort them.
  for (int i = 0; i < SEQ_DELAYED_COMMANDS; i++) ASSERT_TRUE(SeqQueueEventCommand(1000 - i, &mci));
  // Tick 5 is earlier than all queued times and is still refused: a full queue does not push out a
  // later command to make room.
  EXPECT_FALSE(SeqQueueEventCommand(5, &mci)) << "the 128th does not fit";
  EXPECT_EQ(SeqGetRefusedCommandCount(), refused + 1) << "and is reported";
  SeqRunDueCommands(900);
  // Commands up to and including 900 have run; those at 901 to 1000 are left, which is 100.
  EXPECT_EQ(SeqGetDelayedCommandCount(), 100);
  SeqDiscardCommands();
  EXPECT_EQ(SeqGetDelayedCommandCount(), 0);

  ASSERT_TRUE(SeqQueueEventCommand(480, &mci));
  // A command is due at its own tick, not before: 479 leaves it waiting and 480 runs it.
  SeqRunDueCommands(479);
  EXPECT_EQ(SeqGetDelayedCommandCount(), 1);
  SeqRunDueCommands(480);
  EXPECT_EQ(SeqGetDelayedCommandCount(), 0);

  // A data entry holds one reference on its factory until it is gone.
  CIMfxBufferFactory* f = new CIMfxBufferFactory();
  ASSERT_TRUE(SeqQueueDataCommand(10, 0, f, 1));
  // AddRef is called to read the count: one for the creator, one for the queue entry and this one
  // make 3. The Release after it restores the count.
  EXPECT_EQ(f->AddRef(), 3u);
  f->Release();
  SeqDiscardCommands();
  EXPECT_EQ(f->AddRef(), 2u);
  f->Release();
  // The second Release gives up the creator's reference, so f must not be used from here on.
  f->Release();
}

namespace {

// The audio engine's transport as a test sees it.
struct StubTransport : ISeqAudTransport {
  // The stub records just the advise pointer and the numbers of starts and stops. The other calls
  // give fixed answers that describe an installed device with audio to play and nothing to record.
  CAudTimeAdvise* advise = nullptr;
  int starts = 0, stops = 0;
  BOOL IsHardwareInstalled() override { return TRUE; }
  BOOL SetTimeMaster(CAudTimeMaster*, void*) override { return TRUE; }
  void SetTimeAdvise(CAudTimeAdvise* a, CAudTimeAdvise*) override { advise = a; }
  BOOL EnableLoopPlay(LONG, LONG) override { return TRUE; }
  BOOL DisableLoopPlay() override { return TRUE; }
  BOOL PreRoll() override { return TRUE; }
  BOOL Start() override { starts++; return TRUE; }
  BOOL Stop() override { stops++; return TRUE; }
  BOOL StartRecord() override { return TRUE; }
  BOOL StopRecord() override { return TRUE; }
  BOOL PumpData() override { return TRUE; }
  BOOL SetPosition(LONG) override { return TRUE; }
  LONG GetPosition() override { return 0; }
  LONG GetAudioDuration() override { return 44100; }
  BOOL IsRecordEnabled() override { return FALSE; }
  BOOL IsMoreAudioRemaining() override { return TRUE; }
  BOOL IsMoreVideoRemaining() override { return FALSE; }
  BOOL LoopBack(LONGLONG) override { return TRUE; }
  LONG GetPlaySampleRate() override { return 44100; }
  LONG GetPlayDocNow() override { return 0; }
  void SetPlayDocNow(LONG) override {}
  BOOL HasAudioToPlay() override { return TRUE; }
  BOOL IsAnyInputArmed() override { return FALSE; }
  BOOL HasVideo() override { return FALSE; }
  void StopVideo(LONGLONG) override {}
};

}  // namespace

TEST(AudioTimerManager, ClockCountOfASamplePosition) {
  EXPECT_EQ(CAudioTimerManager::ClockForSamples(1000, 44100, 44100), 1000000000u) << "one second";
  // 0x10000 + 1000 must give the same result as 1000, so higher bits of the first argument do not
  // count.
  EXPECT_EQ(CAudioTimerManager::ClockForSamples(0x10000 + 1000, 44100, 44100), 1000000000u) << "low 16 bits";
  EXPECT_EQ(CAudioTimerManager::ClockForSamples(1000, 44100, 0), 0u);
}

TEST_F(PumpTest, TheAudioClockFollowsTheAudioTransport) {
  StubTransport stub;
  // The transport and the clock source are set before Choose, after which the audio timer manager
  // is expected to be the engine's.
  SeqSetAudTransport(&stub);
  song->m_eClock = CSeq::ClockAudio;
  Add(Clip(Track(1, 0)), Note(0, 0, 60, 90, 10));
  Choose();
  auto* tm = dynamic_cast<CAudioTimerManager*>(g_SeqEngine.pTimerManager);
  ASSERT_NE(tm, nullptr) << "audio leads when there is audio";
  EXPECT_TRUE(tm->IsAudioActive());
  ASSERT_TRUE(SeqStartPlay(nullptr, nullptr));
  EXPECT_EQ(stub.advise, static_cast<CAudTimeAdvise*>(tm)) << "told at the locate";
  EXPECT_EQ(stub.starts, 1);
  tm->OnStart(100);
  tm->OnNewTime(22050, 0);
  EXPECT_EQ(tm->GetLastSampleTime(), 22050);
  // A position lower than the last one is taken over, not ignored as out of order.
  tm->OnNewTime(1000, 0);   // the audio jumped back
  EXPECT_EQ(tm->GetLastSampleTime(), 1000);
  tm->SetRate(32);          // the audio sets the speed: nothing changes
  SeqStopPlay(FALSE);
  EXPECT_EQ(stub.stops, 1);
  EXPECT_EQ(tm->GetLastSampleTime(), 0);
  EXPECT_TRUE(tm->IsAudioActive()) << "audio takes part in the next start too";
  SeqSetPlaySong(nullptr);
  // The stub lives on this test's stack, so the engine has to let go of it before the test
  // returns.
  SeqSetAudTransport(nullptr);
}

TEST(SmpteWaitPosition, TimeCodeBeforeZeroReadsAsTheLastMinuteOfTheDay) {
  CSeq* song = CSeq::Create();
  ASSERT_TRUE(song->GetTempoMap()->SetSmpteFormat(CTempoMap::Smpte25));
  int h, m, s, f;
  // Positions count four to a frame, so -40 is ten frames back: 25 - 10 gives frame 15 of the last
  // second.
  SeqSmpteWaitPosition(song->GetTempoMap(), -40, &h, &m, &s, &f);   // ten frames before zero
  EXPECT_EQ(h, 23);
  EXPECT_EQ(m, 59);
  EXPECT_EQ(s, 59);
  EXPECT_EQ(f, 15);
  // 25 * 61 + 3 frames are 61 seconds and 3 frames, hence 0:01:01:03.
  SeqSmpteWaitPosition(song->GetTempoMap(), 4 * (25 * 61 + 3), &h, &m, &s, &f);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(f, 3);
  CSeq::Destroy(song);
}

namespace {
// Atomic because the input thread counts while the test's thread reads.
std::atomic<int> g_pulses{0};
void CountPulse() { ++g_pulses; }
}  // namespace

// Real time: the input thread's pulses follow the performance counter.
TEST(InputPulses, PluginsArePulsedEvery500MsWhileOneAsks) {
  SeqClose();
  fmtest::ClearSettingsDir();
  ASSERT_NE(SeqOpen("Sonadrive", 16, TRUE), SEQOPEN_FAILED);
  SeqSyncSettings sync = {30, 0, 0, 0};
  ASSERT_TRUE(SeqGetCore()->SelectSyncSource(0, &sync));
  SeqResumeInputThread();
  g_pulses = 0;
  SeqSetInputPulseProc(CountPulse);
  SeqBeginInputPulses();
  std::this_thread::sleep_for(std::chrono::milliseconds(1150));
  int n = g_pulses.load();
  SeqEndInputPulses();
  // In 1150 ms two periods of 500 ms always end; a third pulse is allowed because the first may
  // come at once.
  EXPECT_GE(n, 2);
  EXPECT_LE(n, 3);
  // 700 ms is longer than one period, so a pulse still running would show up.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  EXPECT_EQ(g_pulses.load(), n) << "no pulses once nobody asks";
  SeqSetInputPulseProc(nullptr);
  SeqClose();
}
