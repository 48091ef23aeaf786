// Songs played through the transport, the timer managers and the pump into
// the real timing core, with a stepped clock and the capture device.
#include <map>

#include "CMeterKeyMap.h"
#include "CPlaybackSuspend.h"
#include "ISeqCore.h"
#include "PlayTestSupport.h"
#include "SeqDelayedCommands.h"
#include "SeqEngineOpen.h"
#include "SeqPorts.h"
#include "SeqPump.h"
#include "SeqRecordSwitches.h"
#include "SeqThreads.h"

using playtest::Add;
using playtest::Ctrl;
using playtest::IsOff;
using playtest::IsOn;
using playtest::Note;
using playtest::PlayTest;

namespace {

// The core's timer period (its default, 2 ms): a message leaves within one
// period of its time.
constexpr LONG kPeriodMs = 2;

// One expected note-on: the tick it is written at, and the whole short message as it should leave,
// so with the track's channel already in the status byte.
struct Expect {
  LONG tick;
  DWORD msg;
};

void ExpectNothingSounding(const std::vector<PlayTest::Msg>& v);

}  // namespace

TEST_F(PlayTest, FourBarSongOfSeveralTracksLeavesAtTheTempoMapsTimes) {
  // 120 BPM for two bars, then 90 BPM: the tempo map decides every time.
  CTempoEntry slower{960, 9000, 0};
  // Tick 960 falls at 4000 ms. From there a quarter lasts 666.7 ms instead of 500, so the last
  // note, at tick 1800, is due at about 8667 ms.
  ASSERT_TRUE(song->GetTempoMap()->Insert(slower));
  std::vector<Expect> want;
  for (int n = 1; n <= 3; n++) {
    CTrack* t = Track(n, n - 1);
    CStream* c = Clip(t);
    for (LONG tick = 0; tick < 1920; tick += 60 * n) {
      // The event itself carries channel 0 while the expected message carries the track's channel
      // n - 1, so the test also checks that a track's channel replaces the one in its events.
      Add(c, Note(tick, 0, 60 + n, 100, 30));
      want.push_back({tick, (DWORD)(0x90 | (n - 1)) | (DWORD)(60 + n) << 8 | 100u << 16});
    }
  }
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Run(20000)) << "the poll finds the end of the song";
  const std::vector<Msg> all = Captured();
  std::vector<Msg> got;
  for (const Msg& m : all)
    if (IsOn(m.msg)) got.push_back(m);
  ASSERT_EQ(got.size(), want.size());
  std::stable_sort(want.begin(), want.end(), [](const Expect& a, const Expect& b) { return a.tick < b.tick; });
  std::multimap<LONG, DWORD> byTime;
  // The multimap sorts by due time, so its entry i can be held against captured message i. Notes
  // due together occupy neighbouring entries.
  for (const Expect& e : want) byTime.emplace(song->GetTempoMap()->TicksToMsecs(e.tick), e.msg);
  // Each message at its time; notes of several tracks at one time may leave
  // in any order, so the messages are compared as (time, message) pairs.
  std::vector<std::pair<LONG, DWORD>> wantPairs(byTime.begin(), byTime.end()), gotPairs;
  size_t i = 0;
  for (auto& [ms, msg] : byTime) {
    EXPECT_NEAR((LONG)got[i].ms, ms, kPeriodMs) << "message " << i;
    // The captured message is paired with the expected time, not its own, so a jitter of a
    // millisecond or two can't spoil the exact comparison of pairs below. Different due times lie
    // at least 60 ticks (250 ms) apart, so a message can't slip into a neighbouring group
    // unnoticed.
    gotPairs.push_back({ms, got[i].msg});
    i++;
  }
  std::sort(wantPairs.begin(), wantPairs.end());
  std::sort(gotPairs.begin(), gotPairs.end());
  EXPECT_EQ(gotPairs, wantPairs);
  // Every note ended: as many note-offs as note-ons, each of a sounding key.
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const Msg& m) { return IsOff(m.msg); }), (long)want.size());
  ExpectNothingSounding(all);
  EXPECT_FALSE(SeqIsPlaying());
}

