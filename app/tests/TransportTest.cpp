// Play, Stop and Record from the main frame on the transport song, with the
// real engine on a stepped clock.
#include "DocTestSupport.h"
#include "TransportTestSupport.h"

#include "CStaffView.h"
#include "TarvelinRes.h"

#include <algorithm>
#include <utility>
#include <vector>

using playtest::IsOn;
using transporttest::TransportTest;

namespace {
// 120 ticks a quarter at 120 BPM: a tick lasts 25/6 ms.
DWORD TickMs(LONG t) { return (DWORD)(t * 25 / 6); }
}  // namespace

// A note's key carries its tick: key 60 + n sits at tick 120 n. The check can so work back from a
// captured key to the time it is due, as key 62 gives tick 240, and 240 * 25 / 6 = 1000 ms.
TEST_F(TransportTest, PlayPlaysTheSongToTheCaptureDeviceEachNoteAtItsTick) {
  CStream* c = Clip(song->GetTrack(1));
  for (LONG t = 0; t < 960; t += 120) playtest::Add(c, playtest::Note(t, 0, 60 + (int)(t / 120), 90, 60));
  // Captured() subtracts m_t0 from each timestamp, so it has to be read just before Play for the
  // times to count from tick 0.
  m_t0 = timeGetTime();
  Command(ID_TRANSPORT_PLAY);
  ASSERT_TRUE(app->m_bPlaying);
  EXPECT_EQ(SeqGetPlaySong(), song);
  // Run returns TRUE only when the transport has stopped. The last note ends at tick 900, which is
  // 3750 ms, so 6000 ms leaves room for the end to be noticed.
  EXPECT_TRUE(Run(6000)) << "the song ends by itself";
  EXPECT_FALSE(app->m_bPlaying);
  std::vector<int> keys;
  for (const transporttest::Msg& m : Captured()) {
    if (!IsOn(m.msg)) continue;
    // A short MIDI message holds the status in its low byte and the key in the next one.
    int key = (int)((m.msg >> 8) & 0x7F);
    keys.push_back(key);
    LONG tick = (key - 60) * 120;
    EXPECT_NEAR((double)m.ms, (double)TickMs(tick), 12.0) << "note " << key;
  }
  // The loop above checks only the notes that arrived. This list catches a lost, doubled or
  // reordered one.
  EXPECT_EQ(keys, (std::vector<int>{60, 61, 62, 63, 64, 65, 66, 67}));
}

TEST_F(TransportTest, PlayWhilePlayingStopsAndNowPastTheEndStartsAtZero) {
  CStream* c = Clip(song->GetTrack(1));
  playtest::Add(c, playtest::Note(0, 0, 60, 90, 60));
  playtest::Add(c, playtest::Note(480, 0, 62, 90, 60));
  // The last note ends at tick 540, so 5000 lies well past the song's data.
  song->SetNow(5000);
  Command(ID_TRANSPORT_PLAY);
  ASSERT_TRUE(app->m_bPlaying);
  // 100 ms are 24 ticks at this tempo. Now stays far below 480 if play began at 0, and would be
  // above 5000 if it had gone on from there.
  Run(100);
  EXPECT_LT(song->GetNow(), 480) << "Now past the end starts at 0";
  Command(ID_TRANSPORT_PLAY);
  EXPECT_FALSE(app->m_bPlaying);
  EXPECT_FALSE(SeqIsPlaying());
}

TEST_F(TransportTest, ALoopToTheSameTickOnTheInternalClockIsNotRestarted) {
  CStream* c = Clip(song->GetTrack(1));
  playtest::Add(c, playtest::Note(0, 0, 60, 90, 60));
  // The copy keeps the song's other shuttle settings; just the loop fields are changed.
  SeqAutoShuttle loop = song->m_Shuttle;
  loop.bLoop = TRUE;
  loop.bStopAtEnd = TRUE;
  // Start and end on one tick make a loop of no length, so going back to its start would gain
  // nothing.
  loop.nStart = loop.nEnd = 240;
  SetLoopSettings(song, loop);
  song->SetNow(0);
  Command(ID_TRANSPORT_PLAY);
  ASSERT_TRUE(app->m_bPlaying);
  // 500 ms are 120 ticks, so the loop's tick 240 is not reached yet when the end of play is
  // flagged by hand.
  Run(500);
  // The play thread finds the end of the song's data.
  SeqGetPlayThreadRecord()->bEndOfPlay = TRUE;
  // One direct poll shows the decision itself, with no clock step between the flag and the stop.
  PollTransport();
  EXPECT_FALSE(app->m_bPlaying) << "not restarted";
  EXPECT_FALSE(SeqIsPlaying());
}

