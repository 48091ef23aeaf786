// What a recording becomes when the transport stops: loop passes, overwrite,
// takes split by channel, auto punch.
#include "CAudEvent.h"
#include "DocTestSupport.h"
#include "RecordingTake.h"
#include "SeqRecord.h"
#include "TransportTestSupport.h"

using transporttest::TransportTest;

namespace {
// Collects the note keys in clip order and passes over other events. A null clip gives an empty
// list, so a missing clip shows up as a failed comparison and not as a crash.
std::vector<int> Keys(CStream* c) {
  std::vector<int> out;
  for (int i = 0; c && i < c->GetEventCount(); i++)
    if (c->GetEventRef(i)->GetType() == CEvent::Note) out.push_back(c->GetEventRef(i)->GetKey());
  return out;
}
// Lists the numbers of the tracks that exist, gaps included, so a test sees at once which tracks
// were added or moved.
std::vector<int> TrackNumbers(CSeq* s) {
  std::vector<int> out;
  for (int i = 0; i < s->m_Tracks.GetCount(); i++) out.push_back(s->m_Tracks.GetKeyAt(i));
  return out;
}
}  // namespace

class LoopRecordTest : public TransportTest {
 protected:
  // Three passes of a loop of 0..480 with one note in each, keys 60, 62, 64.
  void SetUp() override {
    TransportTest::SetUp();
    SeqAutoShuttle loop = song->m_Shuttle;
    loop.bLoop = loop.bStopAtEnd = TRUE;
    loop.nStart = 0;
    loop.nEnd = 480;
    SetLoopSettings(song, loop);
  }
  // Records one note per pass at tick 100 and stops during the third pass, after its note. The
  // keys 60, 62 and 64 tell a test later which pass a note came from.
  void RecordThreePasses(int track) {
    doc->SetCurrentTrack(track);
    Command(ID_TRANSPORT_RECORD);
    ASSERT_TRUE(app->m_bRecording);
    for (int pass = 0; pass < 3; pass++) {
      RunToTick(100);
      Play(60 + 2 * pass, 60);
      if (pass == 2) break;
      // On to the loop's end and round.
      for (int i = 0; i < 5000 && song->GetNow() >= 100; i++) Run(1);
    }
    Command(ID_TRANSPORT_STOP);
  }
};

// The first pass stays on track 4 and the other two need new tracks right after it, so the later
// tracks move up by two: 5 becomes 7 and 7 becomes 9. Track 1 lies before and keeps its number.
// Inserting, moving and recording make one undo step.
TEST_F(LoopRecordTest, PassesIntoSeparateTracksMakeRoomAfterTheTrackAsOneStep) {
  CTrack* four = Track(4, 3);
  four->SetName("Lead");
  Arm(four);
  Track(5, 4)->SetName("Five");
  Track(7, 5)->SetName("Seven");
  song->m_eLoopRecord = 1;
  const std::string before = doctest::SongBytes(song);
  RecordThreePasses(4);
  EXPECT_EQ(UndoNames(), (std::vector<std::string>{"Recording"}));
  EXPECT_EQ(TrackNumbers(song), (std::vector<int>{1, 4, 5, 6, 7, 9}));
  EXPECT_EQ(song->GetTrack(7)->m_strName, "Five");
  EXPECT_EQ(song->GetTrack(9)->m_strName, "Seven");
  for (int n : {5, 6}) {
    EXPECT_EQ(song->GetTrack(n)->m_strName, "Lead") << "copies track 4";
    EXPECT_EQ(song->GetTrack(n)->m_nChannel, 3);
  }
  // Only the track with the last pass stays audible and armed. The earlier passes are muted, so
  // that the takes don't sound on top of each other and the next recording goes on from the
  // newest.
  EXPECT_TRUE(song->GetTrack(4)->m_bMute);
  EXPECT_FALSE(song->GetTrack(4)->m_bArmed);
  EXPECT_TRUE(song->GetTrack(5)->m_bMute);
  EXPECT_FALSE(song->GetTrack(5)->m_bArmed);
  EXPECT_FALSE(song->GetTrack(6)->m_bMute);
  EXPECT_TRUE(song->GetTrack(6)->m_bArmed);
  ASSERT_EQ(Clips(4).size(), 1u);
  ASSERT_EQ(Clips(5).size(), 1u);
  ASSERT_EQ(Clips(6).size(), 1u);
  EXPECT_EQ(Keys(Clips(4)[0]), (std::vector<int>{60}));
  EXPECT_EQ(Keys(Clips(5)[0]), (std::vector<int>{62}));
  EXPECT_EQ(Keys(Clips(6)[0]), (std::vector<int>{64}));
  EXPECT_STREQ(Clips(6)[0]->GetName(), "Record 1, Take 3");
  ASSERT_TRUE(doc->GetUndoHistory().Undo());
  EXPECT_EQ(TrackNumbers(song), (std::vector<int>{1, 4, 5, 7}));
  // Playing has moved the song's position, so it is set back to 0 before the bytes are compared
  // with those taken at the start.
  song->SetNow(0);
  EXPECT_EQ(doctest::SongBytes(song), before);
}