namespace {

// A short message holds its status in the low byte, the first data byte above it and the second
// above that. Mask 0xFFFF with value 0x07B0 therefore picks controller 7 on the first channel
// whatever its value, and mask 0xF0 with 0xB0 picks all controllers on all channels. The order of
// capture is kept.
std::vector<DWORD> Messages(const std::vector<PlayTest::Msg>& v, DWORD mask, DWORD value) {
  std::vector<DWORD> out;
  for (const PlayTest::Msg& m : v)
    if ((m.msg & mask) == value) out.push_back(m.msg);
  return out;
}

// The times of the messages that match.
std::vector<LONG> TimesOf(const std::vector<PlayTest::Msg>& v, DWORD mask, DWORD value) {
  std::vector<LONG> out;
  for (const PlayTest::Msg& m : v)
    if ((m.msg & mask) == value) out.push_back((LONG)m.ms);
  return out;
}

std::vector<LONG> OnTimes(const std::vector<PlayTest::Msg>& v, int key) {
  std::vector<LONG> out;
  for (const PlayTest::Msg& m : v)
    if (IsOn(m.msg) && (int)((m.msg >> 8) & 0x7F) == key) out.push_back((LONG)m.ms);
  return out;
}

// Every note-on has its note-off: nothing sounds at the end.
void ExpectNothingSounding(const std::vector<PlayTest::Msg>& v) {
  std::map<DWORD, int> sounding;
  for (const PlayTest::Msg& m : v) {
    // Channel and key identify a note; the message kind and the velocity are masked out so that an
    // on and its off meet in one entry. For example 0x5A3C90 and 0x003C80 both give 0x3C00. An off
    // without a sounding note is ignored, so the count can't go negative and hide a later stuck
    // note.
    DWORD key = m.msg & 0xFF0F;
    if (IsOn(m.msg)) sounding[key]++;
    else if (IsOff(m.msg) && sounding[key] > 0) sounding[key]--;
  }
  for (auto& [k, n] : sounding) EXPECT_EQ(n, 0) << "note " << std::hex << k << " still sounds";
}

}  // namespace

TEST_F(PlayTest, LoopEndJumpsBackToTheLoopStartAndChasesTheControllers) {
  CStream* c = Clip(Track(1, 0));
  Add(c, Ctrl(0, 0, 7, 100));
  Add(c, Note(480, 0, 60, 90, 60));
  Add(c, Ctrl(960, 0, 7, 50));
  Add(c, Note(1200, 0, 62, 90, 60));
  song->m_MidiOut.bChase = TRUE;
  // The last two values are the loop's start and end in ticks. The volume in force at tick 480 is
  // the 100 set at tick 0, which is what the chase has to bring back after the 50 of tick 960.
  song->SetLoop({TRUE, FALSE, TRUE, 480, 1440});
  ASSERT_TRUE(Start());
  // 120 BPM: a quarter note (120 ticks) is 500 ms; the loop runs from 2000
  // to 6000 ms.
  EXPECT_FALSE(Run(10100)) << "a looping song does not end";
  // The run ends 100 ms after the second jump, while the note begun at 10000 ms (60 ticks, 250 ms
  // long) still sounds. Stopping before the capture is read lets the note-off of that note be part
  // of what is checked.
  SeqStopPlay(FALSE);
  std::vector<Msg> got = Captured();
  // At the start the chase and the clip's own event both give the volume;
  // after each jump the chase restores the volume in force at the loop start.
  EXPECT_EQ(Messages(got, 0xFFFF, 0x07B0), (std::vector<DWORD>{0x6407B0, 0x6407B0, 0x3207B0, 0x6407B0, 0x3207B0, 0x6407B0}));
  std::vector<LONG> vol = TimesOf(got, 0xFFFF, 0x07B0);
  ASSERT_EQ(vol.size(), 6u);
  // The first pass gives the two starting volumes and the 50 at tick 960 (4000 ms). Each pass of
  // the loop lasts 4000 ms, so the chase follows at 6000 and 10000 and the 50 again at 8000.
  LONG want[] = {0, 0, 4000, 6000, 8000, 10000};
  for (int i = 0; i < 6; i++) EXPECT_NEAR(vol[i], want[i], kPeriodMs) << i;
  std::vector<LONG> on60, on62;
  for (const Msg& m : got) {
    if (IsOn(m.msg) && ((m.msg >> 8) & 0x7F) == 60) on60.push_back((LONG)m.ms);
    if (IsOn(m.msg) && ((m.msg >> 8) & 0x7F) == 62) on62.push_back((LONG)m.ms);
  }
  ASSERT_EQ(on60.size(), 3u);
  EXPECT_NEAR(on60[0], 2000, kPeriodMs);
  EXPECT_NEAR(on60[1], 6000, kPeriodMs);
  EXPECT_NEAR(on60[2], 10000, kPeriodMs);
  ASSERT_EQ(on62.size(), 2u);
  EXPECT_NEAR(on62[0], 5000, kPeriodMs);
  EXPECT_NEAR(on62[1], 9000, kPeriodMs);
  ExpectNothingSounding(got);
}