TEST_F(TransportTest, ARecordingIsOneUndoStepAndUndoGivesTheSongBack) {
  CTrack* t = song->GetTrack(1);
  CStream* old = Clip(t);
  playtest::Add(old, playtest::Note(0, 0, 50, 90, 60));
  Arm(t);
  // The snapshot comes after the clip, its note and the arming, so the recording is the one change
  // the undo has to take back.
  const std::string before = doctest::SongBytes(song);
  Command(ID_TRANSPORT_RECORD);
  ASSERT_TRUE(app->m_bPlaying);
  ASSERT_TRUE(app->m_bRecording);
  RunToTick(120);
  Play(60, 60);
  RunToTick(360);
  Play(64, 60);
  Command(ID_TRANSPORT_STOP);
  EXPECT_FALSE(app->m_bPlaying);
  EXPECT_FALSE(app->m_bRecording);
  EXPECT_EQ(UndoNames(), (std::vector<std::string>{"Recording"}));
  std::vector<CStream*> clips = Clips(1);
  ASSERT_EQ(clips.size(), 2u);
  // The order of the clips is not assumed: the take is whichever one is not the old clip.
  CStream* take = clips[0] == old ? clips[1] : clips[0];
  EXPECT_STREQ(take->GetName(), "Record 1");
  std::vector<int> keys;
  for (int i = 0; i < take->GetEventCount(); i++) keys.push_back(take->GetEventRef(i)->GetKey());
  EXPECT_EQ(keys, (std::vector<int>{60, 64}));
  ASSERT_TRUE(doc->GetUndoHistory().Undo());
  // Recording moved Now on. It goes back to 0 first so that the position cannot show up as a
  // difference in the bytes.
  song->SetNow(0);
  EXPECT_EQ(doctest::SongBytes(song), before) << "undo gives the song byte for byte";
  ASSERT_TRUE(doc->GetUndoHistory().Redo());
  EXPECT_EQ(Clips(1).size(), 2u);
  // A stop without a take adds nothing.
  Command(ID_TRANSPORT_RECORD);
  Run(200);
  Command(ID_TRANSPORT_STOP);
  // The count is still the one entry that was redone; the second recording got no notes and left
  // no step.
  EXPECT_EQ(doc->GetUndoHistory().GetSize(), 1);
  EXPECT_STREQ(take->GetName(), "Record 1");
}

TEST_F(TransportTest, EchoAndRecordingFollowTheCurrentTrack) {
  // The two tracks differ in channel, and track 2 also in key offset, so the echo's values tell
  // which track it follows.
  CTrack* lead = Track(1, 5);
  lead->m_strName = "Lead";
  Track(2, 7)->SetKeyPlus(12);
  song->m_Echo.m_nMode = CMidiEcho::ModeAuto;
  song->m_bRecOverwrite = TRUE;
  song->m_bRecAutoPunch = FALSE;
  app->m_bAllowUnArmedRecord = TRUE;  // the current track records
  // Stopped: the song is not the play song yet, the echo stays.
  doc->SetCurrentTrack(2);
  EXPECT_NE(song->m_Echo.m_nChannel, 7);
  doc->SetCurrentTrack(1);
  Command(ID_TRANSPORT_RECORD);
  ASSERT_TRUE(app->m_bRecording);
  EXPECT_TRUE(lead->m_bMute) << "the overwrite mutes what it replaces";
  doc->SetCurrentTrack(2);
  // With the transport running, the change of track reaches the echo at once: channel 7 and offset
  // 12 are both track 2's.
  EXPECT_EQ(song->m_Echo.m_nChannel, 7);
  EXPECT_EQ(song->m_Echo.m_nKeyOffset, 12);
  EXPECT_EQ(SeqGetPlugInHostValue(), 2);
  doc->SetCurrentTrack(1);
  RunToTick(120);
  Play(60, 60);
  // A track the song lacks is made with the record track's settings.
  ASSERT_EQ(song->GetTrack(3), nullptr);
  // The clock moves only inside Run, so the tick read here is exactly the one at which the switch
  // below closes one range and opens the next.
  const LONG at = song->GetNow();
  doc->SetCurrentTrack(3);
  CTrack* made = song->GetTrack(3);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->m_strName, "Lead");
  EXPECT_EQ(made->m_nChannel, 5);
  EXPECT_EQ(SeqGetRecordTrackNumber(), 3);
  // The overwrite mute moves with the recording: the track left is heard again and the new one is
  // silenced.
  EXPECT_FALSE(lead->m_bMute);
  EXPECT_TRUE(made->m_bMute);
  // A range a track: 1, 2, 1 again, then 3 from the switch on.
  const std::vector<OVERWRITERANGE>& ranges = doc->m_overwriteRanges;
  ASSERT_EQ(ranges.size(), 4u);
  EXPECT_EQ(ranges[1].nTrack, 2);
  EXPECT_EQ(ranges[2].nTrack, 1);
  EXPECT_EQ(ranges[2].nEndTick, at);
  EXPECT_EQ(ranges[3].nTrack, 3);
  EXPECT_EQ(ranges[3].nStartTick, at);
  // The range being recorded has no end yet and holds the largest LONG; a switch of track puts the
  // real tick there, as in ranges[2].
  EXPECT_EQ(ranges[3].nEndTick, 0x7FFFFFFF);
  Play(64, 60);
  Command(ID_TRANSPORT_STOP);
  EXPECT_FALSE(made->m_bMute) << "the stop unmutes the track recorded last";
  std::vector<int> keys;
  for (CStream* c : Clips(3))
    for (int i = 0; i < c->GetEventCount(); i++) keys.push_back(c->GetEventRef(i)->GetKey());
  EXPECT_NE(std::find(keys.begin(), keys.end(), 64), keys.end()) << "recorded onto the new current track";
}

