#include <gtest/gtest.h>

#include <vector>

#include "CAudEvent.h"
#include "CMarkerList.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "CTrackTuning.h"
#include "StandInSongEngine.h"

namespace {

// No channel is set, so a test that needs a certain one must set it afterwards. The default length
// of 120 ticks is one quarter note at the default timebase.
CEvent NoteAt(LONG t, int key = 60, WORD dur = 120) {
  CEvent e;
  e.Init(CEvent::Note, (DWORD)t);
  e.SetKey(key);
  e.SetNoteDuration(dur);
  return e;
}

CStream* ClipWith(CTrack* t, std::vector<LONG> times, WORD dur = 120) {
  CStream* c = CStream::Create(t, 1, TRUE);
  // InsertEvent takes an index rather than a time, so the place is looked up before each insert.
  for (LONG x : times) c->InsertEvent(c->FindFirstAfter(x), NoteAt(x, 60, dur));
  return c;
}

// The engine is closed (none installed) unless a test installs a stand-in.
struct Song : ::testing::Test {
  CSeq* song = nullptr;
  void SetUp() override {
    song = CSeq::Create();
    ASSERT_NE(song, nullptr);
  }
  void TearDown() override { CSeq::Destroy(song); }
};

}  // namespace

TEST_F(Song, NewSongHasTheDefaults) {
  EXPECT_EQ(song->m_nTimebase, 120);
  // 24 MIDI clocks make a quarter note, hence 120 / 24 = 5.
  EXPECT_EQ(song->m_nTicksPerClock, 5);
  EXPECT_EQ(song->m_strTitle, "untitled");
  EXPECT_EQ(song->m_InputFilter.dwKindMask, 0x5Bu);
  EXPECT_EQ(song->m_InputFilter.dwChannelMask, 0xFFFFFFFFu);
  EXPECT_EQ(song->m_Echo.m_nMode, 2);
  EXPECT_EQ(song->m_Metronome.nChannel, 9);
  EXPECT_EQ(song->m_Metronome.nOtherVelocity, 100);
  EXPECT_EQ(song->m_Metronome.nNoteLength, 6);
  EXPECT_TRUE(song->m_bNowChanged);
  EXPECT_NE(song->m_pAudBridge, nullptr);
  EXPECT_NE(song->GetTempoMap(), nullptr);
  EXPECT_NE(song->GetMeterKeyMap(), nullptr);
  EXPECT_NE(song->GetMarkers(), nullptr);
  EXPECT_EQ(song->GetLastEventTime(), 0);
  EXPECT_EQ(song->GetEndTime(), 0);
  EXPECT_FALSE(song->HasAudio());
  EXPECT_EQ(song->GetSampleRate(), 44100);
}

TEST_F(Song, RoundTimebase) {
  struct {
    int in, out;
  } cases[] = {{300, 360}, {96, 96},  {100, 96},  {500, 480}, {400, 480}, {0, 48},   {-5, 48},
               {47, 48},   {48, 48},  {59, 48},   {60, 72},   {240, 240}, {241, 360}, {359, 360},
               {360, 360}, {380, 384}, {384, 384}, {385, 480}, {480, 480}};
  // The result is not simply the nearest step: 241 goes up to 360 although 240 is one away, yet
  // 100 falls to 96. At the low end 59 falls to 48 and 60 rises to 72. Zero and negative input
  // give 48, and 500 is held at 480.
  for (auto& c : cases) EXPECT_EQ(CSeq::RoundTimebase(c.in), c.out) << c.in;
}

