#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CMarkerList.h"
#include "MapTestOwner.h"

namespace {

CMarkerEntry Marker(LONG time, LONG base, const char* name) {
  CMarkerEntry e;
  e.nTime = time;
  e.nTimeBase = base;
  e.strName = name;
  return e;
}

const LONG T = CMarkerEntry::Ticks, F = CMarkerEntry::Frames, S = CMarkerEntry::Samples;

class MarkerListTest : public ::testing::Test {
 protected:
  MarkerListTest() { list = CMarkerList::Create(song); }
  ~MarkerListTest() override { CMarkerList::Destroy(list); }

  // Order matters: song is made by owner and tempo is looked up through song, so owner comes
  // first. It also outlives the list, which the destructor body frees before the members go.
  CTestMapOwner owner;
  CSeq* song = owner.NewSong(120, 44100);
  CTempoMap& tempo = *owner.Of(song).pTempo;
  CMarkerList* list;

  static std::vector<std::string> Names(const CMarkerList& l) {
    std::vector<std::string> v;
    for (int i = 0; i < l.GetCount(); i++) v.push_back(l.GetAt(i)->strName);
    return v;
  }
  // name@ticks of every marker, in list order
  static std::vector<std::string> At(const CMarkerList& l) {
    std::vector<std::string> v;
    for (int i = 0; i < l.GetCount(); i++)
      v.push_back(l.GetAt(i)->strName + "@" + std::to_string(l.GetTicks(*l.GetAt(i))));
    return v;
  }
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(MarkerListTest, ConversionsOfEachTimeBase) {
  // 100 BPM at timebase 120: 200 ticks = 1 s = 30 frames = 44100 samples.
  struct Case {
    // A second of 200 ticks holds 30 frames, so one frame is 6.67 ticks, rounded to 7, and 44100 /
    // 30 = 1470 samples.
    LONG base, stored, ticks, samples;
  } cases[] = {{T, 200, 200, 44100}, {F, 30, 200, 44100}, {S, 44100, 200, 44100}, {F, 1, 7, 1470}};
  for (const Case& c : cases) {
    CMarkerEntry e = Marker(c.stored, c.base, "m");
    EXPECT_EQ(list->GetTicks(e), c.ticks) << c.base;
    EXPECT_EQ(list->GetSampleTime(e), c.samples) << c.base;
    CMarkerEntry back = Marker(-1, c.base, "m");
    list->SetTime(back, list->GetTicks(e));
    if (c.base != F || c.stored != 1) {  // 7 ticks is frame 1.05: back to frame 1 all the same
      EXPECT_EQ(back.nTime, c.stored) << c.base;
    }
    list->SetFromSampleTime(back, c.samples);
    EXPECT_EQ(back.nTime, c.stored) << c.base;
  }
}

TEST_F(MarkerListTest, AddKeepsRealTimeOrder) {
  ASSERT_TRUE(list->Add(Marker(400, T, "first")));
  ASSERT_TRUE(list->Add(Marker(400, T, "second")));
  ASSERT_TRUE(list->Add(Marker(100, T, "earlier")));
  ASSERT_TRUE(list->Add(Marker(60, F, "frames")));      // 400 ticks as well
  ASSERT_TRUE(list->Add(Marker(44100, S, "samples")));  // 200 ticks
  EXPECT_EQ(Names(*list), (Strings{"earlier", "samples", "first", "second", "frames"}));
  // With no marker at or before the time, the search gives 0, although marker 0 lies at sample
  // 22050. Where several markers share the time, it gives the last: 88200 gives 4, and one sample
  // less falls back to 1.
  EXPECT_EQ(list->FindBySampleTime(0), 0);
  EXPECT_EQ(list->FindBySampleTime(88200), 4);
  EXPECT_EQ(list->FindBySampleTime(88199), 1);
  EXPECT_EQ(list->FindBySampleTime(1 << 30), 4);
  EXPECT_EQ(list->FindAtOrBefore(399), 1);
  EXPECT_EQ(list->FindAtOrBefore(400), 4);
  EXPECT_EQ(list->Find(Marker(400, T, "second")), 3);
  EXPECT_EQ(list->Find(Marker(400, T, "first")), 2);
  EXPECT_EQ(list->Find(Marker(400, T, "Second")), -1);  // names compare with case
  EXPECT_EQ(list->Find(Marker(60, F, "frames")), 4);
  EXPECT_EQ(list->Find(Marker(401, T, "first")), -1);
}

TEST_F(MarkerListTest, EmptyList) {
  // Both searches give 0 for an empty list too, so 0 does not prove that a marker exists; Find has
  // -1 for that.
  EXPECT_EQ(list->FindBySampleTime(1000), 0);
  EXPECT_EQ(list->FindAtOrBefore(1000), 0);
  EXPECT_EQ(list->Find(Marker(0, T, "x")), -1);
  CMarkerList* dest = CMarkerList::Create(song);
  BOOL touched = FALSE;
  EXPECT_TRUE(list->CopyRange(dest, 0, 1000, &touched));
  EXPECT_FALSE(touched);
  EXPECT_EQ(dest->GetCount(), 0);
  EXPECT_TRUE(list->CutRange(dest, 0, 1000, TRUE, &touched));
  EXPECT_TRUE(list->Paste(dest, 0, 3, 100, TRUE));
  EXPECT_EQ(list->GetCount(), 0);
  CMarkerList::Destroy(dest);
}

TEST_F(MarkerListTest, LockedMarkersKeepRealTimeWhenTempoChanges) {
  ASSERT_TRUE(list->Add(Marker(400, T, "ticks")));
  ASSERT_TRUE(list->Add(Marker(60, F, "frames")));
  ASSERT_TRUE(list->Add(Marker(88200, S, "samples")));
  // The tempo is in hundredths of a BPM. At 200 BPM a second has 400 ticks, so markers locked at
  // two seconds move from tick 400 to 800 with no change to nTime.
  ASSERT_TRUE(tempo.Reset(CTempoEntry{0, 20000, 0}));  // twice as fast
  EXPECT_EQ(list->GetAt(0)->nTime, 400);
  EXPECT_EQ(list->GetTicks(*list->GetAt(0)), 400);
  EXPECT_EQ(list->GetTicks(*list->GetAt(1)), 800);
  EXPECT_EQ(list->GetTicks(*list->GetAt(2)), 800);
  EXPECT_EQ(list->GetAt(1)->nTime, 60);
  list->Sort();
  EXPECT_EQ(Names(*list), (Strings{"ticks", "frames", "samples"}));
}

TEST_F(MarkerListTest, FrameMarkersSortAtTheirRealTimeUnderAnOffset) {
  // The offset is 108000 frames, one hour at 30 a second. SetTime adds it, so one second in is
  // stored as 108030, and the sample time takes it off again; ordering by the raw frame number
  // would put the marker far behind the others.
  tempo.SetSmpteOffset(30 * 3600);  // song start at 01:00:00:00
  CMarkerEntry f = Marker(0, F, "frames");
  list->SetTime(f, 200);  // one second into the song
  EXPECT_EQ(f.nTime, 30 * 3600 + 30);
  EXPECT_EQ(list->GetSampleTime(f), 44100);
  ASSERT_TRUE(list->Add(Marker(100, T, "before")));
  ASSERT_TRUE(list->Add(Marker(300, T, "after")));
  ASSERT_TRUE(list->Add(f));
  EXPECT_EQ(Names(*list), (Strings{"before", "frames", "after"}));
  CMarkerEntry back = Marker(0, F, "x");
  list->SetFromSampleTime(back, 44100);
  EXPECT_EQ(back.nTime, f.nTime);
}

TEST_F(MarkerListTest, SortMovesOnlyPastStrictlyLaterMarkers) {
  for (const char* n : {"a", "b", "c", "d"}) ASSERT_TRUE(list->Add(Marker(100, T, n)));
  // Writing nTime directly leaves the list out of order until Sort is called.
  list->GetAt(0)->nTime = 500;
  list->GetAt(3)->nTime = 0;
  // a@500 b@100 c@100 d@0: a shell sort is no stable sort, so the two
  // markers at 100 change places.
  list->Sort();
  EXPECT_EQ(Names(*list), (Strings{"d", "c", "b", "a"}));
  list->SetAt(1, Marker(700, T, "c2"), TRUE);
  EXPECT_EQ(Names(*list), (Strings{"d", "b", "a", "c2"}));
}

TEST_F(MarkerListTest, DefaultNames) {
  std::string s;
  list->MakeDefaultName(s);
  EXPECT_EQ(s, "A1");
  list->MakeDefaultName(s);
  EXPECT_EQ(s, "A2");
  list->NextNameLetter();
  list->MakeDefaultName(s);
  EXPECT_EQ(s, "B1");
  list->NextNameLetter();
  list->NextNameLetter();  // C unused: no further move
  list->MakeDefaultName(s);
  EXPECT_EQ(s, "C1");
  // Letter 25 is Z and the counter holds the last number used, so the next name is Z5; the letter
  // after Z is A, with numbers from 1 again.
  list->SetNameState(25, 4);
  list->MakeDefaultName(s);
  EXPECT_EQ(s, "Z5");
  list->NextNameLetter();
  list->MakeDefaultName(s);
  EXPECT_EQ(s, "A1");
}

TEST_F(MarkerListTest, RescaleLockedMarkers) {
  ASSERT_TRUE(list->Add(Marker(100, T, "ticks")));
  ASSERT_TRUE(list->Add(Marker(108030, F, "frames")));
  ASSERT_TRUE(list->Add(Marker(10000000, S, "samples")));
  // A new offset at the same rate moves both kinds of locked marker.
  EXPECT_EQ(Names(*list), (Strings{"ticks", "samples", "frames"}));
  // The old offset of 108000 comes off each locked marker: 108030 becomes 30. Tick markers are
  // left alone, and a call with equal rates and equal offsets returns FALSE.
  EXPECT_TRUE(list->RescaleLocked(30, 30, 108000, 0));
  EXPECT_EQ(list->GetAt(0)->nTime, 100);
  EXPECT_EQ(list->GetAt(1)->nTime, 10000000 - 108000);
  EXPECT_EQ(list->GetAt(2)->nTime, 30);
  EXPECT_FALSE(list->RescaleLocked(30, 30, 0, 0));
  // A sample position times a rate needs more than 32 bits.
  ASSERT_TRUE(list->SetCount(0));
  ASSERT_TRUE(list->Add(Marker(10000000, S, "samples")));
  // 10000000 * 48000 / 44100 is 10884353.7, rounded to 10884354.
  EXPECT_TRUE(list->RescaleLocked(44100, 48000, 0, 0));
  EXPECT_EQ(list->GetAt(0)->nTime, 10884354);
  EXPECT_FALSE(list->RescaleLocked(0, 48000, 0, 0));  // no rate to scale from
}

TEST_F(MarkerListTest, CopyRangeMakesTimesRelativeInTheirOwnBase) {
  ASSERT_TRUE(list->Add(Marker(100, T, "a")));
  ASSERT_TRUE(list->Add(Marker(60, F, "b")));  // 400 ticks
  ASSERT_TRUE(list->Add(Marker(900, T, "c")));
  CMarkerList* dest = CMarkerList::Create(song);
  BOOL touched = FALSE;
  // Both ends belong to the range, so c at 900 is taken. b lies 200 ticks after the start, which
  // its own base stores as 30 frames.
  ASSERT_TRUE(list->CopyRange(dest, 200, 900, &touched));
  EXPECT_TRUE(touched);
  EXPECT_EQ(At(*dest), (Strings{"b@200", "c@700"}));
  EXPECT_EQ(dest->GetAt(0)->nTimeBase, F);
  EXPECT_EQ(dest->GetAt(0)->nTime, 30);
  EXPECT_EQ(list->GetCount(), 3);
  CMarkerList::Destroy(dest);
}

TEST_F(MarkerListTest, CutRange) {
  struct Case {
    const char* name;
    // Both ends are included, so closing 200 to 500 moves later markers back by 301: d goes from
    // 900 to 599. A marker at index 0 inside the range is copied to the cut but stays in the list
    // at its time.
    LONG from, thru;
    BOOL closeGap;
    Strings left, cut;
    BOOL touched;
  } cases[] = {
      {"middle", 200, 500, FALSE, {"a@100", "d@900"}, {"b@0", "c@300"}, TRUE},
      {"middle closed", 200, 500, TRUE, {"a@100", "d@599"}, {"b@0", "c@300"}, TRUE},
      // The marker before the range stays and is no part of the cut.
      {"after a", 150, 450, FALSE, {"a@100", "c@500", "d@900"}, {"b@50"}, TRUE},
      {"first stays", 0, 250, FALSE, {"a@100", "c@500", "d@900"}, {"a@100", "b@200"}, TRUE},
      {"first stays, closed", 50, 250, TRUE, {"a@100", "c@299", "d@699"}, {"a@50", "b@150"}, TRUE},
      {"nothing inside", 600, 800, FALSE, {"a@100", "b@200", "c@500", "d@900"}, {}, FALSE},
  };
  for (const Case& c : cases) {
    CMarkerList* l = CMarkerList::Create(song);
    for (auto [t, n] : std::vector<std::pair<LONG, const char*>>{{100, "a"}, {200, "b"}, {500, "c"}, {900, "d"}})
      ASSERT_TRUE(l->Add(Marker(t, T, n)));
    CMarkerList* dest = CMarkerList::Create(song);
    BOOL touched = FALSE;
    ASSERT_TRUE(l->CutRange(dest, c.from, c.thru, c.closeGap, &touched)) << c.name;
    EXPECT_EQ(At(*l), c.left) << c.name;
    EXPECT_EQ(At(*dest), c.cut) << c.name;
    EXPECT_EQ(touched, c.touched) << c.name;
    CMarkerList::Destroy(dest);
    CMarkerList::Destroy(l);
  }
}

TEST_F(MarkerListTest, Paste) {
  CMarkerList* src = CMarkerList::Create(song);
  ASSERT_TRUE(src->Add(Marker(0, T, "x")));
  ASSERT_TRUE(src->Add(Marker(15, F, "y")));  // 100 ticks
  struct Case {
    const char* name;
    // Inserting moves markers from the paste point on by count * unit: with 2 and 300, b goes from
    // 200 to 800. Replacing removes those in the pasted span instead: 200 to 500 takes b and c,
    // while a unit of 150 ends at 350 and spares c.
    BOOL insert;
    int count;
    Strings result;
    LONG unit = 300;
  } cases[] = {
      {"insert", TRUE, 1, {"a@100", "x@200", "y@300", "b@500", "c@700"}},
      {"insert twice", TRUE, 2, {"a@100", "x@200", "y@300", "x@500", "y@600", "b@800", "c@1000"}},
      {"replace", FALSE, 1, {"a@100", "x@200", "y@300"}},
      {"replace a shorter span", FALSE, 1, {"a@100", "x@200", "y@300", "c@400"}, 150},
  };
  for (const Case& c : cases) {
    CMarkerList* l = CMarkerList::Create(song);
    for (auto [t, n] : std::vector<std::pair<LONG, const char*>>{{100, "a"}, {200, "b"}, {400, "c"}})
      ASSERT_TRUE(l->Add(Marker(t, T, n)));
    ASSERT_TRUE(l->Paste(src, 200, c.count, c.unit, c.insert)) << c.name;
    EXPECT_EQ(At(*l), c.result) << c.name;
    CMarkerList::Destroy(l);
  }
  CMarkerList::Destroy(src);
}

TEST_F(MarkerListTest, CloneSwapAndDifferences) {
  ASSERT_TRUE(list->Add(Marker(100, T, "a")));
  ASSERT_TRUE(list->Add(Marker(60, F, "b")));
  std::string s;
  list->MakeDefaultName(s);
  CSeq* other = owner.NewSong();
  CMarkerList* clone = list->Clone(other);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetSeq(), other);
  EXPECT_FALSE(clone->IsDifferent(list));
  clone->GetAt(1)->strName = "B";
  EXPECT_TRUE(clone->IsDifferent(list));
  CMarkerList* empty = CMarkerList::Create(other);
  // Swap exchanges the markers and the naming state, while each list keeps its own song.
  empty->Swap(list);
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(empty->GetCount(), 2);
  EXPECT_EQ(empty->GetSeq(), other);
  EXPECT_EQ(empty->GetNameCounter(), 1);
  EXPECT_EQ(list->GetNameCounter(), 0);
  CMarkerList::Destroy(empty);
  CMarkerList::Destroy(clone);
}
