// The panel's link to the engine: input moves widgets in update mode, track
// settings and played events follow, and a widget held while the song plays
// records a take that goes into the tracks.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "CEvent.h"
#include "CStream.h"
#include "CVariable.h"
#include "WidgetTestSupport.h"

namespace {
// A host whose transport the test sets, and that writes each take it is
// given into its panel's song.
struct PlayingHost : CTestHost {
  // Both answers come straight from fields that start null, so a fresh host reports no playing and
  // no recording song until a test sets one.
  CSeq* GetPlayingSong() override { return playing; }
  CSeq* GetRecordingSong() override { return recording; }
  void SetPanelRecording(BOOL on) override { recordingFlags.push_back(on); }
  // head is a chain of takes linked by pNext. commits counts the calls and not the takes, while
  // takes and committed gain one entry for each take, in chain order. The events go into song,
  // whichever song is playing.
  void CommitRecording(void* head) override {
    ++commits;
    for (auto* t = static_cast<CPanel::RecordTake*>(head); t; t = t->pNext) {
      takes.push_back({t->nStart, t->nEnd});
      committed.push_back(CPanel::CommitRecording(t, song));
    }
  }
  CSeq* playing = nullptr;
  CSeq* recording = nullptr;
  CSeq* song = nullptr;
  std::vector<BOOL> recordingFlags, committed;
  std::vector<std::pair<LONG, LONG>> takes;
  int commits = 0;
};

// The channel counts from 0 here but from 1 in a widget's text: Cc(2, 7, 90) is what a slider with
// channel text "3" and number text "7" answers to.
CEvent Cc(int channel, int number, int value, long time = 0) {
  CEvent e;
  e.InitChannel(CEvent::Control, number, value);
  e.SetChannel(channel);
  e.SetTime((DWORD)time);
  return e;
}

// Fixture with a panel over a song whose first track has a clip. recHost starts with nothing
// playing, so a test that records must set recHost.playing before it calls Move.
struct Link : WidgetTest {
  void SetUp() override {
    WidgetTest::SetUp();
    // The panel of the fixture goes: this one talks to a host that plays.
    panel.reset();
    recHost.song = song.seq;
    panel = std::make_unique<CPanel>(&recHost, song.seq);
    panel->GetRoot()->MoveTo(0, 0, 400, 300);
    track = song.seq->GetTrack(0);
    track->m_nChannel = 2;
    // The clip goes on track 0 alone. A take can be written only to a track that has one, and the
    // test of a failing commit relies on track 1 having none.
    clip = CStream::Create(track, 8, TRUE);
  }
  // A slider on track 1 whose primary action sends the controller on the
  // channel text with the slider's own alias as value.
  CWidget* Slider(const char* channel, const char* number) {
    CWidget* w = Make(kKindSlider);
    // Each slider gets an alias of its own, V1, V2 and so on. Widgets that share an alias move
    // together, which would blur which slider an event has matched.
    w->SetAlias(("V" + std::to_string(++aliases)).c_str());
    // SetAction returns 0 when it takes the texts. This is an EXPECT because a gtest ASSERT cannot
    // stand in a function that returns a value.
    EXPECT_EQ(w->GetPrimaryAction().SetAction(CAction::kController, channel, number, w->GetAlias(), 0, 0), 0);
    return w;
  }
  void Put(long time, int channel, int number, int value) {
    CEvent e = Cc(channel, number, value, time);
    // A failed ASSERT leaves only this helper and the calling test runs on, so later mismatches in
    // the clip may stem from a failure reported here.
    ASSERT_TRUE(clip->InsertEvent(clip->FindFirstAfter(time), e));
  }
  // (time, channel, number, value) of every controller of the clip, in order.
  std::vector<std::tuple<long, int, int, int>> Events() const {
    std::vector<std::tuple<long, int, int, int>> out;
    for (int i = 0; i < clip->GetEventCount(); ++i) {
      LONG at = 0;
      const CEvent* e = clip->GetEventRef(i, &at);
      // Events of other types are passed over. The time is the one GetEventRef hands back through
      // at, not one read from the event.
      if (e->GetType() == CEvent::Control) out.push_back({at, e->GetChannel(), e->GetCtrlNum(), e->GetCtrlValue()});
    }
    return out;
  }
  // Holds the widget from..to while the song plays, moving it to each value
  // at its time.
  void Move(CWidget* w, long from, long to, std::vector<std::pair<long, int>> moves) {
    // The take's start is read from the song's current time, so the time is set before
    // BeginRecording. With from 960 and to 1920 the committed take is (960, 1920).
    song.seq->SetNow(from);
    ASSERT_TRUE(panel->BeginRecording(w));
    for (auto [at, v] : moves) {
      // Each move is stamped with the song's time as well: with the time at 1100, a move to 40
      // becomes a controller event at 1100 with value 40.
      song.seq->SetNow(at);
      w->SetValue(v, TRUE, w, 0);
    }
    // The end time must be set before EndRecording, or the take would end at the last move and
    // spare older events between there and the intended end.
    song.seq->SetNow(to);
    ASSERT_TRUE(panel->EndRecording());
  }
  PlayingHost recHost;
  CTrack* track = nullptr;
  CStream* clip = nullptr;
  int aliases = 0;
};
}  // namespace