TEST_F(PlayTest, TimeOffsetsMoveATracksEventsAndAMutedTrackStaysSilent) {
  CTrack* late = Track(1, 0);
  late->SetTimePlus(120);
  Add(Clip(late), Note(0, 0, 60, 90, 30));
  CTrack* early = Track(2, 1);
  // A negative offset that would put an event before the song's start is cut off at tick 0: 5 - 10
  // plays at 0, while 250 - 10 plays at 240, which is 1000 ms.
  early->SetTimePlus(-10);
  Add(Clip(early), Note(5, 0, 61, 90, 30));
  Add(Clip(early), Note(250, 0, 62, 90, 30));
  CTrack* muted = Track(3, 2);
  muted->SetMute(TRUE);
  Add(Clip(muted), Note(0, 0, 63, 90, 30));
  Add(Clip(muted), Ctrl(0, 0, 7, 1));
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Run(3000));
  std::vector<Msg> got = Captured();
  std::map<int, LONG> at;
  for (const Msg& m : got)
    if (IsOn(m.msg)) at[(m.msg >> 8) & 0x7F] = (LONG)m.ms;
  ASSERT_EQ(at.size(), 3u) << "nothing of the muted track";
  EXPECT_NEAR(at[60], 500, kPeriodMs) << "a quarter note late";
  EXPECT_NEAR(at[61], 0, kPeriodMs) << "tick 5 - 10 plays at 0";
  EXPECT_NEAR(at[62], song->GetTempoMap()->TicksToMsecs(240), kPeriodMs);
  // The map above sees only note-ons; this check covers the muted track's controller as well.
  for (const Msg& m : got) EXPECT_NE(m.msg & 0x0F, 2u) << "channel 3 is the muted track's";
  ExpectNothingSounding(got);
}

namespace {

// Steps the stepped clock while the transport waits in a count-in.
struct StepAdvise : ISeqStartPlayAdvise {
  CSteppedClock* clock;
  int calls = 0;
  explicit StepAdvise(CSteppedClock* c) : clock(c) {}
  BOOL Step() {
    calls++;
    clock->AdvanceMs(1);
    // Turns TRUE only from call 60001 on, a minute of stepped time, far beyond the one second that
    // the count-in here takes.
    return calls > 60000;
  }
  BOOL OnCountIn(int) override { return Step(); }
  BOOL OnWaitMidiSync() override { return FALSE; }
  BOOL OnWaitSmpte(int) override { return FALSE; }
  BOOL OnSmptePosition(int, int, int, int) override { return Step(); }
  BOOL OnIdle() override { return Step(); }
};

}  // namespace