TEST_F(Song, TimebaseUpScalesEverythingByFour) {
  CTrack* t = CTrack::Create(song, 1);
  t->SetTimePlus(-7);
  CStream* a = ClipWith(t, {100, 130});
  // A linked clone shares the event store and has its own start time. Moved to 1000, its events
  // lie at 1000 and 1030, the same 30 ticks apart as in the first clip.
  CStream* b = a->Clone(t, CStream::CloneLinked, TRUE);
  b->SetStartTime(1000);
  CTempoEntry te{480, 12000, 0};
  ASSERT_TRUE(song->GetTempoMap()->Insert(te));
  CMarkerEntry m1;
  m1.nTime = 240;
  ASSERT_TRUE(song->GetMarkers()->Add(m1));
  // From 120 to 480 is a factor of 4, applied to track offsets, clip starts, event offsets, note
  // lengths, tempo entries and markers alike. Scaling the shared store once per clip would put the
  // second event 480 ticks after the first instead of 120.
  ASSERT_TRUE(song->SetTimebase(480));
  EXPECT_EQ(song->m_nTimebase, 480);
  EXPECT_EQ(song->m_nTicksPerClock, 20);
  EXPECT_EQ(t->m_nTimePlus, -28);
  EXPECT_EQ(a->GetEventTime(0), 400);
  EXPECT_EQ(a->GetEventTime(1), 520);
  EXPECT_EQ(a->GetEventRef(0)->GetNoteDuration(), 480);
  EXPECT_TRUE(a->IsLinkedTo(b));  // rescaled once, still one store
  EXPECT_EQ(b->GetEventTime(0), 4000);
  EXPECT_EQ(b->GetEventTime(1), 4120);
  // A new tempo map already holds one entry, so the inserted one is found at index 1.
  ASSERT_EQ(song->GetTempoMap()->GetCount(), 2);
  EXPECT_EQ(song->GetTempoMap()->GetEntry(1)->nTick, 1920);
  EXPECT_EQ(song->GetMarkers()->GetAt(0)->nTime, 960);
}

TEST_F(Song, TimebaseDownTruncatesTimesButRoundsDurations) {
  ASSERT_TRUE(song->SetTimebase(480));
  CTrack* t = CTrack::Create(song, 1);
  CStream* c = CStream::Create(t, 1, TRUE);
  c->InsertEvent(0, NoteAt(0, 60, 2));
  c->InsertEvent(1, NoteAt(3, 60, 1));
  // The factor is 1/4. Offset 3 becomes 0.75 and is cut to 0, while length 2 becomes 0.5 and
  // rounds up to 1, and length 1 becomes 0.25 and rounds to 0. Two notes can therefore end up on
  // one tick.
  ASSERT_TRUE(song->SetTimebase(120));
  EXPECT_EQ(c->GetEventTime(1), 0);  // offset 3 becomes 0
  EXPECT_EQ(c->GetEventRef(0)->GetNoteDuration(), 1);
  EXPECT_EQ(c->GetEventRef(1)->GetNoteDuration(), 0);
}

// A timebase no song can play by (no whole tick per MIDI clock) or that a
// MIDI file could not carry never reaches the song.
TEST_F(Song, UnusableTimebaseIsRefused) {
  CTrack* t = CTrack::Create(song, 1);
  CStream* c = ClipWith(t, {100});
  // 23 is the largest value with no whole tick per clock, as 23 / 24 is 0. 0x8000 needs the top
  // bit of the MIDI file's 16-bit division field, which marks a different time format.
  for (int bad : {0, -120, 1, 23, 0x8000, 100000}) {
    EXPECT_FALSE(song->SetTimebase(bad)) << bad;
    EXPECT_EQ(song->m_nTimebase, 120);
    EXPECT_EQ(song->m_nTicksPerClock, 5);
    // A refusal must come before any scaling, or the events would no longer match the timebase
    // that was kept.
    EXPECT_EQ(c->GetEventTime(0), 100);
  }
  // Setting the timebase the song already has counts as success.
  EXPECT_TRUE(song->SetTimebase(120));
}

// Every other timebase is taken, whether or not the MIDI file reader would
// round to it, with its ticks per MIDI clock.
TEST_F(Song, EveryPlayableTimebaseIsTaken) {
  CTrack* t = CTrack::Create(song, 1);
  CStream* c = ClipWith(t, {120});
  LONG at = 120;
  int tb = 120;
  // 24 and 32767 are the two ends of the accepted range. Ticks per clock drop the remainder, so
  // 121 gives 5 and 25 gives 1.
  for (int good : {24, 25, 100, 121, 481, 960, 1000, 32767, 120}) {
    EXPECT_TRUE(song->SetTimebase(good)) << good;
    EXPECT_EQ(song->m_nTimebase, good);
    EXPECT_EQ(song->m_nTicksPerClock, good / 24) << good;
    // The song is rescaled from where it stands, so the expected time is carried from step to
    // step. The event lies one quarter note in and each step comes out even: 120 * 24 / 120 = 24,
    // then 24 * 25 / 24 = 25.
    at = (LONG)((LONGLONG)at * good / tb);
    tb = good;
    EXPECT_EQ(c->GetEventTime(0), at) << good;
  }
}