// With overwrite on and all passes going to one track, each pass replaces the one before it, so of
// 60, 62 and 64 only 64 is left.
TEST_F(LoopRecordTest, OverwriteIntoASingleTrackKeepsOnlyTheLastPass) {
  Arm(song->GetTrack(1));
  song->m_bRecOverwrite = TRUE;
  RecordThreePasses(1);
  ASSERT_EQ(Clips(1).size(), 1u);
  EXPECT_EQ(Keys(Clips(1)[0]), (std::vector<int>{64}));
  EXPECT_FALSE(song->GetTrack(1)->m_bMute) << "unmuted at the end";
}

TEST_F(LoopRecordTest, ThePassesAreTakesAndRejectLoopTakeDropsTheLast) {
  Arm(song->GetTrack(1));
  Command(ID_TRANSPORT_REJECT_TAKE);  // none yet: a beep only
  Command(ID_TRANSPORT_RECORD);
  RunToTick(100);
  Play(60, 60);
  for (int i = 0; i < 5000 && song->GetNow() >= 100; i++) Run(1);
  RunToTick(100);
  Play(62, 60);
  for (int i = 0; i < 5000 && song->GetNow() >= 100; i++) Run(1);
  // Runs a little into a third pass without playing anything. The take count stays at 2, so an
  // empty pass adds no take.
  Run(20);
  EXPECT_EQ(SeqGetTakeIndex(), 2) << "one take a pass with input";
  // Rejecting while recording goes on drops the newest take, the one with 62, and lowers the index
  // from 2 to 1. The recording itself isn't stopped.
  Command(ID_TRANSPORT_REJECT_TAKE);
  EXPECT_EQ(SeqGetTakeIndex(), 1);
  EXPECT_EQ(std::string((LPCSTR)StatusBar().GetPaneText(0)), "Zapped loop record take");
  Command(ID_TRANSPORT_STOP);
  std::vector<int> keys;
  // The keys are gathered over all clips of the track, so the check doesn't depend on how the
  // takes are spread over clips.
  for (CStream* c : Clips(1))
    for (int k : Keys(c)) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<int>{60}));
}

// Bit n of the mask stands for channel n counted from 0, and 0x80000000 accepts any channel. The
// note on channel 0 suits both tracks and is copied to each; the one on channel 5 goes to track 2
// alone. Both clips belong to one undo step.
TEST_F(TransportTest, ATakeSplitsByChannelOntoTheArmedTracksByTheirMasks) {
  Arm(song->GetTrack(1), 1u << 0);  // channel 1 only
  Arm(Track(2, 1), 0x80000000);      // any channel
  Command(ID_TRANSPORT_RECORD);
  RunToTick(100);
  Play(60, 30, 0);
  Play(70, 30, 5);
  Command(ID_TRANSPORT_STOP);
  ASSERT_EQ(Clips(1).size(), 1u);
  ASSERT_EQ(Clips(2).size(), 1u);
  EXPECT_EQ(Keys(Clips(1)[0]), (std::vector<int>{60}));
  EXPECT_EQ(Keys(Clips(2)[0]), (std::vector<int>{60, 70}));
  EXPECT_EQ(UndoNames(), (std::vector<std::string>{"Recording"}));
  ASSERT_TRUE(doc->GetUndoHistory().Undo());
  EXPECT_EQ(Clips(1).size() + Clips(2).size(), 0u);
}

