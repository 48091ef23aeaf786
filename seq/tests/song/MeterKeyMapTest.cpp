/*
 * Checks how a song's map of meter and key entries turns ticks into measure:beat:tick positions
 * and back, and how edits move later entries. An entry is placed by its measure; its tick is
 * worked out from the lengths of the measures before it, so a change early in the map shifts the
 * ticks of what follows. The fixture gives its tests a song at timebase 120 whose map holds one
 * 4/4 entry. Maps that a test gets from Create or Clone are destroyed by that test, while the
 * song's own map is reached through the owner.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CMeterKeyMap.h"
#include "MapTestOwner.h"

namespace {

// The beat value is an exponent of two: 2 is a quarter note, 3 an eighth. The last three fields
// stay zero because the map computes the tick, ticks per beat and ticks per measure when it takes
// the entry in.
CMeterEntry Meter(LONG measure, LONG beats, LONG beatExp, LONG key = 0) {
  return CMeterEntry{measure, beats, beatExp, key, 0, 0, 0};
}

using Mbt = std::vector<int>;

class MeterKeyMapTest : public ::testing::Test {
 protected:
  // The order of these members matters: song is made by owner, and map refers to the meter map
  // that owner holds for song, so they must be initialized in this order.
  CTestMapOwner owner;
  CSeq* song = owner.NewSong(120, 44100);
  CMeterKeyMap& map = *owner.Of(song).pMeter;

  Mbt ToMbt(LONG tick) const {
    int m, b, t;
    map.TicksToMbt(tick, &m, &b, &t);
    return {m, b, t};
  }
  // measure, beats, beat exponent, tick of every entry
  static std::vector<std::vector<LONG>> Entries(const CMeterKeyMap& m) {
    // The key is left out of the rows, so a comparison of rows can't notice a wrong key; tests
    // that care about keys read nKey themselves.
    std::vector<std::vector<LONG>> v;
    for (int i = 0; i < m.GetCount(); i++) {
      const CMeterEntry* e = m.GetEntry(i);
      v.push_back({e->nMeasure, e->nBeats, e->nBeatExp, e->nTick});
    }
    return v;
  }
};

using Rows = std::vector<std::vector<LONG>>;

}  // namespace

TEST_F(MeterKeyMapTest, DefaultMapIsFourFour) {
  ASSERT_EQ(map.GetCount(), 1);
  const CMeterEntry* e = map.GetEntry(0);
  EXPECT_EQ(e->nMeasure, 1);
  EXPECT_EQ(e->nBeats, 4);
  EXPECT_EQ(e->nBeatExp, 2);
  EXPECT_EQ(e->nKey, 0);
  EXPECT_EQ(e->nTick, 0);
  EXPECT_EQ(e->nTicksPerBeat, 120);
  EXPECT_EQ(e->nTicksPerMeasure, 480);
  // Tick 1000 lies in measure 3, far past the only entry, which stays in force until another one
  // follows.
  EXPECT_EQ(map.GetTicksPerBeat(1000), 120);
  EXPECT_EQ(map.GetTicksPerMeasure(1000), 480);
}

// Measures and beats count from 1, ticks from 0. Tick 599 is 480 + 119, so it's the last tick of
// beat 1 in measure 2; tick 479 is 3 * 120 + 119, the last tick of beat 4. The text pads ticks to
// three digits, and the last argument of FormatMbt pads the beat to two.
TEST_F(MeterKeyMapTest, TicksToMbtAndText) {
  struct Case {
    LONG tick;
    Mbt mbt;
    const char* text;
    const char* twoDigit;
  } cases[] = {
      {0, {1, 1, 0}, "1:1:000", "1:01:000"},           {480, {2, 1, 0}, "2:1:000", "2:01:000"},
      {599, {2, 1, 119}, "2:1:119", "2:01:119"},       {479, {1, 4, 119}, "1:4:119", "1:04:119"},
      {48000, {101, 1, 0}, "101:1:000", "101:01:000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToMbt(c.tick), c.mbt) << c.tick;
    EXPECT_EQ(map.MbtToTicks(c.mbt[0], c.mbt[1], c.mbt[2]), c.tick) << c.tick;
    EXPECT_EQ(map.TicksToMeasure(c.tick), c.mbt[0]);
    std::string s;
    EXPECT_EQ(map.FormatMbt(c.tick, s, FALSE), (int)strlen(c.text));
    EXPECT_EQ(s, c.text);
    map.FormatMbt(c.tick, s, TRUE);
    EXPECT_EQ(s, c.twoDigit);
  }
  // Beats and ticks beyond a measure count on.
  EXPECT_EQ(map.MbtToTicks(1, 6, 0), 600);
  // Such positions don't survive a round trip: tick 500 reads back as 2:1:020, not as 1:1:500.
  EXPECT_EQ(map.MbtToTicks(1, 1, 500), 500);
}

TEST_F(MeterKeyMapTest, MeterChangeMovesLaterMeasures) {
  ASSERT_TRUE(map.Insert(Meter(3, 3, 2)));
  // Two 4/4 measures of 480 ticks put measure 3 at 960. One 3/4 measure of 360 ticks then puts
  // measure 4 at 1320.
  EXPECT_EQ(map.GetEntry(1)->nTick, 960);
  EXPECT_EQ(map.MbtToTicks(3, 1, 0), 960);
  EXPECT_EQ(map.MbtToTicks(4, 1, 0), 1320);
  EXPECT_EQ(ToMbt(1320), (Mbt{4, 1, 0}));
  EXPECT_EQ(ToMbt(1319), (Mbt{3, 3, 119}));
  // The change takes effect exactly on its own tick: 959 still belongs to 4/4, 960 already to 3/4.
  EXPECT_EQ(map.GetTicksPerMeasure(959), 480);
  EXPECT_EQ(map.GetTicksPerMeasure(960), 360);
  // An earlier change moves it.
  ASSERT_TRUE(map.Insert(Meter(2, 6, 3)));  // 6/8 = 360 ticks at measure 2
  // Measure 3 keeps its number, but its tick drops from 960 to 480 + 360 = 840.
  EXPECT_EQ(map.GetEntry(2)->nTick, 840);
  EXPECT_EQ(ToMbt(840), (Mbt{3, 1, 0}));
  EXPECT_EQ(ToMbt(480 + 60 * 5), (Mbt{2, 6, 0}));
  // Replacing at the same measure; removing the first entry.
  ASSERT_TRUE(map.Insert(Meter(2, 2, 2)));
  // A 2/4 measure has 240 ticks, so measure 3 moves to 480 + 240 = 720. There are still three
  // rows, because the 2/4 entry took the place of the 6/8 one.
  EXPECT_EQ(Entries(map), (Rows{{1, 4, 2, 0}, {2, 2, 2, 480}, {3, 3, 2, 720}}));
  // A map has to start with an entry at measure 1, so the 2/4 entry moves there from measure 2.
  // The 3/4 entry keeps measure 3, now after two 2/4 measures: 2 * 240 = 480.
  map.RemoveAt(0);
  EXPECT_EQ(Entries(map), (Rows{{1, 2, 2, 0}, {3, 3, 2, 480}}));
}

// Ticks per beat are a whole note, 4 * 120 = 480, shifted right by the exponent: 480 >> 6 is 7,
// not 7.5. The measure is a multiple of the truncated beat, so three such beats make 21 ticks, not
// 22.
TEST_F(MeterKeyMapTest, BeatValuesTruncate) {
  struct Case {
    LONG beatExp, ticksPerBeat;
  } cases[] = {{0, 480}, {1, 240}, {2, 120}, {3, 60}, {4, 30}, {5, 15}, {6, 7}, {7, 3}, {8, 1}};
  for (const Case& c : cases) {
    ASSERT_TRUE(map.Reset(Meter(5, 3, c.beatExp))) << c.beatExp;
    // The entry was given measure 5, but Reset makes it the only entry and so places it at measure
    // 1.
    EXPECT_EQ(map.GetEntry(0)->nMeasure, 1);
    EXPECT_EQ(map.GetEntry(0)->nTicksPerBeat, c.ticksPerBeat) << c.beatExp;
    EXPECT_EQ(map.GetEntry(0)->nTicksPerMeasure, 3 * c.ticksPerBeat) << c.beatExp;
  }
}

TEST_F(MeterKeyMapTest, MeterWithoutWholeTicksIsRefused) {
  ASSERT_TRUE(map.Insert(Meter(3, 3, 2)));
  const Rows before = Entries(map);
  const CMeterEntry bad[] = {
      Meter(5, 0, 2),           // no beats
      Meter(5, -3, 2),          // negative beats
      Meter(5, 4, 9),           // 1/512 note: 0 ticks per beat at timebase 120
      Meter(5, 4, 31),          // beyond any shift
      Meter(5, 4, -1),          // a beat of two whole notes has no exponent
      Meter(5, 0x7FFFFFFF, 2),  // the measure overflows 32 bits
      Meter(0, 4, 2),           // measures count from 1
  };
  // Each bad entry is tried through the check and through the calls that store entries. A refusal
  // must leave the rows as they were, so a failed call can't leave half an edit behind.
  for (const CMeterEntry& e : bad) {
    EXPECT_FALSE(map.IsValidEntry(e));
    EXPECT_FALSE(map.Insert(e));
    // Index 1 is the 3/4 entry at measure 3, which a wrongly accepted entry would overwrite.
    EXPECT_FALSE(map.SetEntry(1, CMeterEntry{e.nMeasure, e.nBeats, e.nBeatExp, 0, 0, 0, 0}, TRUE));
    EXPECT_EQ(Entries(map), before);
    if (e.nMeasure >= 1) {  // Reset places any entry at measure 1
      EXPECT_FALSE(map.Reset(e));
      EXPECT_EQ(Entries(map), before);
    }
  }
  // At a larger timebase a 1/512 beat has a tick.
  owner.Of(song).nTimebase = 480;
  // The map uses the owner's timebase of the moment: 4 * 480 >> 9 is 3 ticks, whereas 480 >> 9 at
  // timebase 120 was 0.
  EXPECT_TRUE(map.Insert(Meter(5, 4, 9)));
}

// An entry that was valid when inserted can lose its last tick when the timebase shrinks: 4 * 48
// >> 8 is 0. The beat is held at one tick, since the conversions divide by it.
TEST_F(MeterKeyMapTest, SmallerTimebaseNeverDividesByZero) {
  ASSERT_TRUE(map.Insert(Meter(2, 4, 8)));  // one tick per beat at 120
  owner.Of(song).nTimebase = 48;
  // Setting the same owner again makes the map recompute its entries from the new timebase.
  map.SetOwner(song);
  EXPECT_GE(map.GetEntry(1)->nTicksPerBeat, 1);
  // Measure 1 now has 192 ticks and measure 2 has four beats of one tick. Five ticks past 192 are
  // one whole measure and one beat, which is 3:2:0.
  EXPECT_EQ(ToMbt(192 + 5), (Mbt{3, 2, 0}));
}

// A missing or zero measure or beat becomes 1, and a missing tick 0. Spaces and dots separate
// fields as colons do, and adjacent separators count as one, so "7::9" has 9 as its beat. A
// five-digit measure is kept, while the six-digit one here falls back to 1.
TEST(MeterKeyMapParse, MbtText) {
  struct Case {
    const char* text;
    Mbt mbt;
  } cases[] = {
      {"", {1, 1, 0}},           {"5", {5, 1, 0}},        {"0:0:7", {1, 1, 7}}, {"3:2:100", {3, 2, 100}},
      {"123456:2:5", {1, 2, 5}}, {"12 3.4|", {12, 3, 4}}, {"7::9", {7, 9, 0}},  {"99999:1:0", {99999, 1, 0}},
  };
  for (const Case& c : cases) {
    // The start value of -1 is no valid result, so an output that ParseMbt failed to write would
    // show up.
    int m = -1, b = -1, t = -1;
    CMeterKeyMap::ParseMbt(c.text, &m, &b, &t);
    EXPECT_EQ((Mbt{m, b, t}), c.mbt) << c.text;
  }
}

TEST_F(MeterKeyMapTest, Navigation) {
  ASSERT_TRUE(map.Reset(Meter(1, 3, 2)));  // 3/4 in measure 1
  ASSERT_TRUE(map.Insert(Meter(2, 4, 2)));
  // Measure 1 is 3 * 120 = 360 ticks long, and measure 2 adds 480.
  const LONG m2 = 360, m3 = 840;
  struct Case {
    LONG tick, nextMeasure, prevMeasure, nextBeat, prevBeat;
  } cases[] = {
      {0, m2, 0, 120, 0},
      {50, m2, 0, 120, 0},
      {120, m2, 0, 240, 0},
      {240, m2, 0, 360, 120},
      {m2, m3, 0, m2 + 120, 240},  // 2:1:0 back to 1:3:0
      {m2 + 1, m3, m2, m2 + 120, m2},
      {m3 + 200, m3 + 480, m3, m3 + 240, m3 + 120},
      {m3, m3 + 480, m2, m3 + 120, m3 - 120},
  };
  // Next moves strictly forward. Prev goes to the start of the current measure or beat, or to the
  // one before if the tick is already on a start, and stops at 0. A step back across a meter
  // change uses the earlier meter: from 360 the previous beat is 240.
  for (const Case& c : cases) {
    EXPECT_EQ(map.NextMeasure(c.tick), c.nextMeasure) << c.tick;
    EXPECT_EQ(map.PrevMeasure(c.tick), c.prevMeasure) << c.tick;
    EXPECT_EQ(map.NextBeat(c.tick), c.nextBeat) << c.tick;
    EXPECT_EQ(map.PrevBeat(c.tick), c.prevBeat) << c.tick;
  }
}

TEST_F(MeterKeyMapTest, CopyRange) {
  ASSERT_TRUE(map.Insert(Meter(2, 3, 2)));
  ASSERT_TRUE(map.Insert(Meter(4, 6, 3)));
  ASSERT_TRUE(map.Insert(Meter(6, 5, 2)));
  CMeterKeyMap* dest = CMeterKeyMap::Create(nullptr);
  BOOL touched = FALSE;
  // The 3/4 entry of measure 2 is in force at measure 3, so it opens the copy as measure 1. The
  // entry at measure 4 becomes 4 - 3 + 1 = 2, at tick 360.
  ASSERT_TRUE(map.CopyRange(dest, 3, 5, &touched));
  EXPECT_TRUE(touched);
  EXPECT_EQ(Entries(*dest), (Rows{{1, 3, 2, 0}, {2, 6, 3, 360}}));
  touched = FALSE;
  ASSERT_TRUE(map.CopyRange(dest, 7, 9, &touched));
  EXPECT_FALSE(touched);
  // No entry lies in 7..9, so touched stays FALSE, yet the 5/4 in force replaces the first entry
  // of dest. CopyRange doesn't clear dest: the 6/8 entry of the previous copy is still there,
  // moved to 5 * 120 = 600.
  EXPECT_EQ(Entries(*dest), (Rows{{1, 5, 2, 0}, {2, 6, 3, 600}}));
  CMeterKeyMap::Destroy(dest);
}

// The range includes both ends. Closing the gap moves the 6/8 entry from measure 4 to 4 - 2 = 2;
// leaving it open keeps measure 4, whose tick becomes 3 * 480 = 1440 because 4/4 now fills the cut
// measures. An empty range doesn't even copy the meter in force: dest keeps its initial 4/4.
TEST_F(MeterKeyMapTest, CutRange) {
  struct Case {
    const char* name;
    LONG from, thru;
    BOOL closeGap;
    Rows left, cut;
    BOOL touched;
  } cases[] = {
      {"2..3 closed", 2, 3, TRUE, {{1, 4, 2, 0}, {2, 6, 3, 480}}, {{1, 3, 2, 0}}, TRUE},
      {"2..3 open", 2, 3, FALSE, {{1, 4, 2, 0}, {4, 6, 3, 1440}}, {{1, 3, 2, 0}}, TRUE},
      {"first stays", 1, 2, FALSE, {{1, 4, 2, 0}, {4, 6, 3, 1440}}, {{1, 4, 2, 0}, {2, 3, 2, 480}}, TRUE},
      // The measure-4 entry lands on measure 1 and takes the first one's place.
      {"1..3 closed", 1, 3, TRUE, {{1, 6, 3, 0}}, {{1, 4, 2, 0}, {2, 3, 2, 480}}, TRUE},
      {"empty range", 3, 2, TRUE, {{1, 4, 2, 0}, {2, 3, 2, 480}, {4, 6, 3, 1200}}, {{1, 4, 2, 0}}, FALSE},
  };
  for (const Case& c : cases) {
    CTestMapOwner o;
    CSeq* s = o.NewSong();
    CMeterKeyMap& m = *o.Of(s).pMeter;
    ASSERT_TRUE(m.Insert(Meter(2, 3, 2)));
    ASSERT_TRUE(m.Insert(Meter(4, 6, 3)));
    CMeterKeyMap* dest = CMeterKeyMap::Create(nullptr);
    BOOL touched = FALSE;
    ASSERT_TRUE(m.CutRange(dest, c.from, c.thru, c.closeGap, &touched)) << c.name;
    EXPECT_EQ(Entries(m), c.left) << c.name;
    EXPECT_EQ(Entries(*dest), c.cut) << c.name;
    EXPECT_EQ(touched, c.touched) << c.name;
    CMeterKeyMap::Destroy(dest);
  }
}

// The arguments after src are the target measure, the number of copies and the length of one copy
// in measures. Inserting once moves the old entries from 3 and 4 to 6 and 7; twice moves them to 9
// and 10. Replacing drops the entries in measures 3 to 5, and the pasted 5/8 then stays in force
// after them.
TEST_F(MeterKeyMapTest, Paste) {
  CMeterKeyMap* src = CMeterKeyMap::Create(nullptr);
  ASSERT_TRUE(src->Reset(Meter(1, 3, 2)));
  ASSERT_TRUE(src->Insert(Meter(2, 5, 3)));
  struct Case {
    const char* name;
    BOOL insert;
    int count;
    Rows result;
  } cases[] = {
      {"insert", TRUE, 1, {{1, 4, 2, 0}, {3, 3, 2, 960}, {4, 5, 3, 1320}, {6, 2, 2, 1920}, {7, 6, 3, 2160}}},
      {"insert twice",
       TRUE,
       2,
       {{1, 4, 2, 0},
        {3, 3, 2, 960},
        {4, 5, 3, 1320},
        {6, 3, 2, 1920},
        {7, 5, 3, 2280},
        {9, 2, 2, 2880},
        {10, 6, 3, 3120}}},
      {"replace", FALSE, 1, {{1, 4, 2, 0}, {3, 3, 2, 960}, {4, 5, 3, 1320}}},
  };
  for (const Case& c : cases) {
    CTestMapOwner o;
    CSeq* s = o.NewSong();
    CMeterKeyMap& m = *o.Of(s).pMeter;
    ASSERT_TRUE(m.Insert(Meter(3, 2, 2)));
    ASSERT_TRUE(m.Insert(Meter(4, 6, 3)));
    ASSERT_TRUE(m.Paste(src, 3, c.count, 3, c.insert)) << c.name;
    EXPECT_EQ(Entries(m), c.result) << c.name;
  }
  CMeterKeyMap::Destroy(src);
  // The first entry is never removed by a replacing paste.
  CMeterKeyMap* one = CMeterKeyMap::Create(nullptr);
  ASSERT_TRUE(one->Reset(Meter(1, 7, 3)));
  ASSERT_TRUE(map.Paste(one, 2, 1, 4, FALSE));
  EXPECT_EQ(Entries(map), (Rows{{1, 4, 2, 0}, {2, 7, 3, 480}}));
  CMeterKeyMap::Destroy(one);
}

TEST_F(MeterKeyMapTest, CloneSwapOwnerAndDifferences) {
  ASSERT_TRUE(map.Insert(Meter(3, 3, 2, -2)));
  CSeq* other = owner.NewSong(480);
  CMeterKeyMap* clone = map.Clone(other);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetEntry(1)->nTick, 3840);  // recomputed at timebase 480
  EXPECT_EQ(clone->GetEntry(1)->nKey, -2);
  // The measures, meters and keys are equal here, but the maps count as different while their
  // timebases differ. Moving the clone to the 120 song makes them equal again.
  EXPECT_TRUE(clone->IsDifferent(&map));
  clone->SetOwner(song);
  EXPECT_FALSE(clone->IsDifferent(&map));
  CMeterKeyMap& otherMap = *owner.Of(other).pMeter;
  // Swap exchanges the entries but not the owners. The two-entry map now belongs to other's song,
  // and clone is left with that song's single default entry, still to be destroyed here.
  otherMap.Swap(clone);
  EXPECT_EQ(otherMap.GetSeq(), other);
  EXPECT_EQ(otherMap.GetCount(), 2);
  EXPECT_EQ(clone->GetCount(), 1);
  CMeterKeyMap::Destroy(clone);
}

TEST_F(MeterKeyMapTest, ExtremeInputsStayDefined) {
  // 0x7FFFFFFF / 480 is 4473924 whole-note beats, or 2147483520 ticks. INT32_MAX is 127 ticks more
  // and so falls in measure 2.
  ASSERT_TRUE(map.Reset(Meter(1, 0x7FFFFFFF / 480, 0)));  // the longest measure there is
  // Conversions stop at the ends of the 32-bit range instead of wrapping around.
  EXPECT_EQ(map.MbtToTicks(INT32_MAX, INT32_MAX, INT32_MAX), INT32_MAX);
  EXPECT_EQ(map.MbtToTicks(INT32_MIN, INT32_MIN, INT32_MIN), INT32_MIN);
  int m, b, t;
  map.TicksToMbt(INT32_MAX, &m, &b, &t);
  EXPECT_EQ(m, 2);
  map.TicksToMbt(INT32_MIN, &m, &b, &t);
  ASSERT_TRUE(map.Insert(Meter(INT32_MAX, 4, 2)));
  EXPECT_EQ(map.GetEntry(1)->nTick, INT32_MAX);
  // The results of these last two calls aren't compared; the calls only have to return.
  map.NextMeasure(INT32_MAX);
  map.PrevBeat(INT32_MIN);
}

// A key change is an entry like a meter change: it keeps its signed key
// through later recomputation and through the range operations, and a map
// that differs from another only in a key is different.
TEST_F(MeterKeyMapTest, KeyChangesTravelWithTheirEntries) {
  ASSERT_TRUE(map.Insert(Meter(3, 4, 2, 3)));   // A major from measure 3
  ASSERT_TRUE(map.Insert(Meter(5, 4, 2, -4)));  // A flat major from measure 5
  auto keys = [](const CMeterKeyMap& m) {
    std::vector<LONG> v;
    for (int i = 0; i < m.GetCount(); i++) v.push_back(m.GetEntry(i)->nKey);
    return v;
  };
  // FindIndex gives the entry in force at a tick, so one tick before 960 it still finds the first
  // entry with key 0.
  EXPECT_EQ(map.GetEntry(map.FindIndex(960))->nKey, 3);
  EXPECT_EQ(map.GetEntry(map.FindIndex(959))->nKey, 0);
  EXPECT_EQ(map.GetEntry(map.FindIndex(1920))->nKey, -4);

  // An earlier meter change moves the key changes' ticks, not their keys.
  ASSERT_TRUE(map.Insert(Meter(2, 3, 2)));
  EXPECT_EQ(Entries(map), (Rows{{1, 4, 2, 0}, {2, 3, 2, 480}, {3, 4, 2, 840}, {5, 4, 2, 1800}}));
  EXPECT_EQ(keys(map), (std::vector<LONG>{0, 0, 3, -4}));

  // Replacing at a measure replaces the key as well.
  ASSERT_TRUE(map.Insert(Meter(3, 4, 2, 1)));
  EXPECT_EQ(keys(map), (std::vector<LONG>{0, 0, 1, -4}));

  // The entry in force at the start of a copied range brings its key.
  CMeterKeyMap* dest = CMeterKeyMap::Create(nullptr);
  BOOL touched = FALSE;
  // Measure 4 has no entry of its own; the one from measure 3 with key 1 applies there and opens
  // the copy.
  ASSERT_TRUE(map.CopyRange(dest, 4, 6, &touched));
  EXPECT_EQ(keys(*dest), (std::vector<LONG>{1, -4}));
  EXPECT_EQ(dest->GetEntry(1)->nMeasure, 2);

  // Pasted back by insertion, the keys land at their new measures.
  ASSERT_TRUE(map.Paste(dest, 7, 1, 3, TRUE));
  ASSERT_EQ(map.GetCount(), 6);
  EXPECT_EQ(keys(map), (std::vector<LONG>{0, 0, 1, -4, 1, -4}));
  EXPECT_EQ(map.GetEntry(4)->nMeasure, 7);
  EXPECT_EQ(map.GetEntry(5)->nMeasure, 8);

  // Cutting the measures of the first key change closes the gap; the later
  // key change moves up under its key.
  ASSERT_TRUE(map.CutRange(nullptr, 3, 4, TRUE, &touched));
  EXPECT_EQ(map.GetEntry(2)->nMeasure, 3);
  EXPECT_EQ(map.GetEntry(2)->nKey, -4);
  CMeterKeyMap::Destroy(dest);

  // Maps equal but for one key differ.
  CSeq* other = owner.NewSong();
  CMeterKeyMap* twin = map.Clone(other);
  ASSERT_NE(twin, nullptr);
  // Sharing one owner rules out a timebase difference, so the key set below is the only thing that
  // can tell the maps apart.
  twin->SetOwner(song);
  EXPECT_FALSE(twin->IsDifferent(&map));
  CMeterEntry e = *twin->GetEntry(1);
  e.nKey = 2;
  ASSERT_TRUE(twin->SetEntry(1, e, TRUE));
  EXPECT_TRUE(twin->IsDifferent(&map));
  CMeterKeyMap::Destroy(twin);
}