// Scaling past 16-bit durations or 24-bit times holds them at the limit.
TEST_F(Song, TimebaseChangeClampsDurationsAndTimes) {
  // Starting at 48 makes the later change a factor of 10. Length 20000 would become 200000 and is
  // held at 65535, and time 0x400000 would become 41943040, past the 24-bit limit. Length 30
  // becomes 300 on the same late note, so each field is clamped on its own.
  ASSERT_TRUE(song->SetTimebase(48));
  CTrack* t = CTrack::Create(song, 1);
  CStream* c = CStream::Create(t, 1, TRUE);
  c->InsertEvent(0, NoteAt(0, 60, 20000));
  c->InsertEvent(1, NoteAt(0x400000, 60, 30));
  CEvent h;
  h.Init(CEvent::Hairpin, 10);
  h.SetNoteDuration(40000);
  // Index 1 keeps the events in time order, since tick 10 lies between the two notes. The checks
  // below rely on that order.
  c->InsertEvent(1, h);
  ASSERT_TRUE(song->SetTimebase(480));
  EXPECT_EQ(c->GetEventRef(0)->GetNoteDuration(), 65535);
  EXPECT_EQ(c->GetEventRef(1)->GetNoteDuration(), 65535);
  EXPECT_EQ(c->GetEventRef(2)->GetNoteDuration(), 300);
  EXPECT_EQ(c->GetEventTime(2), (LONG)CEvent::MaxTime);
  EXPECT_EQ(c->GetEventTime(1), 100);
}

TEST_F(Song, PlayingSongRefusesDestroyRewindClockAndTimebase) {
  CStandInSongEngine engine;
  engine.state.pPlaySong = song;
  engine.state.bPlaying = TRUE;
  engine.state.lPlayTime = 777;
  song->m_nNow = 50;
  // The position is read from the field here because GetNow would give the engine's time while the
  // song plays.
  song->Rewind();
  EXPECT_EQ(song->m_nNow, 50);
  song->SetClock(CSeq::ClockMidi);
  EXPECT_EQ(song->m_eClock, CSeq::ClockInternal);
  EXPECT_FALSE(song->SetTimebase(480));
  EXPECT_EQ(song->m_nTimebase, 120);
  // Had this freed the song, the lines below and TearDown would work on a dead object.
  CSeq::Destroy(song);  // refused: the song lives on
  EXPECT_EQ(song->GetNow(), 777);
  engine.state.bPlaying = FALSE;
  song->SetClock(CSeq::ClockMidi);
  EXPECT_EQ(song->m_eClock, CSeq::ClockMidi);
}

TEST_F(Song, Rewind) {
  struct {
    LONG stop, rewind, loop, now, want;
  } cases[] = {
      {0, 0, 0, 500, 0},   {0, 1, 0, 500, 100}, {0, 1, 0, 100, 0},
      {1, 0, 1, 500, 100}, {1, 0, 0, 500, 0},   {0, 0, 1, 500, 0},
  };
  // Rewind goes to the loop start at 100 when the rewind flag is set, or when the stop and loop
  // flags are both set; otherwise it goes to 0. A song already standing at 100 goes on to 0, so
  // rewinding twice always reaches the beginning.
  for (auto& c : cases) {
    song->m_Shuttle = {c.stop, c.rewind, c.loop, 100, 900};
    song->SetNow(c.now);
    // Cleared after SetNow so that the flag tells of Rewind alone.
    song->m_bNowChanged = FALSE;
    song->Rewind();
    EXPECT_EQ(song->GetNow(), c.want);
    EXPECT_EQ(song->m_bNowChanged, c.now != c.want);
  }
}

TEST_F(Song, SwapPropertiesKeepsTracksAndMaps) {
  CSeq* other = CSeq::Create();
  CTrack::Create(song, 1);
  song->m_strTitle = "One";
  song->m_strAuthor = "A";
  other->m_strTitle = "Two";
  other->m_strKeywords = "k";
  // Written straight to the field, so nothing is rescaled; it only serves to show that the number
  // changes sides.
  other->m_nTimebase = 480;
  CTempoMap* mine = song->GetTempoMap();
  song->SwapProperties(other);
  EXPECT_EQ(song->m_strTitle, "Two");
  EXPECT_EQ(song->m_strKeywords, "k");
  // Empty strings are swapped too: the other song had no author, so this one loses its own.
  EXPECT_EQ(song->m_strAuthor, "");
  EXPECT_EQ(other->m_strTitle, "One");
  EXPECT_EQ(other->m_strAuthor, "A");
  EXPECT_EQ(song->m_nTimebase, 480);
  EXPECT_EQ(song->m_Tracks.GetCount(), 1);
  EXPECT_EQ(other->m_Tracks.GetCount(), 0);
  EXPECT_EQ(song->GetTempoMap(), mine);
  CSeq::Destroy(other);
}