TEST_F(TransportTest, AnOverwriteFromBarFiveToNineWipesExactlyThatRange) {
  CTrack* t = song->GetTrack(1);
  Arm(t);
  song->m_bRecOverwrite = TRUE;
  CStream* old = Clip(t);
  // One note a bar, bars 1 to 12 (480 ticks a bar).
  for (int bar = 0; bar < 12; bar++) playtest::Add(old, playtest::Note(bar * 480, 0, 40 + bar, 90, 60));
  // Recording starts at tick 1920, where bar 5 begins, and stops at 4280, 40 ticks before bar 10.
  // The five notes from 1920 to 3840, keys 44 to 48, are wiped, while key 49 at 4320 is just
  // outside the range.
  song->SetNow(4 * 480);
  Command(ID_TRANSPORT_RECORD);
  ASSERT_TRUE(app->m_bRecording);
  EXPECT_TRUE(t->m_bMute) << "the old material is silent while recording";
  RunToTick(4 * 480 + 100);
  Play(80, 30);
  RunToTick(9 * 480 - 40);
  Command(ID_TRANSPORT_STOP);
  EXPECT_FALSE(t->m_bMute);
  EXPECT_EQ(UndoNames(), (std::vector<std::string>{"Recording"}));
  std::vector<int> oldKeys = Keys(old);
  // The new note 80 isn't in this list, so the recording went into a clip of its own and the old
  // clip was only cleared.
  EXPECT_EQ(oldKeys, (std::vector<int>{40, 41, 42, 43, 49, 50, 51})) << "bars 5 to 9 are gone";
  ASSERT_TRUE(doc->GetUndoHistory().Undo());
  EXPECT_EQ(Keys(old).size(), 12u);
}

// The range is given twice, in ticks for notes and in samples for audio, and the two must describe
// the same stretch of time. An audio event that starts before the range and ends after it can't
// simply be removed, so it is split in two around the gap.
TEST(WipeClipRange, ASpanningAudioEventBecomesHeadAndTail) {
  CSeq* s = CSeq::Create();
  CTrack* t = CTrack::Create(s, 0);
  CStream* c = CStream::Create(t, 4, TRUE);
  CAudEvent* a = CAudEvent::Create();
  ASSERT_TRUE(a->InsertSilence(0, 200000));
  CEvent e;
  e.InitWave(a);
  e.SetTime(0);
  c->AddEvent(e);
  playtest::Add(c, playtest::Note(200, 0, 60, 90, 10));
  LONG s0 = SeqTicksToSamples(s, 120), s1 = SeqTicksToSamples(s, 480);
  // The audio has to reach beyond the end of the range, or there would be no tail to check.
  ASSERT_LT(s1, 200000);
  EXPECT_TRUE(WipeClipRange(c, 120, 479, s0, s1));
  ASSERT_EQ(c->GetEventCount(), 2) << "the note inside the range goes, the audio keeps head and tail";
  const CEvent* head = c->GetEventRef(0);
  const CEvent* tail = c->GetEventRef(1);
  ASSERT_EQ(head->GetType(), CEvent::Audio);
  ASSERT_EQ(tail->GetType(), CEvent::Audio);
  EXPECT_EQ(c->GetEventTime(0), 0);
  // The head keeps the samples before s0 and the tail those from s1 on, so together they are
  // shorter than the 200000 samples by the length of the gap.
  EXPECT_EQ(head->GetAudEvent()->GetDuration(), s0);
  EXPECT_EQ(c->GetEventTime(1), 479);
  EXPECT_EQ(tail->GetAudEvent()->GetDuration(), 200000 - s1);
  CSeq::Destroy(s);
}

class AutoPunchTest : public TransportTest {
 protected:
  // Two armed tracks, each taking only its own channel, have a note at the start of each of eight
  // bars. The punch range 960 to 1919 covers bars 3 and 4, keys 42 and 43; the note at 1920 lies
  // one tick after it and must survive.
  void SetUp() override {
    TransportTest::SetUp();
    for (int n : {1, 2}) {
      CTrack* t = Track(n, n - 1);
      Arm(t, 1u << (n - 1));
      CStream* c = Clip(t);
      for (int bar = 0; bar < 8; bar++) playtest::Add(c, playtest::Note(bar * 480, n - 1, 40 + bar, 90, 60));
    }
    song->m_bRecAutoPunch = TRUE;
    song->m_nPunchIn = 960;
    song->m_nPunchOut = 1919;
    before = doctest::SongBytes(song);
  }
  void TearDown() override {
    // The forced failure is a setting outside the fixture, so it is switched off here even if a
    // test ended early; otherwise it would break later auto punch tests.
    SetAutoPunchFailureForTest(-1);
    TransportTest::TearDown();
  }
  std::string before;
};