TEST_F(Link, InputMovesEveryMatchingWidgetOnlyInUpdateMode) {
  CWidget* a = Slider("3", "7");
  CWidget* b = Slider("3", "7");
  CWidget* other = Slider("3", "10");
  CWidget* anyChannel = Slider("Ch", "7");
  struct Case {
    BOOL update;
    CEvent e;
    int a, b, other, any;
  } cases[] = {
      {FALSE, Cc(2, 7, 90), 1, 1, 1, 1},
      {TRUE, Cc(2, 7, 90), 90, 90, 1, 90},
      {TRUE, Cc(5, 7, 44), 1, 1, 1, 44},  // another channel: only the wildcard
      {TRUE, Cc(2, 10, 12), 1, 1, 12, 1},
  };
  for (const Case& c : cases) {
    // Every slider goes back to 1 before each case, so a 1 in the table means the event did not
    // reach that slider.
    for (CWidget* w : {a, b, other, anyChannel}) w->SetValue(1);
    panel->SetModes(TRUE, c.update);
    panel->OnMidiEvent(c.e);
    EXPECT_EQ(a->GetValue(), c.a) << c.e.GetCtrlNum() << " update " << c.update;
    EXPECT_EQ(b->GetValue(), c.b);
    EXPECT_EQ(other->GetValue(), c.other);
    EXPECT_EQ(anyChannel->GetValue(), c.any);
  }
}

TEST_F(Link, ASysxMessageSetsTheVariableBytesOfEveryMatchingPattern) {
  CWidget* a = Make(kKindSlider);
  a->SetAlias("Level");
  CWidget* b = Make(kKindSlider);
  b->SetAlias("Level");
  CWidget* w = Make(kKindSlider);
  w->SetAlias("Sx");
  // The fourth byte of the pattern is the variable Level, so a matching message delivers its own
  // fourth byte, 0x33, to both widgets with that alias. The widget w only carries the pattern.
  ASSERT_EQ(w->GetPrimaryAction().SetAction(CAction::kSysxData, "", "$F0 $43 $10 Level $F7", "", 0, 0), 0);
  const BYTE message[] = {0xF0, 0x43, 0x10, 0x33, 0xF7};
  // The second byte differs from the pattern's $43, so the whole message is ignored and its 0x22
  // must not show up in Level.
  const BYTE wrong[] = {0xF0, 0x44, 0x10, 0x22, 0xF7};
  panel->SetModes(TRUE, FALSE);
  panel->OnSysxMessage(message, 5);
  EXPECT_EQ(a->GetValue(), 0);
  panel->SetModes(TRUE, TRUE);
  panel->OnSysxMessage(wrong, 5);
  EXPECT_EQ(a->GetValue(), 0);
  panel->OnSysxMessage(message, 5);
  EXPECT_EQ(a->GetValue(), 0x33);
  EXPECT_EQ(b->GetValue(), 0x33);
}

TEST_F(Link, TrackSettingsReachTrackParameterWidgetsOfThatTrack) {
  CWidget* mute = Make(kKindButton, 0, 1);
  mute->SetAlias("M1");
  ASSERT_EQ(mute->GetPrimaryAction().SetAction(CAction::kTrackParam, "", "", "M1", 0, CAction::kMute), 0);
  CWidget* other = Make(kKindButton, 0, 1);
  // Track text counts from 1, so "2" means the track at index 1, the one muted below through
  // GetTrack(1).
  other->SetTrack("2");
  other->SetAlias("M2");
  ASSERT_EQ(other->GetPrimaryAction().SetAction(CAction::kTrackParam, "", "", "M2", 0, CAction::kMute), 0);
  track->m_bMute = TRUE;
  song.seq->GetTrack(1)->m_bMute = TRUE;
  panel->SetModes(TRUE, FALSE);
  // Passing -1 refreshes the widgets of all tracks, an index those of one track. Both tracks are
  // already muted here, so the zeros that follow come from update mode being off and then from the
  // index 0.
  panel->RefreshFromTracks(-1);
  EXPECT_EQ(mute->GetValue(), 0);
  panel->SetModes(TRUE, TRUE);
  panel->RefreshFromTracks(0);
  EXPECT_EQ(mute->GetValue(), 1);
  EXPECT_EQ(other->GetValue(), 0);
  panel->RefreshFromTracks(-1);
  EXPECT_EQ(other->GetValue(), 1);
}

