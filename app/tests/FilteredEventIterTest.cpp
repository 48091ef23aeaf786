// The event list's row model over real songs: empty cases, hidden kinds,
// the order of events at one tick walking both ways, seeking, far moves
// (bisection) against a plain merge of the same clips, and finding a row.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "CDict.h"
#include "CFilteredEventIter.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "UndoTestSupport.h"

using namespace undotest;

namespace {

struct Row {
  LONG tick;
  int track, clip, index;
  CStream* stream;
};

// Every listed, shown event in the promised order: tick, track, clip, index.
std::vector<Row> Merge(CDict<int, CTrack*>& tracks, const std::vector<int>& hidden) {
  std::vector<Row> rows;
  for (int t = 0; t < tracks.GetCount(); t++) {
    CTrack* tr = tracks.GetValueAt(t);
    for (int c = 0; c < tr->GetClipCount(); c++) {
      CStream* s = tr->GetClip(c);
      for (int i = 0; i < s->GetEventCount(); i++) {
        const int type = CEvent::TypeOfKind(s->GetEventRef(i)->GetKind());
        if (std::find(hidden.begin(), hidden.end(), type) != hidden.end()) continue;
        rows.push_back({s->GetEventTime(i), t, c, i, s});
      }
    }
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return std::tie(a.tick, a.track, a.clip, a.index) < std::tie(b.tick, b.track, b.clip, b.index);
  });
  return rows;
}

class FilteredEventIterTest : public ::testing::Test {
 protected:
  void SetUp() override { m_seq = CSeq::Create(); }
  void TearDown() override { CSeq::Destroy(m_seq); }
  CTrack* Track(int n) {
    CTrack* t = m_seq->GetTrack(n);
    if (!t) t = CTrack::Create(m_seq, n);
    m_tracks.SetAt(n, t);
    return t;
  }
  CSeq* m_seq = nullptr;
  CDict<int, CTrack*> m_tracks;
};

}  // namespace

TEST_F(FilteredEventIterTest, EmptyListsHaveNoRows) {
  CStream* s = nullptr;
  int i = -1;
  const struct {
    const char* what;
    std::vector<std::vector<LONG>> clips;  // of track 0, when listed
    bool listed;
    std::vector<int> hidden;
  } cases[] = {
      {"no listed track", {}, false, {}},
      {"a listed track without clips", {}, true, {}},
      {"a clip without events", {{}}, true, {}},
      {"every kind hidden", {{0, 10, 20}}, true, {CEvent::Note}},
  };
  for (const auto& c : cases) {
    m_tracks.RemoveAll();
    CTrack* t = CTrack::Create(m_seq, 5);
    for (const auto& times : c.clips) AddClip(m_seq, 5, times);
    if (c.listed) m_tracks.SetAt(5, t);
    CFilteredEventIter it(&m_tracks);
    for (int h : c.hidden) it.ShowKind(h, FALSE);
    EXPECT_EQ(0, it.Reset(0)) << c.what;
    EXPECT_EQ(0, it.GetCount()) << c.what;
    EXPECT_EQ(0, it.Seek(100)) << c.what;
    EXPECT_FALSE(it.GetAt(0, &s, &i)) << c.what;
    EXPECT_FALSE(it.Next()) << c.what;
    EXPECT_FALSE(it.Prev()) << c.what;
    CTrack::Delete(t);
  }
}