TEST_F(PlayTest, CountInClicksTheBeatsBeforeTheStartWhileRecording) {
  Add(Clip(Track(1, 0)), Note(0, 0, 60, 90, 30));
  song->m_Metronome.nCountIn = 2;
  song->m_Metronome.eCountInUnits = CMetronome::Beats;
  ASSERT_TRUE(SeqSetPlaySong(song));
  // Recording needs a play song and has to be on before play starts, so the test does the steps of
  // Start itself, in this order.
  ASSERT_TRUE(SeqStartRecording());
  EXPECT_FALSE(SeqStartRecording()) << "already recording";
  FmCaptureTake();
  StepAdvise advise(&m_clock);
  // Taken before SeqStartPlay, unlike in Start, because the clicks leave while that call is still
  // waiting. Taken afterwards, their times would lie before zero and wrap around in the unsigned
  // milliseconds.
  m_t0 = timeGetTime();
  ASSERT_TRUE(SeqStartPlay(&advise, nullptr));
  DWORD started = timeGetTime() - m_t0;
  Run(200);
  std::vector<Msg> got = Captured();
  std::vector<LONG> clicks, song60;
  for (const Msg& m : got) {
    if (!IsOn(m.msg)) continue;
    if ((m.msg & 0x0F) == 9) clicks.push_back((LONG)m.ms);
    if (((m.msg >> 8) & 0x7F) == 60) song60.push_back((LONG)m.ms);
  }
  EXPECT_NEAR((LONG)started, 1000, 10) << "two beats of count-in at 120 BPM";
  ASSERT_GE(clicks.size(), 2u);
  EXPECT_NEAR(clicks[0], 0, 10);
  EXPECT_NEAR(clicks[1], 500, 10);
  ASSERT_EQ(song60.size(), 1u);
  EXPECT_NEAR(song60[0], 1000, 10) << "the song starts after the count-in";
  SeqStopPlay(FALSE);
  EXPECT_FALSE(g_SeqEngine.bRecording);
}

TEST_F(PlayTest, ClockOutputReachesTheRebuiltPorts) {
  Add(Clip(Track(1, 0)), Note(1200, 0, 60, 90, 30));   // the song lasts past the run
  song->m_MidiOut.bSendClock = TRUE;
  song->m_MidiOut.bSendSongPosition = FALSE;
  song->m_MidiOut.nSyncPort = 0;
  // The song becomes the play song while port 0 is the loopback; then the
  // ports are rebuilt with the capture device as port 0. Play starts without
  // choosing the song again.
  SeqRebuildMidiOutPorts();
  ASSERT_TRUE(SeqFindMidiOutDevice(kMmLoopbackName));
  ASSERT_TRUE(SeqSetPlaySong(song));
  SeqRebuildMidiOutPorts();
  ASSERT_TRUE(SeqFindMidiOutDevice(kMmCaptureName));
  FmCaptureTake();
  ASSERT_TRUE(SeqStartPlay(nullptr, nullptr));
  m_t0 = timeGetTime();
  EXPECT_FALSE(Run(500));
  // Stop comes before the capture is read, as the closing 0xFC is sent by it.
  ASSERT_TRUE(SeqStopPlay(FALSE));
  std::vector<DWORD> sync;
  for (const Msg& m : Captured())
    if ((m.msg & 0xFF) >= 0xF8) sync.push_back(m.msg & 0xFF);
  // 120 BPM at 24 clocks a quarter: a clock every 20.8 ms.
  ASSERT_GE(sync.size(), 20u);
  EXPECT_EQ(sync.front(), 0xFAu) << "start";
  EXPECT_EQ(sync.back(), 0xFCu) << "stop";
  // 500 ms hold 24 clocks of 20.8 ms; asking for 20 leaves room for the edges of the run.
  EXPECT_GE(std::count(sync.begin(), sync.end(), 0xF8u), 20);
}

TEST_F(PlayTest, SongPositionPointerSnapsNowAndItsLocateDelayIsBounded) {
  Add(Clip(Track(1, 0)), Note(60, 0, 60, 90, 30));
  song->m_MidiOut.bSendClock = TRUE;
  song->m_MidiOut.bSendSongPosition = TRUE;
  song->m_MidiOut.nSyncPort = 0;
  song->m_MidiOut.nLocateDelay = 0x7FFFFFFF;   // as a damaged song file may hold it
  // A Song Position Pointer counts sixteenths, here 30 ticks each. Tick 61 lies in sixteenth 2, so
  // play has to start at 2 * 30 = 60 for the receiver and the song to agree; SeqStartPlay reports
  // that tick through its second argument.
  song->SetNow(61);
  ASSERT_TRUE(SeqSetPlaySong(song));
  FmCaptureTake();
  LONG start = -1;
  // The wait is measured on the real clock: nothing steps the test's clock during the call, so
  // timeGetTime would show no time passing.
  auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(SeqStartPlay(nullptr, &start));
  double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_EQ(start, 60);
  EXPECT_LT(waited, 2.5) << "the wait for the receiver is at most 2 s";
  EXPECT_GE(waited, 1.9);
  std::vector<Msg> got = Captured();
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0].msg, 0x0002F2u) << "Song Position Pointer 2 (sixteenths)";
}