TEST_F(Song, CloneIsDeep) {
  CTrack* t = CTrack::Create(song, 3);
  t->SetName("Bass");
  t->SetSolo(TRUE);
  CStream* c = ClipWith(t, {0, 10});
  CSeqBag* bag = CSeqBag::Create();
  bag->SetName("FILESTATS");
  song->m_Bags.Add(bag);
  song->m_strTitle = "Song";
  CSeq* copy = song->Clone();
  ASSERT_NE(copy, nullptr);
  CTrack* ct = copy->GetTrack(3);
  ASSERT_NE(ct, nullptr);
  EXPECT_EQ(ct->m_strName, "Bass");
  EXPECT_EQ(copy->m_nSoloCount, 1);
  ASSERT_EQ(ct->m_Clips.GetSize(), 1);
  // Linked clips would share events, and an edit in one song would then show up in the other.
  EXPECT_FALSE(ct->m_Clips[0]->IsLinkedTo(c));
  EXPECT_EQ(ct->m_Clips[0]->GetEventCount(), 2);
  EXPECT_EQ(copy->m_strTitle, "Song");
  EXPECT_TRUE(copy->m_Bags.Find("FILESTATS", nullptr));
  EXPECT_NE(copy->GetTempoMap(), song->GetTempoMap());
  CSeq::Destroy(copy);
  // Read after the copy is destroyed, to show that the original's events did not go with it.
  EXPECT_EQ(c->GetEventCount(), 2);
}

TEST_F(Song, BorrowedTempoMap) {
  CSeq* temp = CSeq::Create();
  temp->UseTempoMap(song->GetTempoMap());
  EXPECT_TRUE(temp->m_bTempoMapBorrowed);
  EXPECT_EQ(temp->GetTempoMap(), song->GetTempoMap());
  // Restoring gives the song a map of its own again and ends the loan. The map that was lent stays
  // with its owner.
  ASSERT_TRUE(temp->RestoreOwnTempoMap());
  EXPECT_FALSE(temp->m_bTempoMapBorrowed);
  EXPECT_NE(temp->GetTempoMap(), song->GetTempoMap());
  // Borrowed once more so that the song is destroyed while the loan still stands.
  temp->UseTempoMap(song->GetTempoMap());
  CSeq::Destroy(temp);  // a borrowed map is not freed
  EXPECT_EQ(song->GetTempoMap()->GetCount(), 1);
}

TEST_F(Song, StripAudioRemovesWaveEvents) {
  CTrack* t = CTrack::Create(song, 1);
  CStream* c = ClipWith(t, {0, 100});
  CEvent w;
  w.Init(CEvent::Audio, 50);
  // The wave event goes between the two notes, so stripping has to take it out of the middle and
  // keep both neighbours.
  c->InsertEvent(c->FindFirstAfter(50), w);
  EXPECT_EQ(c->GetAudioCount(), 1);
  ASSERT_TRUE(song->StripAudio());
  EXPECT_EQ(c->GetEventCount(), 2);
  EXPECT_EQ(c->GetAudioCount(), 0);
  EXPECT_EQ(song->m_pAudBridge, nullptr);
  EXPECT_TRUE(song->HasAudio());
  EXPECT_TRUE(song->EnsureAudioBridge());
}

