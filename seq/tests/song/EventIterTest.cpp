/*
 * Checks an iterator that merges the events of a song's tracks into one numbered sequence, and a
 * cache that tells which bank and patch apply at a tick. The tests build tracks and clips in a
 * fresh song, then make the iterator, call Reset and read by position. Events come ordered by
 * time, with ties going to the lower track number, then to clip and store order. Keys serve as
 * labels, so a pair of time and key shows where an event came from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "CPatchCache.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "CTrackEventIter.h"

namespace {

CEvent NoteAt(LONG t, int key) {
  CEvent e;
  e.Init(CEvent::Note, (DWORD)t);
  e.SetKey(key);
  return e;
}

CEvent PatchAt(LONG t, int bank, int patch) {
  CEvent e;
  e.InitChannel(CEvent::Patch, bank, patch);
  e.SetTime((DWORD)t);
  return e;
}

// Inserts behind events of the same time, so ties keep the order of the calls. The time given is
// song time: in an empty clip a note at 480 is stored at 0 and the clip starts at 480.
void Add(CStream* c, const CEvent& e) { c->InsertEvent(c->FindFirstAfter((LONG)e.GetTime()), e); }

struct Iter : ::testing::Test {
  CSeq* song = nullptr;
  void SetUp() override { song = CSeq::Create(); }
  void TearDown() override { CSeq::Destroy(song); }
  // track 1: keys 10 at 0 and 11 at 10; track 2: keys 20 at 0 and 21 at 5
  void TwoTracks() {
    CStream* a = CStream::Create(CTrack::Create(song, 1), 1, TRUE);
    Add(a, NoteAt(0, 10));
    Add(a, NoteAt(10, 11));
    CStream* b = CStream::Create(CTrack::Create(song, 2), 1, TRUE);
    Add(b, NoteAt(0, 20));
    Add(b, NoteAt(5, 21));
  }
  std::pair<LONG, int> At(CTrackEventIter& it, int p) {
    LONG t = -1;
    const CEvent* e = it.GetEventRef(p, &t);
    return {t, e ? e->GetKey() : -1};
  }
};

}  // namespace

TEST_F(Iter, MergesForwardInTimeThenTrackOrder) {
  TwoTracks();
  CTrackEventIter it(song->m_Tracks);
  EXPECT_EQ(it.Reset(0), 0);
  EXPECT_EQ(it.m_nTotal, 4);
  std::vector<std::pair<LONG, int>> got;
  for (int p = 0; p < 4; p++) got.push_back(At(it, p));
  std::vector<std::pair<LONG, int>> want = {{0, 10}, {0, 20}, {5, 21}, {10, 11}};
  EXPECT_EQ(got, want);
  // backwards from the end meets them in the reverse order
  got.clear();
  for (int p = 3; p >= 0; p--) got.push_back(At(it, p));
  EXPECT_EQ(got, (std::vector<std::pair<LONG, int>>{{10, 11}, {5, 21}, {0, 20}, {0, 10}}));
  EXPECT_FALSE(it.GetAt(4, nullptr, nullptr));
  CEvent e;
  it.GetEvent(e, 2);
  EXPECT_EQ(e.GetKey(), 21);
}

TEST_F(Iter, Seeking) {
  TwoTracks();
  CTrackEventIter it(song->m_Tracks);
  it.Reset(0);
  // Positions stand at times 0, 0, 5 and 10. SeekTime finds the first event at or after a time, so
  // 6 gives 3; SeekAfterTime wants one strictly later, so 0 skips both ties and gives 2. Past the
  // end the result is the total, 4.
  EXPECT_EQ(it.SeekTime(6), 3);
  EXPECT_EQ(it.SeekAfterTime(5), 3);
  EXPECT_EQ(it.SeekAfterTime(0), 2);
  EXPECT_EQ(it.SeekTime(11), 4);
  EXPECT_EQ(it.SeekTime(0), 0);
  EXPECT_EQ(it.Reset(5), 2);
}

TEST_F(Iter, ClipStartIsAddedAndNoTracksGiveNothing) {
  CTrackEventIter none(song->m_Tracks);
  EXPECT_EQ(none.Reset(0), 0);
  EXPECT_FALSE(none.GetAt(0, nullptr, nullptr));
  CStream* c = CStream::Create(CTrack::Create(song, 1), 1, TRUE);
  Add(c, NoteAt(480, 1));
  EXPECT_EQ(c->GetEventRef(0)->GetTime(), 0u);
  CTrackEventIter it(song->m_Tracks);
  it.Reset(0);
  EXPECT_EQ(At(it, 0), (std::pair<LONG, int>{480, 1}));
}

TEST_F(Iter, ManyClipsStayInOrderBothWays) {
  CTrack* t = CTrack::Create(song, 3);
  CTrack* u = CTrack::Create(song, 1);
  for (int k = 0; k < 5; k++) {
    CStream* c = CStream::Create(k % 2 ? t : u, 1, TRUE);
    // k * 7 + i * 3 makes clips collide: event 7 of clip 0 and the first of clip 3 both fall on
    // 21.
    for (int i = 0; i < 20; i++) Add(c, NoteAt(k * 7 + i * 3, k));
  }
  CTrackEventIter it(song->m_Tracks);
  it.Reset(0);
  ASSERT_EQ(it.m_nTotal, 100);
  LONG last = -1;
  std::vector<std::pair<LONG, int>> fwd;
  for (int p = 0; p < 100; p++) {
    auto x = At(it, p);
    EXPECT_GE(x.first, last);
    last = x.first;
    fwd.push_back(x);
  }
  for (int p = 99; p >= 0; p--) EXPECT_EQ(At(it, p), fwd[(size_t)p]);
  // a jump lands where the walk did
  EXPECT_EQ(At(it, 57), fwd[57]);
  EXPECT_EQ(At(it, 3), fwd[3]);
}

TEST_F(Iter, PatchInForce) {
  CTrack* t = CTrack::Create(song, 1);
  t->m_nBank = 2;
  t->m_nPatch = 7;
  CStream* c = CStream::Create(t, 1, TRUE);
  CPatchCache pc;
  pc.FindForClip(t, c, 100);  // empty clip: the track's own
  EXPECT_EQ(pc.m_nBank, 2);
  EXPECT_EQ(pc.m_nPatch, 7);
  Add(c, NoteAt(0, 1));
  Add(c, PatchAt(100, 0xFFFF, 33));
  Add(c, NoteAt(150, 1));
  Add(c, PatchAt(200, 5, 40));
  Add(c, NoteAt(250, 1));
  // The clip has gained events since the last lookup, so the cached answer has to go first.
  pc.Invalidate();
  pc.FindForClip(t, c, 50);
  EXPECT_EQ(pc.m_nBank, 2);  // before the first change: the track's
  EXPECT_EQ(pc.m_nPatch, 7);
  pc.FindForClip(t, c, 50);
  EXPECT_EQ(pc.m_nExamined, 0);  // same tick: no walk
  EXPECT_EQ(pc.m_nPatch, 7);
  // A change counts from its own tick on, so 100 already gives patch 33.
  pc.FindForClip(t, c, 100);
  EXPECT_EQ(pc.m_nBank, -1);  // 0xFFFF sign-extended
  EXPECT_EQ(pc.m_nPatch, 33);
  pc.FindForClip(t, c, 180);
  EXPECT_EQ(pc.m_nPatch, 33);
  pc.FindForClip(t, c, 900);
  EXPECT_EQ(pc.m_nBank, 5);
  EXPECT_EQ(pc.m_nPatch, 40);
  pc.FindForClip(t, c, 120);  // earlier: walks from the start again
  EXPECT_EQ(pc.m_nPatch, 33);

  CTrackEventIter it(song->m_Tracks);
  it.Reset(0);
  CPatchCache pi;
  pi.FindForIter(t, &it, 210);
  EXPECT_EQ(pi.m_nPatch, 40);
  pi.FindForIter(t, &it, 10);
  EXPECT_EQ(pi.m_nPatch, 7);
}

// Many clips with many ties, walked with jumps both ways: every position
// holds what a stable sort by time of the records in table order (track
// number, clip, store order) puts there.
TEST_F(Iter, JumpsBothWaysMatchAStableSortOfTheTable) {
  // A fixed seed repeats the same song and the same walk on each run, so a failing step can be
  // found again.
  unsigned seed = 7;
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  std::vector<std::pair<LONG, int>> want;
  for (int n = 1; n <= 12; n++) {
    CTrack* t = CTrack::Create(song, n);
    for (int k = 0; k < 1 + n % 3; k++) {
      CStream* c = CStream::Create(t, 1, TRUE);
      LONG time = (LONG)next(5);
      for (int i = 0; i < 30; i++) {
        time += (LONG)next(3);  // steps of 0 make ties inside the clip too
        // n * 4 + k differs for each clip, as k stays below 3, and its peak of 50 is under the
        // modulus.
        int key = (n * 4 + k) % 128;
        Add(c, NoteAt(time, key));
        want.emplace_back(time, key);
      }
    }
  }
  std::stable_sort(want.begin(), want.end(),
                   [](const std::pair<LONG, int>& a, const std::pair<LONG, int>& b) { return a.first < b.first; });
  CTrackEventIter it(song->m_Tracks);
  it.Reset(0);
  ASSERT_EQ(it.m_nTotal, (int)want.size());
  int p = 0;
  for (int step = 0; step < 3000; step++) {
    // next(9) gives 0 to 8, so a step runs from -3 to 5; the clamp below holds p inside the table.
    int move = (int)next(9) - 3;  // mostly forward, sometimes back
    if (next(50) == 0) move = (int)next((unsigned)want.size()) - p;  // a long jump
    p = std::clamp(p + move, 0, (int)want.size() - 1);
    ASSERT_EQ(At(it, p), want[(size_t)p]) << "at " << p << ", step " << step;
  }
}
