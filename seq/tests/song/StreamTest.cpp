/*
 * Checks CStream clips, whose records sit in a store that linked clips share, with times kept
 * relative to each clip's own start. Most tests build clips on a fixture song and track, edit them
 * through one clip, and compare absolute times, starts, capacity and sink notices, often as seen
 * from a linked clip. The thread tests use clips without a track and check that replaced blocks
 * outlive open read guards. The last tests compare bulk paths, such as appended runs, the append
 * room and the record run, with their one-record counterparts, and follow the store's edit serial.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <tuple>
#include <vector>

#include "CAudEvent.h"
#include "CSeq.h"
#include "CStream.h"
#include "CStreamRun.h"
#include "CTrack.h"

namespace {

// Sets no length, so the tests count on the 120 ticks that Init gives a note when they expect an
// end time.
CEvent NoteAt(LONG t, int key = 60) {
  CEvent e;
  e.Init(CEvent::Note, (DWORD)t);
  e.SetKey(key);
  return e;
}

// InitText takes no time, so the time is set afterwards.
CEvent TextAt(LONG t, const char* psz) {
  CEvent e;
  e.InitText(CEvent::Text, psz);
  e.SetTime((DWORD)t);
  return e;
}

// Reads absolute times, that is, the clip's start plus each record's stored time, so two linked
// clips with one store can give different lists.
std::vector<LONG> Times(const CStream* c) {
  std::vector<LONG> v;
  for (int i = 0; i < c->GetEventCount(); i++) v.push_back(c->GetEventTime(i));
  return v;
}

// Serves as both kinds of sink with one log, so the order of notices is kept. Each entry is a
// letter and two numbers: i and r carry index and count, x the two exchanged indices, d nothing.
struct Recorder : IStreamEventsAdviseSink, IStreamAdviseSink {
  std::vector<std::tuple<char, int, int>> log;
  CStream* readvise = nullptr;
  // Starts as TRUE, so a FALSE after the test proves that the destroy notice ran and that its
  // Advise was refused.
  BOOL readviseResult = TRUE;
  void OnEventsInserted(CStream*, int i, int n) override { log.emplace_back('i', i, n); }
  void OnEventsRemoved(CStream*, int i, int n) override { log.emplace_back('r', i, n); }
  void OnEventsExchanged(CStream*, int a, int b) override { log.emplace_back('x', a, b); }
  void OnStreamDestroyed(CStream* c) override {
    log.emplace_back('d', 0, 0);
    // Tries to register again while the clip is being destroyed and keeps the answer for the test
    // to check.
    readviseResult = c->Advise(this);
  }
};

// A song with one track, for clips that belong to a song.
struct SongFixture : ::testing::Test {
  // Tracks and clips made on this song are left to CSeq::Destroy in TearDown, so a sink still
  // advised at the end of a test must not be a dead local.
  CSeq* song = nullptr;
  CTrack* track = nullptr;
  void SetUp() override {
    song = CSeq::Create();
    ASSERT_NE(song, nullptr);
    track = CTrack::Create(song, 1);
    ASSERT_NE(track, nullptr);
  }
  void TearDown() override { CSeq::Destroy(song); }
};

}  // namespace

using Stream = SongFixture;

// The first record fixes the clip's start at its own time: start 100 and stored time 0. The end is
// 100 plus the note's 120 ticks, so 220.
TEST_F(Stream, FirstInsertSetsStartAndStoresRelativeZero) {
  CStream* c = CStream::Create(track, 1, TRUE);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->IsInTrack());
  EXPECT_EQ(track->m_Clips.GetSize(), 1);
  ASSERT_TRUE(c->InsertEvent(0, NoteAt(100)));
  EXPECT_EQ(c->GetStart(), 100);
  EXPECT_EQ(c->GetEventRef(0)->GetTime(), 0u);
  LONG t = 0;
  c->GetEventRef(0, &t);
  EXPECT_EQ(t, 100);
  EXPECT_EQ(c->GetStartTime(), 100);
  EXPECT_EQ(c->GetEndTime(), 220);  // note of 120 ticks
}

// The store can only hold one set of relative times, so all linked clips move back by the same
// amount, limited by the clip nearest zero. The insert at 40 asks for 60 ticks, but b starts at
// 50, so both move 50. The new record lands at 50 in a and 0 in b, while the old one keeps its
// place at 100 and 50.
TEST_F(Stream, EarlierInsertMovesEveryLinkedClipBackButNotBelowZero) {
  CStream* a = CStream::Create(track, 1, TRUE);
  ASSERT_TRUE(a->InsertEvent(0, NoteAt(100)));
  CStream* b = a->Clone(track, CStream::CloneLinked, TRUE);
  ASSERT_NE(b, nullptr);
  b->SetStartTime(50);
  EXPECT_EQ(b->GetStart(), 50);
  ASSERT_TRUE(a->InsertEvent(a->FindFirstAfter(40), NoteAt(40)));
  EXPECT_EQ(a->GetStart(), 50);
  EXPECT_EQ(b->GetStart(), 0);
  ASSERT_EQ(a->GetEventCount(), 2);
  EXPECT_EQ(a->GetEventRef(0)->GetTime(), 0u);
  EXPECT_EQ(a->GetEventRef(1)->GetTime(), 50u);
  EXPECT_EQ(Times(a), (std::vector<LONG>{50, 100}));
  EXPECT_EQ(Times(b), (std::vector<LONG>{0, 50}));
}

// The next record becomes relative zero and the start takes up the difference: 200 plus 30 gives
// 230, so the surviving note does not move in the song.
TEST_F(Stream, RemovingTheFirstRecordMovesTheStart) {
  CStream* c = CStream::Create(track, 1, TRUE);
  c->InsertEvent(0, NoteAt(200));
  c->InsertEvent(c->FindFirstAfter(230), NoteAt(230));
  ASSERT_TRUE(c->RemoveEvents(0, 1));
  EXPECT_EQ(c->GetStart(), 230);
  EXPECT_EQ(c->GetEventRef(0)->GetTime(), 0u);
  // One record is left, so index 1 is already out of range; a negative index is refused too.
  EXPECT_FALSE(c->RemoveEvents(1, 1));
  EXPECT_FALSE(c->RemoveEvents(-1, 1));
}

// A block grows as soon as the count reaches its capacity, not one record later: 255 records still
// fit in 256, and the 256th brings 512.
TEST_F(Stream, CapacityGrowsInStepsOf256) {
  CStream* c = CStream::Create(track, 1, TRUE);
  EXPECT_EQ(c->GetCapacity(), 256);
  for (int i = 0; i < 255; i++) ASSERT_TRUE(c->AddEvent(NoteAt(i)));
  EXPECT_EQ(c->GetCapacity(), 256);
  ASSERT_TRUE(c->AddEvent(NoteAt(255)));
  EXPECT_EQ(c->GetCapacity(), 512);
  // Takes the count from 256 to 200, which fits one step again, so the block shrinks at once.
  ASSERT_TRUE(c->RemoveEvents(200, 56));
  EXPECT_EQ(c->GetCapacity(), 256);
  c->HoldCapacity(TRUE);
  // 200 plus 400 makes 600 records, hence 768. The removal leaves 100, and only the release of the
  // hold lets the capacity fall to 256.
  for (int i = 0; i < 400; i++) c->AddEvent(NoteAt(300 + i));
  c->RemoveEvents(0, 500);
  EXPECT_EQ(c->GetCapacity(), 768);  // held: never shrinks
  c->HoldCapacity(FALSE);
  EXPECT_EQ(c->GetCapacity(), 256);
  CStream* big = CStream::Create(track, 1000, TRUE);
  // An initial size is rounded up to a multiple of 256: 1000 becomes 1024.
  EXPECT_EQ(big->GetCapacity(), 1024);
}

// The exact order matters here, since the sort is not stable. Comparing records two apart
// exchanges A at index 0 with C at index 2, which puts B ahead of A although both are at 5. The
// pass over neighbours then finds 1, 5, 5, 9 in order, so one exchange notice is all that is sent.
TEST_F(Stream, SortIsShellSortWithExchangeNotices) {
  CStream* c = CStream::Create(track, 1, TRUE);
  // A at 5, B at 5, C at 1, D at 9, inserted in that order
  const char* names[] = {"A", "B", "C", "D"};
  LONG times[] = {5, 5, 1, 9};
  // InsertEvent puts the record at the index it is given and does not look for the sorted place,
  // which is how the list gets out of order.
  for (int i = 0; i < 4; i++) ASSERT_TRUE(c->InsertEvent(i, TextAt(times[i], names[i])));
  EXPECT_EQ(Times(c), (std::vector<LONG>{5, 5, 1, 9}));
  Recorder rec;
  ASSERT_TRUE(c->AdviseEvents(&rec));
  EXPECT_FALSE(c->AdviseEvents(&rec));  // already there
  c->SortEvents();
  std::vector<std::string> order;
  for (int i = 0; i < 4; i++) order.push_back(c->GetEventRef(i)->GetText());
  EXPECT_EQ(order, (std::vector<std::string>{"C", "B", "A", "D"}));
  ASSERT_EQ(rec.log.size(), 1u);
  EXPECT_EQ(rec.log[0], std::make_tuple('x', 0, 2));
  EXPECT_TRUE(c->UnadviseEvents(&rec));
}

// Sinks are advised on a clip, but notices follow the store: an edit through either linked clip
// reaches the sinks of both, with the same index and count.
TEST_F(Stream, EventSinksHearInsertsAndRemovals) {
  CStream* c = CStream::Create(track, 1, TRUE);
  CStream* linked = c->Clone(track, CStream::CloneLinked, TRUE);
  Recorder rc, rl;
  c->AdviseEvents(&rc);
  linked->AdviseEvents(&rl);
  // The third argument inserts that many copies in one step, and the sink gets a single notice
  // with count 3.
  c->InsertEvent(0, NoteAt(10), 3);
  c->RemoveEvents(1, 2);
  linked->AddEvent(NoteAt(50));
  std::vector<std::tuple<char, int, int>> want = {{'i', 0, 3}, {'r', 1, 2}, {'i', 1, 1}};
  EXPECT_EQ(rc.log, want);
  EXPECT_EQ(rl.log, want);  // a linked clip hears the same
  EXPECT_EQ(c->GetEventCount(), 2);
  CStream::Destroy(linked);  // the other clip keeps the store
  // Destroying a clip whose store lives on in another removes no records, so its sink still has
  // just the three earlier entries.
  EXPECT_EQ(rl.log.size(), 3u);
  CStream::Destroy(c);  // the last clip empties the store before it goes
  EXPECT_EQ(rc.log.back(), std::make_tuple('r', 0, 2));
}

// The single log entry shows that the sink was told once, and the refused Advise means that no
// sink is left registered on a clip that is going away.
TEST_F(Stream, AdviseFromInsideDestroyNoticeIsRefused) {
  CStream* c = CStream::Create(track, 1, TRUE);
  Recorder r;
  ASSERT_TRUE(c->Advise(&r));
  CStream::Destroy(c);
  ASSERT_EQ(r.log.size(), 1u);
  EXPECT_FALSE(r.readviseResult);
  EXPECT_EQ(track->m_Clips.GetSize(), 0);
  CStream::Destroy(nullptr);
}

// GetEventAt returns start plus stored time, 480 plus 10, while the stored record keeps 10. The
// copy has its own text payload, so it does not depend on the clip's record.
TEST_F(Stream, GetEventGivesAbsoluteTimeAndDeepCopy) {
  CStream* c = CStream::Create(track, 1, TRUE);
  c->InsertEvent(0, TextAt(480, "x"));
  c->InsertEvent(1, TextAt(490, "hello"));
  EXPECT_EQ(c->GetStart(), 480);
  CEvent e = c->GetEventAt(1);
  EXPECT_EQ(e.GetTime(), 490u);
  EXPECT_STREQ(e.GetText(), "hello");
  EXPECT_NE(e.GetPayload(), c->GetEventRef(1)->GetPayload());
}

// Both searches return an index from 0 to the count, where the count means no such record. With
// three records at 110 in slots 1 to 3, the first search gives 1 and the second 4, so inserting at
// FindFirstAfter places a new record behind its equals.
TEST_F(Stream, FindByTime) {
  CStream* c = CStream::Create(track, 1, TRUE);
  EXPECT_EQ(c->FindFirstAtOrAfter(5), 0);
  EXPECT_EQ(c->FindFirstAfter(5), 0);
  for (LONG t : {100, 110, 110, 110, 130}) c->InsertEvent(c->FindFirstAfter(t), NoteAt(t));
  struct {
    LONG t;
    int atOrAfter, after;
  } cases[] = {{0, 0, 0}, {100, 0, 1}, {105, 1, 1}, {110, 1, 4}, {120, 4, 4}, {130, 4, 5}, {131, 5, 5}};
  for (auto& k : cases) {
    EXPECT_EQ(c->FindFirstAtOrAfter(k.t), k.atOrAfter) << k.t;
    EXPECT_EQ(c->FindFirstAfter(k.t), k.after) << k.t;
  }
}

TEST_F(Stream, LinkedClipsShareOneStoreAndMoveTogether) {
  CStream* a = CStream::Create(track, 1, TRUE);
  a->InsertEvent(0, NoteAt(0));
  CStream* b = a->Clone(track, CStream::CloneLinked, TRUE);
  // The count leaves out the clip that is asked, so a pair of linked clips gives 1 on both sides.
  EXPECT_EQ(a->CountLinkedInSong(), 1);
  EXPECT_EQ(b->CountLinkedInSong(), 1);
  EXPECT_TRUE(a->IsLinkedTo(b));
  b->SetStartTime(960);
  a->InsertEvent(a->FindFirstAfter(10), NoteAt(10));
  EXPECT_EQ(Times(b), (std::vector<LONG>{960, 970}));
  // The track counts what each clip shows: two clips with two records each make 4, although the
  // store holds only two.
  EXPECT_EQ(track->GetEventCount(), 4);
  // b leaves with a copy of the records, so emptying a afterwards does not touch it.
  ASSERT_TRUE(b->Unlink());
  EXPECT_FALSE(a->IsLinkedTo(b));
  EXPECT_EQ(a->CountLinkedInSong(), 0);
  a->RemoveAllEvents();
  EXPECT_EQ(b->GetEventCount(), 2);
  CStream* copy = b->Clone(track, CStream::CloneCopy, TRUE);
  EXPECT_FALSE(copy->IsLinkedTo(b));
  EXPECT_EQ(Times(copy), Times(b));
  CStream* empty = b->Clone(track, CStream::CloneEmpty, TRUE);
  EXPECT_EQ(empty->GetEventCount(), 0);
  // 3 is not a clone mode. The call gives null and adds no clip, so the track ends with a, b, copy
  // and empty.
  EXPECT_EQ(b->Clone(track, 3, TRUE), nullptr);
  EXPECT_EQ(track->m_Clips.GetSize(), 4);
}

// Clips unlinked as a set leave the old store for one new store, so b and c stay linked to each
// other and only their link to a is cut.
TEST_F(Stream, UnlinkClipsMovesTheSetTogether) {
  CStream* a = CStream::Create(track, 1, TRUE);
  a->InsertEvent(0, NoteAt(0));
  CStream* b = a->Clone(track, CStream::CloneLinked, TRUE);
  CStream* c = a->Clone(track, CStream::CloneLinked, TRUE);
  CSet<CStream*> set;
  set.Add(b);
  set.Add(c);
  ASSERT_TRUE(CStream::UnlinkClips(set));
  EXPECT_TRUE(b->IsLinkedTo(c));
  EXPECT_FALSE(a->IsLinkedTo(b));
  set.Add(a);
  CSet<CStream*> all;
  all.Add(b);
  all.Add(c);
  // When the set already holds every clip of the store there is no one to part from; the call
  // succeeds and the clips stay linked.
  ASSERT_TRUE(CStream::UnlinkClips(all));  // already every clip of the store
  EXPECT_TRUE(b->IsLinkedTo(c));
}

// Sharing between songs lasts only until an edit. The records are then split by song, so links
// inside either song survive and the other song keeps its single old record.
TEST_F(Stream, AStoreSharedWithAnotherSongIsUnsharedBeforeAnEdit) {
  CStream* a = CStream::Create(track, 1, TRUE);
  a->InsertEvent(0, NoteAt(0));
  CStream* sameSong = a->Clone(track, CStream::CloneLinked, TRUE);
  CSeq* other = CSeq::Create();
  ASSERT_NE(other, nullptr);
  CTrack* t2 = track->Clone(other, 1, 1);  // linked clips into another song
  ASSERT_NE(t2, nullptr);
  ASSERT_EQ(t2->m_Clips.GetSize(), 2);
  CStream* far = t2->m_Clips[0];
  EXPECT_TRUE(far->IsLinkedTo(a));
  // The share count covers all songs, two clips here and two there, while CountLinkedInSong sees
  // only the one other clip of this song.
  EXPECT_EQ(a->GetShareCount(), 4);
  EXPECT_EQ(a->CountLinkedInSong(), 1);

  a->InsertEvent(a->FindFirstAfter(30), NoteAt(30));
  EXPECT_FALSE(far->IsLinkedTo(a));
  EXPECT_TRUE(far->IsLinkedTo(t2->m_Clips[1]));  // the other song's clips stay linked together
  EXPECT_TRUE(sameSong->IsLinkedTo(a));
  EXPECT_EQ(sameSong->GetEventCount(), 2);
  EXPECT_EQ(far->GetEventCount(), 1);
  CSeq::Destroy(other);
  EXPECT_EQ(a->GetShareCount(), 2);
}

TEST_F(Stream, InsertTimeShiftsOrMovesTheClip) {
  CStream* c = CStream::Create(track, 1, TRUE);
  for (LONG t : {100, 200, 300}) c->InsertEvent(c->FindFirstAfter(t), NoteAt(t));
  // Records at or after the given time shift and earlier ones stay: 200 and 300 become 250 and
  // 350, and 100 is untouched.
  c->InsertTime(150, 50);
  EXPECT_EQ(Times(c), (std::vector<LONG>{100, 250, 350}));
  c->InsertTime(100, 10);  // at the start: the clip moves to 110
  EXPECT_EQ(Times(c), (std::vector<LONG>{110, 260, 360}));
  // 260 and 360 move back to 160 and 260, still behind the 110 that stays. The end follows the
  // last note: 260 plus 120 is 380.
  c->InsertTime(200, -100);  // a negative shift re-sorts
  EXPECT_EQ(Times(c), (std::vector<LONG>{110, 160, 260}));
  EXPECT_EQ(c->GetEndTime(), 380);
}

// The source's records at 0 and 10 arrive 100 later, at 100 and 110, behind the target's own 5.
TEST_F(Stream, InsertEventsFromAddsOffsetCopies) {
  CStream* a = CStream::Create(track, 1, TRUE);
  for (LONG t : {0, 10}) a->InsertEvent(a->FindFirstAfter(t), NoteAt(t));
  CStream* b = CStream::Create(track, 1, TRUE);
  b->InsertEvent(0, NoteAt(5));
  ASSERT_TRUE(b->InsertEventsFrom(a, 2, 100));
  EXPECT_EQ(Times(b), (std::vector<LONG>{5, 100, 110}));
  CStream* l = a->Clone(track, CStream::CloneLinked, TRUE);
  // Inserting into the store being read would change the source, so the target is unlinked first:
  // a keeps its 2 records and l ends with 4.
  ASSERT_TRUE(l->InsertEventsFrom(a, 2, 1));  // shares the source: copies first
  EXPECT_FALSE(l->IsLinkedTo(a));
  EXPECT_EQ(a->GetEventCount(), 2);
  EXPECT_EQ(l->GetEventCount(), 4);
}

TEST_F(Stream, NoteStatsAndNames) {
  CStream* c = CStream::Create(track, 1, TRUE);
  int keys[] = {64, 40, 70};
  LONG ts[] = {0, 100, 200};
  for (int i = 0; i < 3; i++) c->InsertEvent(c->FindFirstAfter(ts[i]), NoteAt(ts[i], keys[i]));
  c->InsertEvent(c->FindFirstAfter(50), TextAt(50, "t"));
  int lo, hi, sum, n;
  // Only notes count: 64, 40 and 70 sum to 174 over 3 notes, and the text record is passed over.
  ASSERT_TRUE(c->GetAllNoteKeyStats(&lo, &hi, &sum, &n));
  EXPECT_EQ(std::make_tuple(lo, hi, sum, n), std::make_tuple(40, 70, 174, 3));
  // The range includes its first time and excludes its last. The text at 50 is no note and the
  // note at 200 falls outside, which leaves the one at 100.
  ASSERT_TRUE(c->GetNoteKeyStats(50, 200, &lo, &hi, &sum, &n));
  EXPECT_EQ(std::make_tuple(lo, hi, sum, n), std::make_tuple(40, 40, 40, 1));
  // A range without notes returns FALSE, so its outputs must not be used as statistics.
  EXPECT_FALSE(c->GetNoteKeyStats(201, 300, &lo, &hi, &sum, &n));
  EXPECT_EQ(c->FindFirstNote()->GetKey(), 64);
  CStream* l = c->Clone(track, CStream::CloneLinked, TRUE);
  // Name and colour are shared by linked clips, so setting them on c shows on l, and the prefix
  // search finds both clips. The search minds upper and lower case.
  c->SetName("Verse");
  c->SetColor(RGB(1, 2, 3));
  EXPECT_STREQ(l->GetName(), "Verse");
  EXPECT_EQ(l->GetColor(), RGB(1, 2, 3));
  CWArray<CStream*> found;
  EXPECT_EQ(song->FindClipsByNamePrefix("Ver", found), 2);
  EXPECT_EQ(song->FindClipsByNamePrefix("ver", found), 0);
}

// Moving a clip must take its records out of one track's event count and add them to the other's,
// or the totals drift from the clips.
TEST_F(Stream, MoveAndSwap) {
  CTrack* t2 = CTrack::Create(song, 2);
  CStream* a = CStream::Create(track, 1, TRUE);
  a->InsertEvent(0, NoteAt(10));
  EXPECT_EQ(track->GetEventCount(), 1);
  a->MoveToTrack(t2, TRUE);
  EXPECT_EQ(a->GetTrack(), t2);
  EXPECT_EQ(track->m_Clips.GetSize(), 0);
  EXPECT_EQ(t2->m_Clips.GetSize(), 1);
  EXPECT_EQ(track->GetEventCount(), 0);
  EXPECT_EQ(t2->GetEventCount(), 1);
  CStream* b = CStream::Create(track, 1, TRUE);
  b->InsertEvent(0, NoteAt(500));
  b->InsertEvent(1, NoteAt(600));
  // Swap exchanges the records and the starts, but each clip stays in its own track, so t2's count
  // goes from 1 to 2.
  a->Swap(b);
  EXPECT_EQ(Times(a), (std::vector<LONG>{500, 600}));
  EXPECT_EQ(Times(b), (std::vector<LONG>{10}));
  EXPECT_EQ(a->GetTrack(), t2);
  EXPECT_EQ(t2->GetEventCount(), 2);
}

// Created with FALSE, the clip knows its track but is absent from the track's clip array, and it
// can be filled before it joins. Joining a second time must not add it twice.
TEST_F(Stream, RecordingClipJoinsItsTrackLater) {
  CStream* c = CStream::Create(track, 1, FALSE);
  EXPECT_FALSE(c->IsInTrack());
  c->AddEvent(NoteAt(1000));
  c->AddEvent(NoteAt(1010));
  EXPECT_EQ(Times(c), (std::vector<LONG>{1000, 1010}));
  c->AddToTrack(TRUE);
  EXPECT_TRUE(c->IsInTrack());
  EXPECT_EQ(track->m_Clips.GetSize(), 1);
  c->AddToTrack(TRUE);
  EXPECT_EQ(track->m_Clips.GetSize(), 1);
  EXPECT_EQ(GetRecordPassCount(), 1);
  // The pass count belongs to no clip or song, so it is reset at the end to keep it from leaking
  // into other tests.
  SeqCountRecordLoopPoint();
  EXPECT_EQ(GetRecordPassCount(), 2);
  SeqResetRecordLoopPoints();
}

// A reader on another thread walks a clip that recording appends to; the
// store's growth must never free the block the reader holds (the sanitizer
// build reports any read of freed memory).
TEST(StreamThreads, GrowthNeverFreesABlockAReaderHolds) {
  CStream* c = CStream::Create(nullptr, 1, FALSE);
  ASSERT_NE(c, nullptr);
  std::atomic<bool> done{false};
  std::atomic<long> seen{0};
  std::thread reader([&] {
    while (!done.load()) {
      // The guard must open before the count and the records are read. It closes at the end of
      // each pass, so blocks replaced meanwhile do not stay held for the whole run.
      CStream::ReadGuard guard;
      // The count is read once per pass. Records the writer appends after that are left for the
      // next pass.
      int n = c->GetEventCount();
      long sum = 0;
      for (int i = 0; i < n; i++) sum += c->GetEventRef(i)->GetKey();
      // An empty clip adds 0, which avoids dividing by zero before the first append arrives.
      seen += n > 0 ? sum / n : 0;
    }
  });
  for (int i = 0; i < 20000; i++) {
    CEvent e;
    e.Init(CEvent::Note, (DWORD)i);
    e.SetKey(60);
    ASSERT_TRUE(c->AddEvent(e));
  }
  // The reader has to be stopped and joined before the reclaim, since an open guard could keep
  // retired blocks alive and the count above zero.
  done = true;
  reader.join();
  CStream::ReclaimRetiredBlocks();
  EXPECT_EQ(CStream::GetRetiredBlockCount(), 0);
  EXPECT_EQ(c->GetEventCount(), 20000);
  CStream::Destroy(c);
}

TEST(StreamThreads, RetiredBlocksWaitForOpenGuards) {
  CStream* c = CStream::Create(nullptr, 1, FALSE);
  {
    CStream::ReadGuard guard;
    // The block grows at the 256th record and again at the 512th, to 768, so two replaced blocks
    // wait for the guard.
    for (int i = 0; i < 600; i++) c->AddEvent(NoteAt(i));
    EXPECT_EQ(CStream::GetRetiredBlockCount(), 2);  // grown twice, freed never
  }
  CStream::ReclaimRetiredBlocks();
  EXPECT_EQ(CStream::GetRetiredBlockCount(), 0);
  CStream::Destroy(c);
}

// Blocks past 2 MB are mappings of their own, unmapped when freed: a block a
// guard still holds stays readable until the guard closes, and a clip
// growing past the edge and shrinking back keeps its records.
TEST(StreamThreads, LargeRetiredBlocksStayReadableUnderAGuard) {
  CStream* c = CStream::Create(nullptr, 1, FALSE);
  const int kBig = 400000;  // 4.8 MB of records
  // Half the records, 200000 of 12 bytes each, already take 2.4 MB, so the block being replaced
  // later is one of the large ones.
  for (int i = 0; i < kBig / 2; i++) ASSERT_TRUE(c->AddEvent(NoteAt(i)));
  {
    CStream::ReadGuard guard;
    // This pointer goes into the current block. The appends below replace that block, and only the
    // guard keeps the pointer readable.
    const CEvent* held = c->GetEventRef(kBig / 2 - 1);
    for (int i = kBig / 2; i < kBig; i++) ASSERT_TRUE(c->AddEvent(NoteAt(i)));
    EXPECT_GT(CStream::GetRetiredBlockCount(), 0);
    EXPECT_EQ(held->GetTime(), (DWORD)(kBig / 2 - 1));  // the replaced block is still there
  }
  CStream::ReclaimRetiredBlocks();
  EXPECT_EQ(CStream::GetRetiredBlockCount(), 0);
  ASSERT_EQ(c->GetEventCount(), kBig);
  // Keeps the first 10 and the last 10 records. Slot 10 then holds time 399990, because 400000
  // minus 20 plus 10 is the first record behind the gap.
  ASSERT_TRUE(c->RemoveEvents(10, kBig - 20));
  ASSERT_EQ(c->GetEventCount(), 20);
  for (int i = 0; i < 20; i++) EXPECT_EQ(c->GetEventRef(i)->GetTime(), (DWORD)(i < 10 ? i : kBig - 20 + i));
  EXPECT_EQ(c->GetCapacity(), 256);
  CStream::ReclaimRetiredBlocks();
  CStream::Destroy(c);
}

// An audio record's clip starts where its audio starts and ends where its
// audio ends, in ticks of the song's tempo map.
TEST_F(Stream, AudioRecordsPlaceTheClipBySample) {
  // At 220.5 samples a tick, the record at 480 sits at sample 105840. Its audio begins 2205
  // samples before that, at 103635 or tick 470, and ends 44100 samples later at 147735, which is
  // tick 670.
  CStream* c = CStream::Create(track, 1, TRUE);
  CEvent w;
  w.Init(CEvent::Audio, 480);
  CAudEvent* a = w.GetAudEvent();
  a->InsertSilence(0, 44100);
  a->SetAnchorPoint(2205);  // 10 ticks at 100 BPM, 120 ticks a quarter, 44100 Hz
  ASSERT_TRUE(c->InsertEvent(0, w));
  EXPECT_EQ(c->GetAudioCount(), 1);
  LONG s, e;
  c->GetEventSpan(0, &s, &e);
  EXPECT_EQ(s, SeqTicksToSamples(song, 480) - 2205);
  EXPECT_EQ(e, s + 44100);
  EXPECT_EQ(c->GetStartTime(), 470);
  EXPECT_EQ(c->GetEndTime(), SeqSamplesToTicks(song, e));
  // Places the beginning of the audio, not its anchor, so the clip's start reads exactly 1000.
  c->SetStartSampleTime(SeqTicksToSamples(song, 1000));
  EXPECT_EQ(c->GetStartTime(), 1000);
  CStream* copy = c->Clone(track, CStream::CloneCopy, TRUE);
  // A copied clip gets an audio event of its own, so the two records do not share one object.
  EXPECT_NE(copy->GetEventRef(0)->GetAudEvent(), c->GetEventRef(0)->GetAudEvent());
  EXPECT_EQ(copy->GetAudioCount(), 1);
  c->RemoveAllEvents();
  EXPECT_EQ(c->GetAudioCount(), 0);
}

// A store held for loading cannot be copied: cloning with copied events fails
// and the track's clip array is as it was; a linked clone still shares it.
TEST_F(Stream, HeldStoreIsNotCopied) {
  // The hold belongs to the store, not to the clip it was set through: l cannot unlink while c has
  // set the hold, and can once c releases it.
  CStream* c = CStream::Create(track, 1, TRUE);
  c->InsertEvent(0, NoteAt(10));
  c->HoldCapacity(TRUE);
  const int before = track->m_Clips.GetSize();
  EXPECT_EQ(c->Clone(track, CStream::CloneCopy, TRUE), nullptr);
  EXPECT_EQ(track->m_Clips.GetSize(), before);
  EXPECT_EQ(c->Unlink(), TRUE);  // nothing shared: nothing to copy
  CStream* l = c->Clone(track, CStream::CloneLinked, TRUE);
  ASSERT_NE(l, nullptr);
  EXPECT_FALSE(l->Unlink());  // the copy is refused; the clips stay linked
  EXPECT_TRUE(l->IsLinkedTo(c));
  c->HoldCapacity(FALSE);
  EXPECT_TRUE(l->Unlink());
  EXPECT_FALSE(l->IsLinkedTo(c));
}

// Removing the first record of a shared store moves every linked clip's start.
TEST_F(Stream, RemovingTheFirstRecordMovesEveryLinkedStart) {
  // The first record's 30 tick gap to the next is added to every linked start: a goes from 0 to 30
  // and b from 1000 to 1030. The last record's stored time drops from 50 to 20, so nothing moves
  // in either clip.
  CStream* a = CStream::Create(track, 1, TRUE);
  for (LONG t : {0, 30, 50}) a->InsertEvent(a->FindFirstAfter(t), NoteAt(t));
  CStream* b = a->Clone(track, CStream::CloneLinked, TRUE);
  b->SetStartTime(1000);
  ASSERT_TRUE(a->RemoveEvents(0, 1));
  EXPECT_EQ(Times(a), (std::vector<LONG>{30, 50}));
  EXPECT_EQ(Times(b), (std::vector<LONG>{1030, 1050}));
  EXPECT_EQ(a->GetEventRef(0)->GetTime(), 0u);
}

// A run appended at once leaves what the same records appended one by one
// leave: records, start, capacity, the track's count, and what sinks and
// linked clips hear (one notice per record, as before).
// Appends the records as a loader that decodes in place does: into the
// room past the count while the clip offers it, each other record alone.
// The room is never offered to a clip whose insertions others must hear of.
void AppendInPlace(CStream* c, const std::vector<CEvent>& recs, bool bRoomAllowed) {
  size_t at = 0;
  while (at < recs.size()) {
    // Starts at -1 so that the check below can tell that the call wrote 0 when it offered no room.
    int nRoom = -1;
    CEvent* pRoom = c->GetAppendRoom(&nRoom);
    EXPECT_TRUE(pRoom == nullptr ? nRoom == 0 : nRoom > 0);
    if (!bRoomAllowed) {
      EXPECT_EQ(pRoom, nullptr);
    }
    // Taken before writing, to prove after the commit that the records were not moved to another
    // block.
    const CEvent* pBlock = c->GetEventCount() > 0 ? c->GetEventRef(0) : nullptr;
    const DWORD nStart = (DWORD)c->GetStart();
    int k = 0;
    for (; pRoom && k < nRoom && at + k < recs.size(); k++) {
      const CEvent& e = recs[at + k];
      // A record with a payload, or one before the clip's start, ends the run and goes through
      // InsertEvent below. The second kind would need a negative stored time, which a DWORD cannot
      // hold.
      if (e.HasPayload() || e.GetTime() < nStart) break;
      pRoom[k] = e;
      // The room takes raw stored records, so the start has to be subtracted here; InsertEvent
      // does this itself for absolute times.
      pRoom[k].SetTime(e.GetTime() - nStart);
    }
    // Only now do the k records count as part of the clip. The call is made for 0 as well, when
    // nothing was written or no room was offered.
    c->CommitAppendRoom(k);
    if (k > 0) {
      EXPECT_EQ(c->GetEventRef(0), pBlock);  // the block stayed where the records were written
    }
    at += (size_t)k;
    if (at < recs.size()) {
      // One record goes in alone each round, so the loop moves on even where room is never
      // offered.
      ASSERT_TRUE(c->InsertEvent(c->GetEventCount(), recs[at++]));
    }
  }
}

// Builds each case three ways, each on a track of its own so that the track counts do not mix,
// then compares the second and third result with the first.
TEST_F(Stream, AppendingARunEqualsAppendingItsRecordsOneByOne) {
  struct Case {
    const char* name;
    bool bSink, bLinked;
    std::vector<LONG> times;
  };
  // A block of 256 records: the run fits in it, fills it to the step where
  // it grows, or outgrows it.
  auto rising = [](int n) {
    std::vector<LONG> v;
    for (int i = 0; i < n; i++) v.push_back(100 + i);
    return v;
  };
  // A time of -1 stands for a text record at 110. The run of 256 matters because filling the last
  // slot already makes the block grow.
  const Case cases[] = {
      {"lone clip", false, false, rising(700)},
      {"run within the block", false, false, rising(100)},
      {"run to the block's end", false, false, rising(256)},
      {"with an event sink", true, false, {100, 100, 120, 130}},
      {"linked clip", false, true, {100, 110, 120}},
      {"a record before the start", false, false, {100, 110, 40, 130}},
      {"text among notes", false, false, {100, -1, 120}},
  };
  int nTrack = 10;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<CEvent> recs;
    for (LONG t : k.times) recs.push_back(t < 0 ? TextAt(110, "words") : NoteAt(t, 60 + (int)recs.size() % 12));
    // One by one, as a run, in place.
    CStream* clips[3] = {};
    CStream* links[3] = {};
    Recorder sinks[3];
    for (int w = 0; w < 3; w++) {
      CTrack* tr = CTrack::Create(song, nTrack++);
      ASSERT_NE(tr, nullptr);
      clips[w] = CStream::Create(tr, 1, TRUE);
      CStream* linked = links[w] = k.bLinked ? clips[w]->Clone(tr, CStream::CloneLinked, TRUE) : nullptr;
      if (k.bSink) clips[w]->AdviseEvents(&sinks[w]);
      // With only the link set, the sink listens on the linked clip while the records go in
      // through the other, so its log shows notices that crossed the link.
      if (linked) linked->AdviseEvents(&sinks[w]);
      clips[w]->HoldCapacity(TRUE);
      if (w == 0) {
        for (const CEvent& e : recs) ASSERT_TRUE(clips[w]->InsertEvent(clips[w]->GetEventCount(), e));
      } else if (w == 1) {
        ASSERT_TRUE(clips[w]->AppendEvents(recs.data(), (int)recs.size()));
      } else {
        AppendInPlace(clips[w], recs, !k.bSink && !k.bLinked);
      }
      clips[w]->HoldCapacity(FALSE);
      // A linked clip in the same track shows the same records, so the track counts them twice.
      EXPECT_EQ(tr->GetEventCount(), (int)recs.size() * (linked ? 2 : 1));
    }
    for (int w = 1; w < 3; w++) {
      SCOPED_TRACE(w == 1 ? "as a run" : "in place");
      EXPECT_EQ(Times(clips[w]), Times(clips[0]));
      EXPECT_EQ(clips[w]->GetStartTime(), clips[0]->GetStartTime());
      EXPECT_EQ(clips[w]->GetCapacity(), clips[0]->GetCapacity());
      ASSERT_EQ(clips[w]->GetEventCount(), clips[0]->GetEventCount());
      for (int i = 0; i < clips[0]->GetEventCount(); i++) {
        CEvent a, b;
        clips[0]->GetEvent(a, i);
        clips[w]->GetEvent(b, i);
        EXPECT_EQ(a.GetKind(), b.GetKind());
        // Records without a payload must agree byte for byte. Those with one are separate deep
        // copies whose pointers differ, so texts are compared by content.
        if (!a.HasPayload()) {
          EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << i;
        }
        if (a.GetType() == CEvent::Text) {
          EXPECT_STREQ(a.GetText(), b.GetText());
        }
      }
      EXPECT_EQ(sinks[w].log, sinks[0].log);
    }
    if (k.bSink || k.bLinked) {
      EXPECT_EQ(sinks[0].log.size(), recs.size() * (k.bSink && k.bLinked ? 2 : 1));
    }
    // The recorders are locals of this round while the clips live until the song is destroyed, and
    // emptying a store then would notify a recorder that is gone.
    for (int w = 0; w < 3; w++) {  // the sinks go before the song does
      clips[w]->UnadviseEvents(&sinks[w]);
      if (links[w]) links[w]->UnadviseEvents(&sinks[w]);
    }
  }
}

// Every edit of a store's records gives it a new serial, seen alike from a
// clip linked to it; reading leaves it, and no two stores ever share one.
TEST_F(Stream, EveryEditOfTheRecordsGivesTheStoreANewSerial) {
  // Each entry is applied to a fresh pair of linked clips, so one edit cannot hide that another
  // left the serial unchanged.
  struct Edit {
    const char* what;
    std::function<void(CStream*)> apply;
  };
  const Edit edits[] = {
      {"insert", [](CStream* c) { c->InsertEvent(c->FindFirstAfter(15), NoteAt(15)); }},
      {"append", [](CStream* c) { c->AddEvent(NoteAt(2000)); }},
      {"append a run", [](CStream* c) {
         const CEvent run[2] = {NoteAt(3000), NoteAt(3010)};
         c->AppendEvents(run, 2);
       }},
      {"replace", [](CStream* c) { c->SetEvent(1, NoteAt(20, 72)); }},
      {"remove", [](CStream* c) { c->RemoveEvents(1, 1); }},
      {"remove the first", [](CStream* c) { c->RemoveEvents(0, 1); }},
      {"insert time inside", [](CStream* c) { c->InsertTime(c->GetStartTime() + 5, 100); }},
      {"sort", [](CStream* c) {
         // Replacing the first record with one 5000 later puts the store out of order, but that is
         // itself an edit. The serial is therefore read again before sorting, to test the sort
         // alone.
         CEvent e = c->GetEventAt(0);
         e.SetTime((DWORD)(c->GetStartTime() + 5000));
         c->SetEvent(0, e);
         const DWORD before = c->GetEditSerial();
         c->SortEvents();
         EXPECT_NE(c->GetEditSerial(), before) << "the sort itself";
       }},
  };
  for (const Edit& edit : edits) {
    CStream* a = CStream::Create(track, 0, TRUE);
    for (LONG t : {10, 20, 30, 40}) a->AddEvent(NoteAt(t));
    CStream* linked = a->Clone(track, CStream::CloneLinked, TRUE);
    ASSERT_NE(linked, nullptr);
    // Read after the clone is made, so that the edit is the only thing that can account for a
    // change.
    const DWORD before = a->GetEditSerial();
    EXPECT_EQ(linked->GetEditSerial(), before) << edit.what;
    (void)a->GetEventAt(0);
    (void)a->FindFirstAfter(25);
    EXPECT_EQ(a->GetEditSerial(), before) << edit.what << ": reading";
    edit.apply(a);
    EXPECT_NE(a->GetEditSerial(), before) << edit.what;
    EXPECT_EQ(linked->GetEditSerial(), a->GetEditSerial()) << edit.what << ": the linked clip";
  }
  // Even two empty stores differ, so a serial also tells which store it came from.
  CStream* x = CStream::Create(track, 0, TRUE);
  CStream* y = CStream::Create(track, 0, TRUE);
  EXPECT_NE(x->GetEditSerial(), y->GetEditSerial());
  x->AddEvent(NoteAt(0));
  CStream* copy = x->Clone(track, CStream::CloneCopy, TRUE);
  EXPECT_NE(copy->GetEditSerial(), x->GetEditSerial()) << "a copy is a store of its own";
}

// Records written in place through the append room count as an edit once committed.
TEST_F(Stream, RecordsCommittedFromTheAppendRoomGiveANewSerial) {
  CStream* c = CStream::Create(track, 0, TRUE);
  c->HoldCapacity(TRUE);
  c->AddEvent(NoteAt(0));
  int room = 0;
  CEvent* slots = c->GetAppendRoom(&room);
  ASSERT_NE(slots, nullptr);
  ASSERT_GT(room, 1);
  // The clip starts at 0, so the stored time and the absolute time are both 10 and nothing needs
  // subtracting.
  slots[0] = NoteAt(10);
  // Read after the slot is written, so the change found below can only come from the commit.
  const DWORD before = c->GetEditSerial();
  c->CommitAppendRoom(1);
  EXPECT_NE(c->GetEditSerial(), before);
  c->HoldCapacity(FALSE);
}

// A walk's one read of a clip gives what the record-by-record reads give:
// a moved clip, a linked one at another start, a store grown past its block.
TEST_F(Stream, RecordRunMatchesTheSingleReads) {
  CStream* a = CStream::Create(track, 0, TRUE);
  for (LONG t = 0; t < 600; t += 2) a->AddEvent(NoteAt(t));   // past one block of 256
  CStream* linked = a->Clone(track, CStream::CloneLinked, TRUE);
  ASSERT_NE(linked, nullptr);
  // Moves only this clip's start. Its run must show the same record addresses as a's run, with a
  // start 1000 later.
  linked->SetStartTime(a->GetStartTime() + 1000);
  CStream* empty = CStream::Create(track, 0, TRUE);
  for (CStream* c : {a, linked, empty}) {
    const SStreamRecordRun run = GetStreamRecordRun(c);
    ASSERT_EQ(run.nCount, c->GetEventCount());
    EXPECT_EQ(run.nStart, c->GetStart());
    EXPECT_EQ(run.nSerial, c->GetEditSerial());
    for (int i = 0; i < run.nCount; ++i) {
      LONG t = -1;
      // The addresses are compared, not the contents: the run points into the store and holds no
      // copy, so it must be fetched again after an edit.
      ASSERT_EQ(&run.pRecords[i], c->GetEventRef(i, &t)) << i;
      ASSERT_EQ(run.nStart + (LONG)run.pRecords[i].GetTime(), t) << i;
    }
  }
  const DWORD before = GetStreamRecordRun(a).nSerial;
  // The run is fetched anew after this append, and the linked clip's new run has the added record
  // too.
  a->AddEvent(NoteAt(5));
  EXPECT_NE(GetStreamRecordRun(a).nSerial, before);
  EXPECT_EQ(GetStreamRecordRun(linked).nCount, a->GetEventCount());
}