TEST_F(Song, AudioTrackLimit) {
  CStandInSongEngine engine;
  engine.state.nMaxAudioTracks = 2;
  engine.state.nAudioOutputs = 2;
  // Port -1 is the last audio output, so each track turns into an audio track as its port is set.
  // The limit of two is passed at the third.
  for (int n = 1; n <= 4; n++) CTrack::Create(song, n)->SetPort(-1);
  EXPECT_TRUE(song->m_bAudioLimitMuted);  // the third and fourth were muted on the way
  song->m_bAudioLimitMuted = FALSE;
  // Unmuting by hand is not held to the limit, which leaves four sounding audio tracks for the
  // next check.
  for (int n = 1; n <= 4; n++) song->GetTrack(n)->SetMute(FALSE);
  EXPECT_FALSE(song->IsAudioTrackCountAllowed());
  // The lowest track numbers keep their places: 1 and 2 go on sounding, 3 and 4 are muted.
  song->EnforceAudioTrackLimit();
  EXPECT_TRUE(song->m_bAudioLimitMuted);
  EXPECT_FALSE(song->GetTrack(1)->m_bMute);
  EXPECT_FALSE(song->GetTrack(2)->m_bMute);
  EXPECT_TRUE(song->GetTrack(3)->m_bMute);
  EXPECT_TRUE(song->GetTrack(4)->m_bMute);
  song->m_bAudioLimitMuted = FALSE;
  // With the song already within the limit nothing is muted, and so the flag stays clear.
  song->EnforceAudioTrackLimit();
  EXPECT_FALSE(song->m_bAudioLimitMuted);
  // a soloed audio track sounds even when muted: it counts and is muted and unsoloed
  song->GetTrack(3)->SetSolo(TRUE);
  // Tracks 1 and 2 fill the two places, so track 3 is the one over the limit. Its solo has to go
  // as well, because muting alone would not silence it.
  song->EnforceAudioTrackLimit();
  EXPECT_FALSE(song->GetTrack(3)->m_bSolo);
  EXPECT_EQ(song->m_nSoloCount, 0);
  engine.state.nMaxAudioTracks = 0x7FFFFFFF;
  EXPECT_TRUE(song->IsAudioTrackCountAllowed());
}

TEST_F(Song, PatchCacheNeeds) {
  CTrack* t = CTrack::Create(song, 1);
  t->m_nChannel = 2;
  t->m_nPatch = 5;
  CStream* c = CStream::Create(t, 1, TRUE);
  CEvent p;
  // The event carries channel 0 but the track is set to channel 2. The track's channel wins, so
  // patch 17 is marked in bit 2.
  p.InitChannel(CEvent::Patch, 0, 17);
  c->InsertEvent(0, p);
  CTrack* d = CTrack::Create(song, 2);
  // With -1 the track forces no channel and each event keeps its own, so one clip can hold both a
  // drum note and an ordinary one.
  d->m_nChannel = -1;
  d->m_nPatch = 24;
  CStream* dc = CStream::Create(d, 1, TRUE);
  CEvent n = NoteAt(0, 36);
  n.SetChannel(9);
  dc->InsertEvent(0, n);
  dc->InsertEvent(1, NoteAt(10, 50));  // channel 1: not a drum
  WORD patches[128] = {}, drums[128] = {};
  int drumPatch = -1;
  // Each array entry is a mask with one bit per channel that needs that patch or key, so channel 9
  // shows as 1 << 9. The drum track's patch 24 is reported as 24 + 1 = 25.
  song->GetPatchCacheNeeds(0, patches, drums, &drumPatch);
  EXPECT_EQ(patches[5], 1 << 2);
  EXPECT_EQ(patches[17], 1 << 2);
  EXPECT_EQ(drums[36], 1 << 9);
  EXPECT_EQ(drums[42], 1 << 9);  // the metronome's keys
  EXPECT_EQ(drums[50], 0);
  EXPECT_EQ(drumPatch, 25);
  EXPECT_FALSE(song->AnyPortCachesPatches());
  EXPECT_TRUE(song->UpdatePatchCache());
}

TEST_F(Song, StringTable) {
  CStringTable& st = song->m_pStrings;
  const char* p = nullptr;
  EXPECT_FALSE(st.Lookup(3, &p));
  ASSERT_TRUE(st.SetAt(3, "a.sf2"));
  // A second value under the same key replaces the first.
  ASSERT_TRUE(st.SetAt(3, "b.sf2"));
  ASSERT_TRUE(st.Lookup(3, &p));
  EXPECT_STREQ(p, "b.sf2");
  EXPECT_TRUE(st.RemoveKey(3));
  EXPECT_FALSE(st.RemoveKey(3));
  st.SetAt(1, "kept until the song goes");
}

// ----------------------------------------------------------------- tracks