// A panel body read in update mode brings its track-parameter widgets to
// their tracks' settings at once; one without such widgets changes nothing.
TEST_F(Link, ABodyReadTakesTheTrackSettingsOfItsTrackParameterWidgets) {
  CWidget* mute = Make(kKindButton, 0, 1);
  mute->SetAlias("M1");
  ASSERT_EQ(mute->GetPrimaryAction().SetAction(CAction::kTrackParam, "", "", "M1", 0, CAction::kMute), 0);
  panel->SetModes(TRUE, TRUE);
  CPanelMemFile out;
  ASSERT_TRUE(panel->Save(&out));
  // The saved bytes are copied into a string because the same body is read twice, each time by a
  // new panel.
  std::string body((const char*)out.GetBufferPtr(), (size_t)out.GetLength());
  // Both settings are tried on the same body, so a value of 1 and then 0 can only have come from
  // the track.
  for (BOOL muted : {TRUE, FALSE}) {
    track->m_bMute = muted;
    CPanel again(&recHost, song.seq);
    CPanelMemFile in((BYTE*)body.data(), (UINT)body.size());
    ASSERT_TRUE(again.Load(&in, kPanelViewChunk, (DWORD)body.size(), 0));
    // The bytes belong to body, and the file is merely attached to them. It lets go of them once
    // the panel has been read.
    in.Detach();
    ASSERT_EQ(again.GetRoot()->GetChildren().size(), 1u);
    EXPECT_EQ(again.GetRoot()->GetChildren()[0]->GetValue(), muted ? 1 : 0) << muted;
  }
}

TEST_F(Link, InputAndRefreshesRunNoProgramOnlyTheUsersMoveDoes) {
  CWidget* in = Slider("3", "20");
  CWidget* ksl = Make(kKindSlider);
  // The program widget shares the input slider's alias, so it moves whenever the slider does. That
  // is how 70 reaches it without an action that matches the event.
  ksl->SetAlias(in->GetAlias());
  ASSERT_EQ(ksl->GetPrimaryAction().SetAction(CAction::kKsl, "", "(Beep)", "", 0, 0), 0);
  // The script list checked below must be empty because of how the values changed, not because
  // this panel may run no programs. The last step, which does run one, confirms it.
  ASSERT_TRUE(panel->IsTrusted());
  panel->OnMidiEvent(Cc(2, 20, 70));
  EXPECT_EQ(ksl->GetValue(), 70);
  Put(100, 2, 20, 33);
  panel->RefreshFromPlayback(200, TRUE, -1);
  EXPECT_EQ(in->GetValue(), 33);
  panel->RefreshFromTracks(-1);
  EXPECT_TRUE(recHost.scripts.empty());
  ksl->SetValue(80, TRUE, ksl, 0);
  EXPECT_EQ(recHost.scripts.size(), 1u);
}

TEST_F(Link, TrackStreamsChangeWithNewEventsAndAllChangeAfterALocate) {
  Put(100, 2, 7, 10);
  Put(300, 2, 7, 30);
  panel->RebuildTrackStreams();
  // There is one stream for each track of the song, with or without a clip, and an index past the
  // end, such as 7, yields FALSE.
  EXPECT_EQ(panel->GetTrackStreamCount(), 3);
  int pos = 0;
  EXPECT_FALSE(panel->GetTrackStream(7, nullptr, &pos));
  struct Case {
    long t;
    BOOL reset;
    int track0, track1;  // -1: unchanged
  } cases[] = {{50, TRUE, 0, 0}, {80, FALSE, -1, -1}, {150, FALSE, 1, -1}, {200, FALSE, -1, -1},
               {400, FALSE, 2, -1}, {400, TRUE, 2, 0}};
  // The position is the number of events passed so far, or -1 when it is the same as at the last
  // update. At 150 the event at 100 has passed, giving 1; at 200 nothing is new, giving -1. A
  // reset reports the position even when it has not moved, as the last case shows with 2 and 0.
  for (const Case& c : cases) {
    panel->UpdateTrackStreams(c.t, c.reset);
    ASSERT_TRUE(panel->GetTrackStream(0, nullptr, &pos));
    EXPECT_EQ(pos, c.track0) << c.t;
    ASSERT_TRUE(panel->GetTrackStream(1, nullptr, &pos));
    EXPECT_EQ(pos, c.track1) << c.t;
  }
  // A track removed since the rebuild: the streams are made again.
  CTrack::Delete(song.seq->GetTrack(2));
  // Although reset is FALSE, track 1 reports 0 and not -1, since streams that have just been made
  // again count as changed.
  panel->UpdateTrackStreams(400, FALSE);
  EXPECT_EQ(panel->GetTrackStreamCount(), 2);
  ASSERT_TRUE(panel->GetTrackStream(1, nullptr, &pos));
  EXPECT_EQ(pos, 0);
}