TEST_F(PlayTest, StopEndsSoundingNotesAndZeroesControllersWhenAsked) {
  CStream* c = Clip(Track(1, 4));
  // 2000 ticks are more than 8 seconds, so the note is still sounding when play is stopped after
  // 300 ms.
  Add(c, Note(0, 0, 64, 90, 2000));
  song->m_MidiOut.bZeroControllers = TRUE;
  ASSERT_TRUE(Start());
  Run(300);
  ASSERT_TRUE(SeqStopPlay(FALSE));
  EXPECT_FALSE(SeqStopPlay(FALSE)) << "nothing plays any more";
  std::vector<Msg> got = Captured();
  // Only true note-offs count here. The all-notes-off controller sent on each channel would not
  // make up for a missing one.
  ExpectNothingSounding(got);
  std::vector<DWORD> zero;
  for (const Msg& m : got)
    if ((m.msg & 0xF0) == 0xE0 || (m.msg & 0xF0) == 0xB0) zero.push_back(m.msg);
  ASSERT_EQ(zero.size(), 80u) << "16 channels x wheel, modulation, sustain, reset, all notes off";
  for (DWORD ch = 0; ch < 16; ch++) {
    // The pitch wheel's zero is its centre, 0x2000, sent as low byte 0 and high byte 0x40. The
    // other four are controllers 1, 64, 121 and 123 with value 0, and the five of one channel go
    // out together before the next channel's.
    EXPECT_EQ(zero[ch * 5 + 0], 0x4000E0u | ch);
    EXPECT_EQ(zero[ch * 5 + 1], 0x0001B0u | ch);
    EXPECT_EQ(zero[ch * 5 + 2], 0x0040B0u | ch);
    EXPECT_EQ(zero[ch * 5 + 3], 0x0079B0u | ch);
    EXPECT_EQ(zero[ch * 5 + 4], 0x007BB0u | ch);
  }
}

TEST_F(PlayTest, SuspendingAroundAnEditRestartsFromTheNewNowWithoutAStuckNote) {
  CStream* c = Clip(Track(1, 0));
  for (LONG t = 0; t < 1920; t += 120) Add(c, Note(t, 0, 60 + (int)(t / 120) % 12, 90, 100));
  ASSERT_TRUE(Start());
  Run(1050);   // the note at tick 240 sounds
  {
    // Play stops when this object is made and resumes at the song's new position when the block
    // ends, so both the move and the edit have to happen inside the braces.
    CPlaybackSuspend suspend(song);
    EXPECT_FALSE(SeqIsPlaying());
    song->SetNow(960);
    Add(c, Note(1000, 0, 100, 90, 30));
  }
  EXPECT_TRUE(SeqIsPlaying());
  // From tick 960 the last note ends at tick 1900, about 3.9 seconds on, so the song's end is
  // found well within the run.
  ASSERT_TRUE(Run(5000));
  std::vector<Msg> got = Captured();
  ExpectNothingSounding(got);
  int heard100 = 0;
  for (const Msg& m : got)
    if (IsOn(m.msg) && ((m.msg >> 8) & 0x7F) == 100) heard100++;
  EXPECT_EQ(heard100, 1) << "the edit is heard";
  // From 960 on: ticks 960..1800, eight notes, plus the new one, plus the
  // three that played before the edit.
  int ons = 0;
  for (const Msg& m : got) ons += IsOn(m.msg);
  EXPECT_EQ(ons, 3 + 8 + 1);
}

TEST_F(PlayTest, SuspendingASongThatDoesNotPlayChangesNothing) {
  Add(Clip(Track(1, 0)), Note(0, 0, 60, 90, 30));
  ASSERT_TRUE(SeqSetPlaySong(song));
  { CPlaybackSuspend suspend(song); }
  EXPECT_FALSE(SeqIsPlaying());
  // Nothing was taken from the capture device since the engine was opened, so choosing the play
  // song must have sent nothing either.
  EXPECT_TRUE(Captured().empty());
}