TEST_F(Song, TrackNumbersAreUnique) {
  CTrack* a = CTrack::Create(song, 5);
  ASSERT_NE(a, nullptr);
  // A taken or negative number gives null and no track, so a caller must check the result.
  EXPECT_EQ(CTrack::Create(song, 5), nullptr);
  EXPECT_EQ(CTrack::Create(song, -1), nullptr);
  CTrack* b = CTrack::Create(song, 6);
  // Moving to a number in use is ignored without any report; the track simply keeps its old one.
  b->SetNumber(5);
  EXPECT_EQ(b->m_nNumber, 6);
  b->SetNumber(9);
  EXPECT_EQ(b->m_nNumber, 9);
  EXPECT_EQ(song->GetTrack(9), b);
  EXPECT_EQ(song->GetTrack(6), nullptr);
  // The tracks are stored by number, so renumbering has to move the entry too. The keys are now 5
  // and 9, and 6 finds nothing.
  EXPECT_EQ(song->m_Tracks.GetKeyAt(1), 9);
}

TEST_F(Song, NewTrackDefaults) {
  CTrack* t = CTrack::Create(song, 0);
  EXPECT_EQ(t->m_nPort, 0);
  // For channel, volume, pan, bank, patch and recording input, -1 means not set, which keeps a
  // real 0 apart from no value.
  EXPECT_EQ(t->m_nChannel, -1);
  EXPECT_EQ(t->m_nVolume, -1);
  EXPECT_EQ(t->m_nPan, -1);
  EXPECT_EQ(t->m_nBank, -1);
  EXPECT_EQ(t->m_nPatch, -1);
  EXPECT_EQ(t->m_nClef, -127);
  EXPECT_EQ(t->m_nRecInput, -1);
  EXPECT_EQ(t->m_pPercMap, nullptr);
  ASSERT_NE(t->m_pTuning, nullptr);
  EXPECT_EQ(t->m_pTuning->GetStringCount(), 6);
  EXPECT_EQ(t->GetEventCount(), 0);
  EXPECT_EQ(t->GetAudioControllerValue(0, 7), -1);
}

TEST_F(Song, SoloCountFollowsDeleteMoveAndCopy) {
  CTrack* a = CTrack::Create(song, 1);
  CTrack* b = CTrack::Create(song, 2);
  a->SetSolo(TRUE);
  b->SetSolo(TRUE);
  b->SetSolo(TRUE);  // no change: counted once
  EXPECT_EQ(song->m_nSoloCount, 2);
  // The song keeps a running count of soloed tracks, so whatever adds, removes or changes a soloed
  // track must adjust it. A count left too high would keep the other tracks silent.
  CTrack::Delete(b);
  EXPECT_EQ(song->m_nSoloCount, 1);

  CSeq* other = CSeq::Create();
  // The track object itself moves and its pointer stays valid, but it now belongs to the other
  // song and goes when that one is destroyed.
  a->MoveToSong(other);
  EXPECT_EQ(song->m_nSoloCount, 0);
  EXPECT_EQ(other->m_nSoloCount, 1);
  EXPECT_EQ(other->GetTrack(1), a);
  EXPECT_EQ(song->GetTrack(1), nullptr);

  CTrack* c = a->Clone(song, 0, 1);  // copies the solo
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(song->m_nSoloCount, 1);
  CTrack* d = CTrack::Create(song, 4);
  // Both tracks are in one song, so the solo passes from c to d and the total stays 1.
  c->SwapProperties(d);
  EXPECT_FALSE(c->m_bSolo);
  EXPECT_TRUE(d->m_bSolo);
  EXPECT_EQ(song->m_nSoloCount, 1);
  // The copy runs from c to d: c is not soloed, so d loses its solo and the count falls to 0.
  c->CopyProperties(d);  // unsoloes d
  EXPECT_EQ(song->m_nSoloCount, 0);
  CSeq::Destroy(other);
}

// While no track is soloed, mute decides. Once one is, only soloed tracks sound, whatever their
// mute says.
TEST_F(Song, SilentStates) {
  CTrack* a = CTrack::Create(song, 1);
  CTrack* b = CTrack::Create(song, 2);
  EXPECT_FALSE(a->IsSilent());
  a->SetMute(TRUE);
  EXPECT_TRUE(a->IsSilent());
  a->SetSolo(TRUE);
  EXPECT_FALSE(a->IsSilent());  // soloed sounds even when muted
  EXPECT_TRUE(b->IsSilent());   // another track is soloed
  a->SetSolo(FALSE);
  EXPECT_FALSE(b->IsSilent());
}