TEST_F(Link, APlaybackRefreshFollowsTheEventsSinceTheLastOne) {
  CWidget* vol = Slider("3", "7");
  Put(100, 2, 7, 10);
  Put(300, 2, 7, 30);
  vol->SetValue(5);
  struct Case {
    long t;
    BOOL reset;
    int value;
  } cases[] = {{50, FALSE, 5}, {150, FALSE, 10}, {350, FALSE, 30}, {120, FALSE, 10}, {500, FALSE, 30}};
  // At 50 no event has passed, so the 5 stays. Going back from 350 to 120 needs no reset: the
  // position falls from 2 to 1, which counts as a change, and the slider takes the 10 from time
  // 100.
  for (const Case& c : cases) {
    panel->RefreshFromPlayback(c.t, c.reset, -1);
    EXPECT_EQ(vol->GetValue(), c.value) << c.t;
    EXPECT_EQ(panel->GetLastRefreshTime(), c.t);
  }
  // Moved by hand, the widget stays until its track has something new.
  vol->SetValue(99);
  panel->RefreshFromPlayback(600, FALSE, -1);
  EXPECT_EQ(vol->GetValue(), 99);
  panel->SetModes(TRUE, FALSE);
  // Even a reset, which would otherwise bring the slider to 10, leaves it alone while update mode
  // is off.
  panel->RefreshFromPlayback(120, TRUE, -1);
  EXPECT_EQ(vol->GetValue(), 99);
}

TEST_F(Link, ATakeOpensOnlyWhileTheSongPlaysAndNothingRecords) {
  CWidget* w = Slider("3", "7");
  struct Case {
    CSeq* playing;
    CSeq* recording;
    BOOL recordMode;
    BOOL opens;
  } cases[] = {{nullptr, nullptr, TRUE, FALSE},
               {song.seq, song.seq, TRUE, FALSE},
               {song.seq, nullptr, FALSE, FALSE},
               {song.seq, nullptr, TRUE, TRUE}};
  // The first three cases each break one condition: no playing song, a song already recording,
  // record mode off. A refused begin leaves nothing open, so EndRecording returns FALSE too.
  for (const Case& c : cases) {
    recHost.playing = c.playing;
    recHost.recording = c.recording;
    panel->SetModes(c.recordMode, TRUE);
    EXPECT_EQ(panel->BeginRecording(w), c.opens);
    EXPECT_EQ(CPanel::IsRecordingActive(), c.opens);
    // One move at a time.
    if (c.opens) {
      EXPECT_FALSE(panel->BeginRecording(w));
    }
    EXPECT_EQ(panel->EndRecording(), c.opens);
  }
  // The host hears TRUE and FALSE once each, from the single take that opened. Refused attempts,
  // the second begin on an open take among them, tell it nothing.
  EXPECT_EQ(recHost.recordingFlags, (std::vector<BOOL>{TRUE, FALSE}));
  // Ended takes wait in a list shared by all panels until this call hands them to their hosts. A
  // take without a single move is handed over as well.
  CPanel::EndAllRecordings();
  EXPECT_EQ(recHost.commits, 1);
  EXPECT_EQ(CPanel::GetTakes(), nullptr);
}