TEST_F(PlayTest, AWindowWithMoreEventsThanABufferHoldsLosesNothing) {
  CStream* c = Clip(Track(1, 0));
  const int n = 3 * SEQ_OUTPUT_EVENTS + 100;
  // Each half is about one and a half buffers of events at a single tick, 0 or 30 (125 ms), so one
  // tick alone overflows a buffer. Number and value change from one event to the next, so a lost,
  // doubled or swapped message shows up in the comparison by index.
  for (int i = 0; i < n; i++) Add(c, Ctrl(i < n / 2 ? 0 : 30, 0, 20 + i % 32, i % 128));
  Add(c, Note(60, 0, 60, 90, 30));
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Run(3000));
  std::vector<Msg> got = Captured();
  std::vector<DWORD> ctl = Messages(got, 0xF0, 0xB0);
  ASSERT_EQ((int)ctl.size(), n);
  for (int i = 0; i < n; i++) ASSERT_EQ(ctl[i], 0xB0u | (DWORD)(20 + i % 32) << 8 | (DWORD)(i % 128) << 16) << i;
  std::vector<LONG> on = OnTimes(got, 60);
  ASSERT_EQ(on.size(), 1u);
  EXPECT_NEAR(on[0], 250, 2 * kPeriodMs) << "the note after them keeps its time";
  ExpectNothingSounding(got);
}

TEST_F(PlayTest, AChaseWithMoreEventsThanABufferHoldsLosesNothing) {
  CStream* c = Clip(Track(1, 0));
  const int n = SEQ_OUTPUT_EVENTS + 500;
  for (int i = 0; i < n; i++) {
    CEvent e;
    // Each event has its own parameter number, so the chase can't fold two into one. All lie at
    // tick 0, before the start at 480, and can therefore reach the output only through the chase.
    e.InitChannel(CEvent::RPN, i, i & 0x3FFF);
    e.SetTime(0);
    Add(c, e);
  }
  Add(c, Note(600, 0, 60, 90, 30));
  song->m_MidiOut.bChase = TRUE;
  song->SetNow(480);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Run(3000));
  std::vector<Msg> got = Captured();
  EXPECT_EQ((int)Messages(got, 0xFFF0, 0x65B0).size(), n) << "every RPN chased once (controller 101 each)";
  std::vector<LONG> on = OnTimes(got, 60);
  ASSERT_EQ(on.size(), 1u);
  // Tick 600 is 120 ticks after the start at 480, hence 500 ms, however many messages the chase
  // put in front.
  EXPECT_NEAR(on[0], 500, kPeriodMs);
}

TEST_F(PlayTest, RefusalsOfTheTransport) {
  EXPECT_EQ(SeqGetTimerManager(4), nullptr);
  EXPECT_EQ(SeqGetTimerManager(-1), nullptr);
  EXPECT_FALSE(SeqStartPlay(nullptr, nullptr)) << "no play song";
  ASSERT_TRUE(SeqSetPlaySong(song));
  int tpc = song->m_nTicksPerClock;
  // Only this one value is spoiled, and it is put back afterwards, so the refusal has a single
  // cause and the start below can succeed.
  song->m_nTicksPerClock = 0;
  EXPECT_FALSE(SeqStartPlay(nullptr, nullptr)) << "no whole ticks per MIDI clock";
  song->m_nTicksPerClock = tpc;
  Add(Clip(Track(1, 0)), Note(0, 0, 60, 90, 30));
  ASSERT_TRUE(SeqStartPlay(nullptr, nullptr));
  EXPECT_FALSE(SeqStartPlay(nullptr, nullptr)) << "already playing";
  EXPECT_FALSE(SeqSetPlaySong(nullptr)) << "the play song changes only while stopped";
  EXPECT_TRUE(SeqGetTimerManager(0)->IsFinished()) << "no audio, no video";
}

TEST_F(PlayTest, ThePollReturnsTheStoredResultOnceAfterStopAndPlayPending) {
  Add(Clip(Track(1, 0)), Note(0, 0, 60, 90, 30));
  CSeq* other = CSeq::Create();
  CTrack* t = CTrack::Create(other, 1);
  t->SetPort(0);
  Add(CStream::Create(t, 1, TRUE), Note(960, 0, 70, 90, 30));
  ASSERT_TRUE(Start());
  SeqSetPendingPlaySong(other);
  EXPECT_TRUE(SeqStopAndPlayPending());
  EXPECT_EQ(SeqGetPlaySong(), other);
  // The result 2 stored by the change of song is handed out once; the next poll finds it cleared
  // and, with the clock standing still, nothing new to report.
  EXPECT_EQ(SeqPollTransport(), 2);
  EXPECT_EQ(SeqPollTransport(), 0);
  // The order matters: the play song can't be changed while it plays, and the other song must no
  // longer be the play song when it is destroyed.
  SeqStopPlay(FALSE);
  SeqSetPlaySong(song);
  CSeq::Destroy(other);
}