// The range is emptied when Record is pressed and not when recording ends, so the undo step exists
// while the song is still playing. It covers both tracks, and one Undo brings back both.
TEST_F(AutoPunchTest, OneStepClearsThePunchRangeOfTheArmedTracksBeforePlaying) {
  Command(ID_TRANSPORT_RECORD);
  ASSERT_TRUE(app->m_bPlaying);
  EXPECT_EQ(UndoNames(), (std::vector<std::string>{"Auto Punch"}));
  for (int n : {1, 2}) EXPECT_EQ(Keys(Clips(n)[0]), (std::vector<int>{40, 41, 44, 45, 46, 47})) << "track " << n;
  // Record while playing in this mode stops; a second Record while only
  // playing beeps.
  Command(ID_TRANSPORT_RECORD);
  EXPECT_FALSE(app->m_bPlaying);
  Command(ID_TRANSPORT_PLAY);
  ASSERT_TRUE(app->m_bPlaying);
  Command(ID_TRANSPORT_RECORD);
  EXPECT_TRUE(app->m_bPlaying);
  EXPECT_FALSE(app->m_bRecording) << "only a beep";
  Command(ID_TRANSPORT_STOP);
  ASSERT_TRUE(doc->GetUndoHistory().Undo());
  song->SetNow(0);
  EXPECT_EQ(doctest::SongBytes(song), before);
}

TEST_F(AutoPunchTest, ACancelledStartUndoesTheStep) {
  song->m_Metronome.nCountIn = 1;
  song->m_Metronome.eCountInUnits = 1;
  // The metronome settings changed after SetUp took its bytes, so the reference is taken again;
  // the comparison at the end is then about the clips alone.
  before = doctest::SongBytes(song);
  // The key press is queued before the command because the command waits in the count-in and
  // returns only when that is over. Return pressed during the count-in cancels the start.
  QTimer::singleShot(30, [&] { QTest::keyClick(StatusBar().AfxGetWidget(), Qt::Key_Return); });
  Command(ID_TRANSPORT_RECORD);
  EXPECT_FALSE(app->m_bPlaying);
  EXPECT_FALSE(doc->GetUndoHistory().CanUndo());
  song->SetNow(0);
  EXPECT_EQ(doctest::SongBytes(song), before) << "the cleared range is back";
}

// The index counts from 0, so track 1 has already been cleared when the step fails on track 2. All
// or nothing holds: track 1 gets its notes back, no undo step is left and the transport doesn't
// start.
TEST_F(AutoPunchTest, AStepThatCannotBeFinishedGivesBackTheTracksAlreadyCleared) {
  SetAutoPunchFailureForTest(1);  // the second track's snapshot fails
  Command(ID_TRANSPORT_RECORD);
  EXPECT_FALSE(app->m_bPlaying);
  EXPECT_FALSE(app->m_bRecording);
  EXPECT_EQ(doc->GetUndoHistory().GetSize(), 0);
  for (int n : {1, 2}) EXPECT_EQ(Keys(Clips(n)[0]).size(), 8u) << "track " << n;
  song->SetNow(0);
  EXPECT_EQ(doctest::SongBytes(song), before);
}

// The second and third pass would need tracks 255 and 256, and 256 is beyond the limit. The split
// is then dropped as a whole: track 255 isn't made either, and all three takes stay on track 254.
TEST_F(LoopRecordTest, PassesNeverNumberATrackAbove255TheirTakesStayOnTheirTrack) {
  Arm(Track(254, 0));
  song->m_eLoopRecord = 1;
  RecordThreePasses(254);
  EXPECT_EQ(song->GetTrack(255), nullptr);
  std::vector<int> keys;
  for (CStream* c : Clips(254))
    for (int k : Keys(c)) keys.push_back(k);
  // Sorted because the test is about no pass being lost, not about the order of the clips.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<int>{60, 62, 64}));
  EXPECT_EQ(UndoNames(), (std::vector<std::string>{"Recording"}));
}