TEST_F(TransportTest, TheCountInShowsInTheStatusLineAndACancelKeyThereStopsTheStart) {
  Arm(song->GetTrack(1));
  song->m_Metronome.nCountIn = 1;
  song->m_Metronome.eCountInUnits = 1;  // beats
  std::string shown;
  bool elsewhereIgnored = false;
  // Esc on the frame first (the start goes on), then Esc in the status line.
  QTimer::singleShot(50, [&] {
    // The timers must be set before the Record command, because that call does not return until
    // the count-in is over and these keys are pressed while it waits.
    QTest::keyClick(GetMainFrame()->AfxGetWidget(), Qt::Key_Escape);
    QTimer::singleShot(50, [&] {
      // 50 ms after the Esc on the frame the prompt is still up, which shows that this key was
      // ignored. The text is read now because the prompt is gone once the command returns.
      elsewhereIgnored = IsEscapePromptActive() != FALSE;
      shown = (LPCSTR)StatusBar().GetPaneText(0);
      QTest::keyClick(StatusBar().AfxGetWidget(), Qt::Key_Escape);
    });
  });
  Command(ID_TRANSPORT_RECORD);
  EXPECT_TRUE(elsewhereIgnored) << "Esc outside the status line does not cancel";
  EXPECT_EQ(shown, "Press ESCAPE to cancel... Count in 2");
  EXPECT_FALSE(app->m_bPlaying);
  EXPECT_FALSE(app->m_bRecording);
  EXPECT_FALSE(IsEscapePromptActive());
  // A cancelled start leaves neither an undo step nor an empty clip behind.
  EXPECT_EQ(doc->GetUndoHistory().GetSize(), 0);
  EXPECT_EQ(Clips(1).size(), 0u) << "no take";
}

TEST_F(TransportTest, SpaceInTheStatusLineAlsoCancelsTheCountIn) {
  Arm(song->GetTrack(1));
  song->m_Metronome.nCountIn = 1;
  song->m_Metronome.eCountInUnits = 1;
  QTimer::singleShot(30, [&] { QTest::keyClick(StatusBar().AfxGetWidget(), Qt::Key_Space); });
  Command(ID_TRANSPORT_RECORD);
  EXPECT_FALSE(app->m_bPlaying) << "Space is not Play here: the start is cancelled";
  EXPECT_FALSE(app->m_bRecording);
  EXPECT_EQ(doc->GetUndoHistory().GetSize(), 0);
}

// The staff views hear the transport start at Now and stop at Now, by a
// posted message, whether the user stops the song or it ends by itself.
TEST_F(TransportTest, TheStaffViewsHearPlaybackStartAndStop) {
  CStream* c = Clip(song->GetTrack(1));
  playtest::Add(c, playtest::Note(0, 0, 60, 90, 60));
  playtest::Add(c, playtest::Note(240, 0, 62, 90, 60));
  Command(ID_VIEW_STAFF);
  AfxPumpMessages();
  CStaffView* view = nullptr;
  for (CBaseAppView* a : CBaseAppView::LiveViews())
    if (auto* v = dynamic_cast<CStaffView*>(a)) view = v;
  ASSERT_NE(view, nullptr);
  std::vector<std::pair<WPARAM, LPARAM>> heard;
  // The handler takes the message in place of the view and notes its parameters: w is 1 for a
  // start and 0 for a stop, l is the tick.
  view->OnMessage(WM_STAFF_NOWTIME, [&](WPARAM w, LPARAM l) -> LRESULT {
    heard.push_back({w, l});
    return 0;
  });
  song->SetNow(120);
  Command(ID_TRANSPORT_PLAY);
  ASSERT_TRUE(app->m_bPlaying);
  // The message is posted, not sent, so nothing is heard until the queue is pumped. The same holds
  // after each stop below.
  AfxPumpMessages();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], std::make_pair((WPARAM)1, (LPARAM)120));
  Run(100);
  Command(ID_TRANSPORT_STOP);
  AfxPumpMessages();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1].first, 0u);
  // The stop is compared with the song's own Now, since the tick reached after 100 ms is not fixed
  // here.
  EXPECT_EQ(heard[1].second, (LPARAM)song->GetNow());
  // Played to its end, the song stops by itself.
  song->SetNow(0);
  Command(ID_TRANSPORT_PLAY);
  EXPECT_TRUE(Run(6000)) << "the song ends by itself";
  AfxPumpMessages();
  ASSERT_EQ(heard.size(), 4u);
  EXPECT_EQ(heard[2], std::make_pair((WPARAM)1, (LPARAM)0));
  EXPECT_EQ(heard[3].first, 0u);
}