TEST_F(Link, ACommitReplacesTheActionsControllerOfItsChannelInTheSpan) {
  // The constant channel and the wildcard one (sent on the alias's
  // channel) remove only the channel they sent on.
  for (const char* channel : {"3", "Ch"}) {
    SCOPED_TRACE(channel);
    // Both passes use the same clip, so it is emptied first.
    clip->RemoveAllEvents();
    CWidget* w = Slider(channel, "7");
    // The wildcard slider sends on the channel its variable Ch holds, where 3 stands for channel
    // index 2. The lookup may find no such alias in the pass with the constant channel.
    if (CVariable* ch = panel->FindAlias("Ch")) ch->SetValue(3, FALSE, nullptr, 0);
    Put(900, 2, 7, 1);
    Put(960, 2, 7, 2);
    Put(1000, 2, 10, 3);
    Put(1200, 4, 7, 4);
    Put(1500, 2, 7, 5);
    Put(1920, 2, 7, 6);
    Put(2000, 2, 7, 7);
    recHost.playing = song.seq;
    Move(w, 960, 1920, {{1100, 40}, {1300, 50}});
    CPanel::EndAllRecordings();
    ASSERT_EQ(recHost.committed.back(), TRUE);
    EXPECT_EQ(recHost.takes.back(), (std::pair<LONG, LONG>(960, 1920)));
    using E = std::tuple<long, int, int, int>;
    // Both ends of the span belong to it: the old events at 960 and 1920 go, as does the one at
    // 1500, while 900 and 2000 stay. Number 10 at 1000 and channel 4 at 1200 lie inside but do not
    // match the action.
    EXPECT_EQ(Events(), (std::vector<E>{E(900, 2, 7, 1), E(1000, 2, 10, 3), E(1100, 2, 7, 40), E(1200, 4, 7, 4),
                                        E(1300, 2, 7, 50), E(2000, 2, 7, 7)}));
    delete w;
  }
}

TEST_F(Link, EventsOfOneTickKeepTheirOrderAndEachTakeGoesToItsOwnPanel) {
  CWidget* w = Slider("3", "7");
  Put(480, 2, 10, 9);
  recHost.playing = song.seq;
  // A span of a single tick is still a take. Its three moves go in ahead of the number 10 event
  // already at 480.
  Move(w, 480, 480, {{480, 10}, {480, 20}, {480, 30}});
  // A second song with its own panel, moved in the same playback.
  TestSong other{{{0, 0}}};
  PlayingHost otherHost;
  otherHost.playing = song.seq;
  otherHost.song = other.seq;
  CStream* otherClip = CStream::Create(other.seq->GetTrack(0), 8, TRUE);
  // Declared after its host and song, so it is destroyed before both.
  CPanel second(&otherHost, other.seq);
  CWidget* x = CWidgetCtlFactory::CreateControl(kKindSlider, &second, second.GetRoot());
  x->SetTrack("1");
  x->SetAlias("X");
  ASSERT_EQ(x->GetPrimaryAction().SetAction(CAction::kController, "1", "11", "X", 0, 0), 0);
  // The second panel stamps its take with its own song's time, so the event lands at 700 although
  // the song that plays stands at 480.
  other.seq->SetNow(700);
  ASSERT_TRUE(second.BeginRecording(x));
  x->SetValue(64, TRUE, x, 0);
  ASSERT_TRUE(second.EndRecording());
  CPanel::EndAllRecordings();
  EXPECT_EQ(recHost.commits, 1);
  EXPECT_EQ(otherHost.commits, 1);
  using E = std::tuple<long, int, int, int>;
  EXPECT_EQ(Events(), (std::vector<E>{E(480, 2, 7, 10), E(480, 2, 7, 20), E(480, 2, 7, 30), E(480, 2, 10, 9)}));
  ASSERT_EQ(otherClip->GetEventCount(), 1);
  LONG at = 0;
  const CEvent* e = otherClip->GetEventRef(0, &at);
  EXPECT_EQ(at, 700);
  EXPECT_EQ(e->GetCtrlNum(), 11);
  EXPECT_EQ(e->GetCtrlValue(), 64);
}

TEST_F(Link, ATakeOnATrackWithoutClipsFailsAndAPanelThatGoesDropsItsTakes) {
  CWidget* w = Slider("3", "7");
  w->SetTrack("2");  // track 1 (index 1) has no clip
  recHost.playing = song.seq;
  // Recording itself succeeds on such a track. The missing clip shows only at the commit, which
  // returns FALSE.
  Move(w, 100, 200, {{150, 60}});
  CPanel::EndAllRecordings();
  EXPECT_EQ(recHost.committed, (std::vector<BOOL>{FALSE}));
  // Takes waiting when their panel goes are never committed.
  Move(w, 100, 200, {{150, 61}});
  Move(w, 300, 400, {{350, 62}});
  panel.reset();
  EXPECT_EQ(CPanel::GetTakes(), nullptr);
  CPanel::EndAllRecordings();
  // The count still stands at 1 from the failed commit above, so neither of the two dropped takes
  // reached the host.
  EXPECT_EQ(recHost.commits, 1);
}