// Two tracks and two clips with events at one tick, a controller in
// between: the lower track first, then clip order, forward and backward;
// a clip of hidden kinds gives no rows.
TEST_F(FilteredEventIterTest, EventsAtOneTickKeepTrackAndClipOrderBothWays) {
  CStream* a = AddClip(m_seq, 3, {100, 200});
  CStream* b = AddClip(m_seq, 3, {100});
  CStream* low = AddClip(m_seq, 1, {100, 300});
  CStream* ctrls = CStream::Create(Track(2), 0, TRUE);
  AddEvent(ctrls, Ctrl(100, 7, 1));
  AddEvent(ctrls, Ctrl(150, 7, 2));
  Track(3);
  Track(1);
  CFilteredEventIter it(&m_tracks);
  EXPECT_EQ(0, it.Reset(0));
  ASSERT_EQ(7, it.GetCount());
  const std::vector<std::pair<CStream*, int>> want = {{low, 0}, {ctrls, 0}, {a, 0}, {b, 0},
                                                      {ctrls, 1}, {a, 1},   {low, 1}};
  std::vector<std::pair<CStream*, int>> forward, backward;
  CStream* s;
  int i;
  for (it.Seek(0); it.GetCurrent(&s, &i); it.Next()) forward.push_back({s, i});
  EXPECT_EQ(want, forward);
  EXPECT_EQ(7, it.GetRow());
  while (it.Prev()) {
    ASSERT_TRUE(it.GetCurrent(&s, &i));
    backward.insert(backward.begin(), {s, i});
  }
  EXPECT_EQ(want, backward) << "Prev retraces Next";
  // Seeking: the first event at or after the tick; past the last, the count.
  const struct {
    LONG tick;
    int row;
  } seeks[] = {{0, 0}, {100, 0}, {101, 4}, {150, 4}, {151, 5}, {300, 6}, {301, 7}, {99999, 7}};
  for (const auto& c : seeks) EXPECT_EQ(c.row, it.Seek(c.tick)) << c.tick;
  // The controllers' clip hidden: its cursor stays at its end, no rows.
  it.ShowKind(CEvent::Control, FALSE);
  EXPECT_FALSE(it.IsKindShown(CEvent::Control));
  it.Reset(0);
  EXPECT_EQ(5, it.GetCount());
  for (int r = 0; r < it.GetCount(); r++) {
    ASSERT_TRUE(it.GetAt(r, &s, &i));
    EXPECT_NE(ctrls, s) << r;
  }
  EXPECT_EQ(3, it.FindRow(a, 1));
  EXPECT_EQ(5, it.FindRow(ctrls, 0)) << "a hidden event is not listed";
  it.ToggleKind(CEvent::Control);
  it.Reset(0);
  EXPECT_EQ(1, it.FindRow(ctrls, 0));
  EXPECT_EQ(3, it.FindRow(b, 0));
  CEvent e;
  ASSERT_TRUE(it.GetEvent(4, e));
  EXPECT_EQ(150u, e.GetTime());
  LONG tick = 0;
  ASSERT_NE(nullptr, it.GetEventRef(6, &tick));
  EXPECT_EQ(300, tick);
  EXPECT_EQ(nullptr, it.GetEventRef(7, &tick));
}

// Many clips with clip starts, shared ticks and two kinds: every row, far
// moves both ways and the rows at times agree with a plain merge, with and
// without a hidden kind.
TEST_F(FilteredEventIterTest, FarMovesAndTimesAgreeWithAPlainMerge) {
  unsigned seed = 12345;
  auto rnd = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int t = 0; t < 4; t++)
    for (int c = 0; c < 3; c++) {
      CStream* s = CStream::Create(Track(t * 2), 0, TRUE);
      s->SetStartTime((LONG)rnd(200));
      for (int k = 0; k < 300; k++) {
        const LONG tick = (LONG)(rnd(400) * 10);
        AddEvent(s, rnd(3) ? Note(tick, 60) : Ctrl(tick, 7, 1));
      }
    }
  for (const std::vector<int>& hidden : {std::vector<int>{}, std::vector<int>{CEvent::Control}}) {
    CFilteredEventIter it(&m_tracks);
    for (int h : hidden) it.ShowKind(h, FALSE);
    it.Reset(0);
    const std::vector<Row> rows = Merge(m_tracks, hidden);
    ASSERT_EQ((int)rows.size(), it.GetCount());
    CStream* s;
    int i;
    for (int r = 0; r < (int)rows.size(); r++) {
      ASSERT_TRUE(it.GetAt(r, &s, &i)) << r;
      ASSERT_EQ(rows[(size_t)r].stream, s) << r;
      ASSERT_EQ(rows[(size_t)r].index, i) << r;
    }
    for (int r : {3000, 10, 2500, 1, 2999, 700, 1400, 0, 1399}) {
      if (r >= (int)rows.size()) continue;
      ASSERT_TRUE(it.GetAt(r, &s, &i)) << r;
      EXPECT_EQ(rows[(size_t)r].stream, s) << r;
      EXPECT_EQ(rows[(size_t)r].index, i) << r;
      EXPECT_EQ(r, it.FindRow(s, i));
    }
    for (LONG tick : {0L, 5L, 1000L, 2005L, 4200L}) {
      const int want = (int)(std::lower_bound(rows.begin(), rows.end(), tick,
                                              [](const Row& a, LONG t) { return a.tick < t; }) -
                             rows.begin());
      EXPECT_EQ(want, it.RowAtTime(tick)) << tick;
    }
  }
}