TEST_F(PlayTest, RecordingSwitchesAndPunch) {
  EXPECT_FALSE(SeqStartRecording()) << "no play song";
  LONG in = -1, out = -1;
  SeqSetPunch(480, 960);
  // Null pointers are allowed when only the question whether a punch is set matters.
  EXPECT_TRUE(SeqGetPunch(nullptr, nullptr));
  EXPECT_TRUE(SeqGetPunch(&in, &out));
  EXPECT_EQ(in, 480);
  EXPECT_EQ(out, 960);
  SeqClearPunch();
  EXPECT_FALSE(SeqGetPunch(nullptr, nullptr));
  ASSERT_TRUE(SeqSetPlaySong(song));
  EXPECT_FALSE(SeqStopRecording()) << "not recording";
  EXPECT_TRUE(SeqStartRecording());
  EXPECT_TRUE(SeqStopRecording());
  // A loop set on a song that is not the play song changes only the song.
  CSeq* other = CSeq::Create();
  other->SetLoop({TRUE, FALSE, TRUE, 10, 20});
  EXPECT_EQ(other->m_Shuttle.nEnd, 20);
  CSeq::Destroy(other);
}

TEST_F(PlayTest, ATempoChangeOfThePlayingSongIsHeardAtOnce) {
  CStream* c = Clip(Track(1, 0));
  for (LONG t = 0; t < 1920; t += 120) Add(c, Note(t, 0, 60, 90, 30));
  ASSERT_TRUE(Start());
  Run(1100);   // notes at 0, 500 and 1000 ms
  CTempoEntry slower{0, 6000, 0};
  ASSERT_TRUE(song->GetTempoMap()->SetEntry(0, slower, TRUE));
  // At 1100 ms play stands at tick 264. The 96 ticks to the note at 360 take 800 ms at 60 BPM, so
  // it sounds at 1900 and the next at 2900, both before the run ends at 3200. The gap between the
  // third and fourth notes mixes both tempos and is not checked.
  Run(2100);
  SeqStopPlay(FALSE);
  std::vector<LONG> on = OnTimes(Captured(), 60);
  ASSERT_GE(on.size(), 5u);
  EXPECT_NEAR(on[1] - on[0], 500, kPeriodMs);
  EXPECT_NEAR(on[4] - on[3], 1000, kPeriodMs) << "60 BPM from the change on";
}

// A track's volume, pan and patch go out at once when its song is the play
// song, and stay in the track otherwise.
TEST_F(PlayTest, TrackSettersSendForThePlaySongOnly) {
  CTrack* t = Track(1, 3);
  CSeq* other = CSeq::Create();
  ASSERT_NE(other, nullptr);
  CTrack* o = CTrack::Create(other, 1);
  o->SetPort(0);
  // Same port and channel as the play song's track, so anything this track sent would be captured
  // too.
  o->SetChannel(3);
  ASSERT_TRUE(SeqSetPlaySong(song));
  FmCaptureTake();
  o->SetVolume(90);
  o->SetPan(20);
  o->SetPatch(5);
  EXPECT_TRUE(Captured().empty()) << "a song that does not play sends nothing";
  t->SetVolume(100);
  t->SetPan(3);
  t->SetPatch(12);
  std::vector<DWORD> got;
  for (const Msg& m : Captured()) got.push_back(m.msg);
  // Play was never started and the clock never stepped, so these went out from the setters
  // themselves, in the order of the calls: controller 7, controller 10 and a program change, all
  // on the track's channel.
  EXPECT_EQ(got, (std::vector<DWORD>{0x6407B3u, 0x030AB3u, 0x000CC3u}));
  EXPECT_EQ(o->m_nVolume, 90);
  EXPECT_EQ(t->m_nVolume, 100);
  CSeq::Destroy(other);
}