TEST_F(Song, SettersOutsideThePlaySongOnlyStore) {
  CTrack* t = CTrack::Create(song, 1);
  t->SetVolume(100);
  t->SetPan(3);
  t->SetPatch(12);
  t->SetBank(2);
  t->SetKeyPlus(-12);
  t->SetVelPlus(5);
  // Any nonzero value is stored as TRUE, so the flag can be compared with TRUE directly.
  t->SetMute(7);
  t->SetArchive(2);
  EXPECT_EQ(t->m_nVolume, 100);
  EXPECT_EQ(t->m_nPan, 3);
  EXPECT_EQ(t->m_nPatch, 12);
  EXPECT_EQ(t->m_nBank, 2);
  EXPECT_EQ(t->m_nKeyPlus, -12);
  EXPECT_EQ(t->m_nVelPlus, 5);
  EXPECT_EQ(t->m_bMute, TRUE);
  EXPECT_EQ(t->m_bArchive, TRUE);
  EXPECT_EQ(t->GetAudTrack(), nullptr);  // no audio document: no mirror
  EXPECT_FALSE(t->IsInPlaySong());
  t->SetVolume(90);  // a closed engine takes nothing
  t->SetNoteFilter(TRUE, -1, 60);
  EXPECT_EQ(t->m_nVolume, 90);
  CStandInSongEngine engine;
  t->SetVolume(80);
  EXPECT_TRUE(engine.Take().empty()) << "not the play song: nothing is sent";
  engine.state.pPlaySong = song;
  EXPECT_TRUE(t->IsInPlaySong());
  // The play song's setters send at once (what reaches a device:
  // PlayTest.TrackSettersSendForThePlaySongOnly).
  t->SetVolume(70);
  // The line shows bank 2 as well, stored long before the song became the play song.
  t->SetPatch(5);
  EXPECT_EQ(engine.Take(), (std::vector<std::string>{"send 1 controller 7 70", "send 1 patch 2 5 method 0"}));
}

TEST_F(Song, ArmingChoosesAnInput) {
  CStandInSongEngine engine;
  engine.state.nAudioOutputs = 4;
  CTrack* midi = CTrack::Create(song, 1);
  midi->SetRecordArm(TRUE);
  // Arming a MIDI track that has no input yet selects this default; an armed track has at least
  // one.
  EXPECT_EQ(midi->m_nRecInputMask, 0x80000000u);
  CTrack* audio = CTrack::Create(song, 5);
  audio->SetPort(-3);  // audio output 1
  audio->SetPan(127);
  audio->SetRecordArm(TRUE);
  // Output 1 goes with the input pair 2 and 3. Pan 127 takes the right one, 2 * 1 + 1 = 3, and pan
  // 0 takes 2. With no pan set, an even track number takes the lower one.
  EXPECT_EQ(audio->m_nRecInput, 3);
  CTrack* six = CTrack::Create(song, 6);
  six->SetPort(-3);
  six->SetRecordArm(TRUE);  // pan not set: parity of the number
  EXPECT_EQ(six->m_nRecInput, 2);
  CTrack* pan0 = CTrack::Create(song, 7);
  pan0->SetPort(-3);
  pan0->SetPan(0);
  pan0->SetRecordArm(TRUE);
  EXPECT_EQ(pan0->m_nRecInput, 2);
  // clearing the last input disarms
  six->SetRecordInput(-1);
  EXPECT_FALSE(six->m_bArmed);
  midi->SetRecordInputMask(0, 0x80000000u);
  EXPECT_FALSE(midi->m_bArmed);
  midi->SetRecordArm(TRUE);
  // The first argument gives the bits to set and the second those to clear, so 0x80000000 becomes
  // 0x3. An input remains, and the track stays armed.
  midi->SetRecordInputMask(0x3, 0x80000000u);
  EXPECT_EQ(midi->m_nRecInputMask, 0x3u);
  EXPECT_TRUE(midi->m_bArmed);
}

TEST_F(Song, PortChanges) {
  CTrack* t = CTrack::Create(song, 1);
  t->SetTimePlus(30);
  t->m_nBankSelMethod = 2;
  t->SetPort(3);
  EXPECT_EQ(t->m_nTimePlus, 30);
  EXPECT_EQ(t->m_nBankSelMethod, 2);  // no instrument set while the engine is closed
  // Going to an audio port drops the time offset, whereas the move between MIDI ports above kept
  // it.
  t->SetPort(-1);
  EXPECT_EQ(t->m_nTimePlus, 0);
  EXPECT_TRUE(t->IsAudioTrack());
}

TEST_F(Song, TrackTimesAndClips) {
  CTrack* t = CTrack::Create(song, 1);
  EXPECT_EQ(t->GetEndTime(), 0);
  EXPECT_EQ(t->FindClipAt(10), nullptr);
  CStream* late = ClipWith(t, {1000, 1100});  // span 1000..1220
  CStream* early = ClipWith(t, {0, 100});     // span 0..220
  CStream* mid = ClipWith(t, {200});          // span 200..320
  // The last event time is the start of the last note; the end time adds its length, 1100 + 120 =
  // 1220.
  EXPECT_EQ(t->GetLastEventTime(), 1100);
  EXPECT_EQ(t->GetEndTime(), 1220);
  EXPECT_EQ(song->GetLastEventTime(), 1100);
  EXPECT_EQ(song->GetEndTime(), 1220);
  EXPECT_EQ(t->GetEventCount(), 5);
  // The clips were created out of order, and the index checks below hold only after this sort.
  t->SortClips();
  EXPECT_EQ(t->m_Clips[0], early);
  EXPECT_EQ(t->m_Clips[1], mid);
  EXPECT_EQ(t->m_Clips[2], late);
  // With no clip at the time, the nearest edge decides. 500 is 180 past the end of mid and 500
  // before late; 900 is only 100 before late.
  EXPECT_EQ(t->FindClipAt(210), mid);  // both hold it: the later start
  EXPECT_EQ(t->FindClipAt(500), mid);  // nearest end
  EXPECT_EQ(t->FindClipAt(900), late);
  int lo, hi, sum, n;
  ASSERT_TRUE(t->GetNoteRange(&lo, &hi, &sum, &n));
  EXPECT_EQ(n, 5);
  // No note lies between 400 and 900, so the call reports failure and the outputs are not to be
  // used.
  EXPECT_FALSE(t->GetNoteRangeInTime(400, 900, &lo, &hi, &sum, &n));
}

TEST_F(Song, EventTimesInSamples) {
  CEvent n = NoteAt(120, 60, 120);
  LONG start = n.GetStartSampleTime(song);
  LONG end = n.GetEndSampleTime(song);
  EXPECT_EQ(start, song->GetTempoMap()->TicksToSamples(120, 0));
  EXPECT_EQ(end, song->GetTempoMap()->TicksToSamples(240, 0));
  EXPECT_EQ(n.GetDuration(song), 120);
  CEvent w;
  w.Init(CEvent::Audio, 120);
  CAudEvent* a = w.GetAudEvent();
  a->InsertSilence(0, 44100);
  // The event's tick marks the anchor plus the hot spot within the audio, not its first sample.
  // With 10 + 5, the sound starts 15 samples before tick 120.
  a->SetAnchorPoint(10);
  a->SetHotSpot(5);
  EXPECT_EQ(w.GetStartSampleTime(song), start - 15);
  EXPECT_EQ(w.GetEndSampleTime(song), start - 15 + 44100);
  EXPECT_GT(w.GetDuration(song), 0);
  // A sample position need not fall on a tick, yet the start asked for is met exactly. The old
  // anchor is dropped on the way.
  w.SetSampleStartTime(song, start + 7, FALSE);
  EXPECT_EQ(a->GetAnchorPoint(), 0);
  EXPECT_EQ(w.GetStartSampleTime(song), start + 7);
}

// With instruments present, a track without bank and patch takes the
// bank-select method of the instrument on its new port and channel.
TEST_F(Song, PortTakesTheInstrumentsBankSelectMethod) {
  CStandInSongEngine engine;
  // Keys are port and channel. The -1 entry answers for a track that has no channel of its own.
  engine.bankSelMethods[{2, -1}] = 2;
  engine.bankSelMethods[{2, 4}] = 2;
  CTrack* t = CTrack::Create(song, 1);
  t->SetPort(2);
  EXPECT_EQ(t->m_nBankSelMethod, 2);
  CTrack* p = CTrack::Create(song, 2);
  p->SetPatch(10);
  p->SetPort(2);
  EXPECT_EQ(p->m_nBankSelMethod, 0);  // a patch is set: the method stays
  CTrack* c = CTrack::Create(song, 3);
  c->SetPort(2);
  // Put back to 0 so that the 2 checked below can come only from the channel change.
  c->m_nBankSelMethod = 0;
  c->SetChannel(4);
  EXPECT_EQ(c->m_nBankSelMethod, 2);
}
