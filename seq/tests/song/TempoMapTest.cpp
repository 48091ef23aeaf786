/*
 * Checks the tempo map, which turns ticks into milliseconds, samples, 100 ns reference time and
 * SMPTE frames, and back. An entry holds a tick, a tempo in hundredths of a BPM and the time
 * elapsed up to it; a conversion finds the entry in force and goes on from its elapsed value. The
 * timebase and sample rate come from the song through a test owner, which also records what the
 * map reports. Small tables with hand-worked numbers come first, then editing of ranges. The last
 * two tests compare the conversions with a plain 128-bit calculation over random maps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "CTempoMap.h"
#include "MapTestOwner.h"

namespace {

// The elapsed value is left at 0 because the map works it out itself when an entry goes in.
CTempoEntry Tempo(LONG tick, DWORD tempo) { return CTempoEntry{tick, tempo, 0}; }

class TempoMapTest : public ::testing::Test {
 protected:
  // The order of these members matters: the song is made by the owner, and the map is looked up
  // through both.
  CTestMapOwner owner;
  CSeq* song = owner.NewSong(120, 44100);
  CTempoMap& map = *owner.Of(song).pTempo;

  // Elapsed values are left out of the pairs, so tests that care about them check nElapsed
  // separately.
  std::vector<std::pair<LONG, DWORD>> Entries(const CTempoMap& m) const {
    std::vector<std::pair<LONG, DWORD>> v;
    for (int i = 0; i < m.GetCount(); i++) v.emplace_back(m.GetEntry(i)->nTick, m.GetEntry(i)->nTempo);
    return v;
  }
};

using Pairs = std::vector<std::pair<LONG, DWORD>>;

}  // namespace

TEST_F(TempoMapTest, NewMapIsOneHundredBpmAtThirtyFrames) {
  ASSERT_EQ(map.GetCount(), 1);
  EXPECT_EQ(map.GetEntry(0)->nTick, 0);
  EXPECT_EQ(map.GetEntry(0)->nTempo, 10000u);
  EXPECT_EQ(map.GetEntry(0)->nElapsed, 0);
  EXPECT_EQ(map.GetSmpteFormat(), 3);
  EXPECT_EQ(map.GetSmpteOffset(), 0);
  EXPECT_EQ(map.GetTempoRatioIndex(), 1);
  EXPECT_EQ(map.GetTempoRatio(0), 32);
  EXPECT_EQ(map.GetTempoRatio(1), 64);
  EXPECT_EQ(map.GetTempoRatio(2), 128);
}

TEST_F(TempoMapTest, TicksToRealTimeAtDefaultTempo) {
  // 100 BPM at timebase 120: one quarter (120 ticks) is 600 ms.
  EXPECT_EQ(map.TicksToMsecs(120), 600);
  // At 1000 samples a second the sample count equals the milliseconds; a rate of 0, as below,
  // means the song's own rate: 0.6 s x 44100 = 26460.
  EXPECT_EQ(map.TicksToSamples(120, 1000), 600);
  EXPECT_EQ(map.TicksToSamples(120, 0), 26460);
  EXPECT_EQ(map.TicksToSamples(120), 26460);
  EXPECT_EQ(map.SamplesToTicks(26460), 120);
  EXPECT_EQ(map.MsecsToTicks(600), 120);
  // Reference time counts units of 100 ns, so 600 ms is 6,000,000.
  EXPECT_EQ(map.TicksToRefTime(120), 6000000);
  EXPECT_EQ(map.RefTimeToTicks(6000000), 120);
  EXPECT_EQ(map.SamplesToRefTime(44100), 10000000);
  EXPECT_EQ(map.RefTimeToSamples(10000000), 44100);
  // Negative times pass through unchanged; huge ones clamp.
  // Negative times round by the same formula (half a unit added, then
  // truncated toward zero) and are not clamped.
  EXPECT_EQ(map.TicksToMsecs(-120), -599);
  // 121 ticks are 605 ms; -605 + 0.5 = -604.5, which truncates to -604.
  EXPECT_EQ(map.TicksToMsecs(-121), -604);
  // At 5 ms a tick this would be about 10^12 samples, far beyond 32 bits, so the result stops at
  // the largest LONG.
  EXPECT_EQ(map.TicksToSamples(0x7FFFFFFF, 96000), 0x7FFFFFFF);
}

TEST(TempoMapStatic, MicrosecondsPerQuarter) {
  struct Case {
    // Both directions are 6,000,000,000 divided by the input, which is why 12000 gives 500000 and
    // 500000 gives 12000. An input of 1 would need 6,000,000,000, more than a DWORD holds, and
    // comes out as 0, as an input of 0 does.
    DWORD in, usPerQuarter, toTempo;
  } cases[] = {
      {12000, 500000, 500000},  // 120.00 BPM
      {10000, 600000, 600000},  // 600000.5 truncated in the 64-bit form
      {500000, 12000, 12000},
      {600000, 10000, 10000},
      {7, 857142857, 857142857},
      {2, 3000000000u, 3000000000u},
      {3, 2000000000u, 2000000000u},
      {0, 0, 0},  // no such tempo
      {1, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CTempoMap::UsPerQuarter(c.in), c.usPerQuarter) << c.in;
    EXPECT_EQ(CTempoMap::UsPerQuarterToTempo(c.in), c.toTempo) << c.in;
  }
  // The mapping is its own inverse on the tempos that a file can carry.
  for (DWORD t = 2; t < 200000; t += 97) {
    // One formula serves both directions, so the two functions have to agree on the same input.
    // The step of 97 samples the range instead of walking through it.
    EXPECT_EQ(CTempoMap::UsPerQuarterToTempo(t), CTempoMap::UsPerQuarter(t)) << t;
  }
}

TEST(TempoMapTempoSegments, TwoTemposAtTimebase480) {
  CTestMapOwner owner;
  CSeq* song = owner.NewSong(480, 48000);
  CTempoMap& map = *owner.Of(song).pTempo;
  ASSERT_TRUE(map.Reset(Tempo(0, 12000)));
  ASSERT_TRUE(map.Insert(Tempo(480, 6000)));
  struct Case {
    // 120 BPM makes the first 480 ticks last 500 ms; from there 60 BPM takes 1000 ms for 480
    // ticks. Tick 720 is therefore 500 + 500 = 1000 ms.
    LONG tick, msecs;
  } cases[] = {{0, 0}, {240, 250}, {480, 500}, {720, 1000}, {960, 1500}};
  for (const Case& c : cases) {
    EXPECT_EQ(map.TicksToMsecs(c.tick), c.msecs) << c.tick;
    EXPECT_EQ(map.MsecsToTicks(c.msecs), c.tick) << c.msecs;
    // At 48000 Hz a tick is 50 samples in the first stretch and 100 in the second, so the way
    // there and back loses nothing.
    EXPECT_EQ(map.SamplesToTicks(map.TicksToSamples(c.tick)), c.tick) << c.tick;
  }
  // Elapsed time is kept as microseconds times the timebase, with no division and so no rounding.
  // Divided by 480 it gives 500000 us, the half second before this entry.
  EXPECT_EQ(map.GetEntry(1)->nElapsed, 500000LL * 480);
  EXPECT_EQ(map.GetTempoAt(479), 12000u);
  EXPECT_EQ(map.GetTempoAt(480), 6000u);
}

TEST_F(TempoMapTest, FindIndexBisects) {
  ASSERT_TRUE(map.Insert(Tempo(100, 12000)));
  ASSERT_TRUE(map.Insert(Tempo(200, 14000)));
  struct Case {
    LONG tick;
    int index;
  } cases[] = {{-5, 0}, {0, 0}, {99, 0}, {100, 1}, {199, 1}, {200, 2}, {100000, 2}};
  for (const Case& c : cases) EXPECT_EQ(map.FindIndex(c.tick), c.index) << c.tick;
}

TEST_F(TempoMapTest, InsertAtExistingTickReplacesAndRemoveFirstMovesNextToZero) {
  int index = -1;
  ASSERT_TRUE(map.Insert(Tempo(240, 12000), &index));
  EXPECT_EQ(index, 1);
  ASSERT_TRUE(map.Insert(Tempo(240, 9000), &index));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(Entries(map), (Pairs{{0, 10000}, {240, 9000}}));
  // The stretch up to an entry runs at the tempo of the entry before it: 600000 us for 10000,
  // whatever this entry's own tempo is.
  EXPECT_EQ(map.GetEntry(1)->nElapsed, 600000LL * 240);
  // A map that keeps any entry needs one at tick 0, so the next entry moves there and its elapsed
  // time starts again from 0.
  map.RemoveAt(0);
  EXPECT_EQ(Entries(map), (Pairs{{0, 9000}}));
  EXPECT_EQ(map.GetEntry(0)->nElapsed, 0);
}

TEST_F(TempoMapTest, TempoBelowTwoIsRefusedAndTheMapKept) {
  ASSERT_TRUE(map.Insert(Tempo(480, 12000)));
  const Pairs before = Entries(map);
  for (DWORD bad : {0u, 1u}) {
    EXPECT_FALSE(map.Insert(Tempo(960, bad))) << bad;
    // Tick 480 already has an entry, so this call would replace it; the refusal has to come before
    // the old entry is touched.
    EXPECT_FALSE(map.Insert(Tempo(480, bad))) << bad;
    EXPECT_FALSE(map.SetEntry(1, Tempo(480, bad), TRUE)) << bad;
    EXPECT_FALSE(map.Reset(Tempo(0, bad))) << bad;
    EXPECT_EQ(Entries(map), before);
  }
  EXPECT_FALSE(map.Insert(Tempo(-1, 12000)));  // before the song start
  EXPECT_EQ(Entries(map), before);
  EXPECT_TRUE(map.Insert(Tempo(960, 2)));  // the least tempo is fine
  EXPECT_GT(map.TicksToMsecs(961), map.TicksToMsecs(960));
}

TEST_F(TempoMapTest, TempoWrittenDirectlyBelowTwoNeverDividesByZero) {
  // A caller that writes an entry through GetEntry bypasses the setters;
  // conversions then read it as the least tempo.
  map.GetEntry(0)->nTempo = 0;
  // Writing through the pointer does not update the elapsed times, so they are worked out again
  // from entry 0.
  map.RecalcElapsed(0);
  EXPECT_EQ(map.TicksToMsecs(1), 25000);  // 3,000,000,000 us per quarter / 120
  EXPECT_EQ(map.MsecsToTicks(25000), 1);
  // Thirty frames are one second, but a tick lasts 25 s at this tempo, so 1/25 of a tick truncates
  // to 0.
  EXPECT_EQ(map.FramesToTicks(30, 0), 0);
}

TEST_F(TempoMapTest, SetEntryRecalcsAndNotifies) {
  ASSERT_TRUE(map.Insert(Tempo(120, 12000)));
  // Cleared so that nothing recorded during the Insert counts as a notice from SetEntry.
  owner.m_ChangedEntries.clear();
  CTempoEntry e = *map.GetEntry(0);
  e.nTempo = 6000;
  ASSERT_TRUE(map.SetEntry(0, e, TRUE));
  // The new tempo of entry 0 shifts the time of the entry after it: 6000 is 1,000,000 us a
  // quarter, over 120 ticks.
  EXPECT_EQ(map.GetEntry(1)->nElapsed, 1000000LL * 120);
  EXPECT_EQ(owner.m_ChangedEntries, std::vector<int>{0});
  EXPECT_FALSE(map.SetEntry(5, e, TRUE));
}

TEST_F(TempoMapTest, SettingsReachTheSong) {
  EXPECT_TRUE(map.SetSmpteFormat(CTempoMap::Smpte25));
  EXPECT_EQ(owner.m_nLastFormat, 1);
  // Formats run from 0 to 3; a refused one leaves the format as it was.
  EXPECT_FALSE(map.SetSmpteFormat(4));
  EXPECT_EQ(map.GetSmpteFormat(), 1);
  // 3661 seconds are one hour, one minute and one second. The owner is handed the offset already
  // split into its four parts.
  map.SetSmpteOffset(25 * 3661 + 7);  // 01:01:01:07 at 25 fps
  EXPECT_EQ(owner.m_LastOffset, (std::vector<int>{1, 1, 1, 7}));
  EXPECT_TRUE(map.SetTempoRatio(2, 96));
  EXPECT_EQ(owner.m_nLastRatio, 64);  // the selected one is still normal speed
  // Changing the value of an unselected ratio has no effect on the song; selecting it is what
  // sends the 96.
  EXPECT_TRUE(map.SelectTempoRatio(2));
  EXPECT_EQ(owner.m_nLastRatio, 96);
  EXPECT_FALSE(map.SelectTempoRatio(3));
  EXPECT_FALSE(map.SetTempoRatio(-1, 5));
}

TEST_F(TempoMapTest, FrameRatesAndMtcBits) {
  struct Case {
    // The rate is counted per 100 seconds so that 29.97 frames a second is the whole number 2997.
    // The bits are the format shifted left by five, their place in the hours byte of MIDI time
    // code.
    int format, f100, bits;
  } cases[] = {{0, 2400, 0x00}, {1, 2500, 0x20}, {2, 2997, 0x40}, {3, 3000, 0x60}};
  for (const Case& c : cases) {
    ASSERT_TRUE(map.SetSmpteFormat(c.format));
    EXPECT_EQ(map.GetFramesPer100Sec(), c.f100);
    EXPECT_EQ(map.GetMtcRateBits(), c.bits);
  }
}

TEST(TempoMapDropFrame, LabelsAndFrames) {
  struct Case {
    // Drop-frame numbering leaves out two labels at the start of each minute except every tenth.
    // Frame 1800 is thus labelled 1802, and ten minutes leave out 18 labels: frame 17982 is label
    // 18000. Frame 19782 adds those 18 and two more for the next minute, giving 19802.
    LONG frames, labels;
  } cases[] = {
      {0, 0},         {1799, 1799},   {1800, 1802},   {3597, 3599},   {3598, 3602},
      {17981, 17999}, {17982, 18000}, {17983, 18001}, {19782, 19802}, {107892, 108000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CTempoMap::FramesToLabels(c.frames), c.labels) << c.frames;
    EXPECT_EQ(CTempoMap::LabelsToFrames(c.labels), c.frames) << c.labels;
  }
  // The two labels left out at a minute's start are below the threshold.
  EXPECT_EQ(CTempoMap::LabelsToFrames(1800), 1800);
  // Going from labels to frames is therefore not one to one: label 1800 gives the same frame as
  // label 1802 in the table.
  EXPECT_EQ(CTempoMap::LabelsToFrames(1801), 1801);
}

TEST_F(TempoMapTest, HmsfTexts) {
  struct Case {
    int format;
    LONG frames;
    const char* text;
    // The way back does not always return the input: 25 hours show as 01, and the parts then come
    // to one hour of frames.
    LONG back;  // HmsfToFrames of the parts
  } cases[] = {
      {2, 1800, "00:01:00:02", 1800},           {2, 17982, "00:10:00:00", 17982},
      {2, 1799, "00:00:59:29", 1799},           {3, 108000, "01:00:00:00", 108000},
      {0, 24 * 3661, "01:01:01:00", 24 * 3661}, {3, 30 * 3600 * 25, "01:00:00:00", 30 * 3600},  // hours wrap at 24
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(map.SetSmpteFormat(c.format));
    int h, m, s, f;
    map.FramesToHmsf(c.frames, &h, &m, &s, &f);
    char sz[32];
    snprintf(sz, sizeof sz, "%02d:%02d:%02d:%02d", h, m, s, f);
    EXPECT_STREQ(sz, c.text) << c.frames;
    EXPECT_EQ(map.HmsfToFrames(h, m, s, f, FALSE), c.back) << c.frames;
  }
}

TEST_F(TempoMapTest, FormatSmpteOfTicks) {
  std::string s;
  // The result is the length of the text, eight digits and three colons.
  EXPECT_EQ(map.FormatSmpte(0, s), 11);
  EXPECT_EQ(s, "00:00:00:00");
  // 100 BPM at timebase 120: 1 tick is 5 ms; 25 hours = 18,000,000 ticks.
  map.FormatSmpte(18000000, s);
  EXPECT_EQ(s, "01:00:00:00");
  // The offset is in frames and is added after the ticks become frames: 200 ticks are 30 frames,
  // and 108000 + 30 reads 01:00:01:00.
  map.SetSmpteOffset(30 * 3600);  // song start at 01:00:00:00
  map.FormatSmpte(200, s);        // one second later
  EXPECT_EQ(s, "01:00:01:00");
}

TEST(TempoMapParse, SmpteText) {
  struct Case {
    const char* text;
    // Colon, space, point and bar all separate parts, and two separators in a row count as one, so
    // "1::2" has 2 minutes. Parts not given become 0. Hours of 30 are limited to 23, while the
    // six-digit hours part gives 0.
    int h, m, s, f;
  } cases[] = {
      {"1:2:3:4", 1, 2, 3, 4}, {"30 0 0 0", 23, 0, 0, 0}, {"01.02|03 04", 1, 2, 3, 4}, {"123456:2:3:4", 0, 2, 3, 4},
      {"", 0, 0, 0, 0},        {"5", 5, 0, 0, 0},         {"1::2", 1, 2, 0, 0},        {"00:10:00:02", 0, 10, 0, 2},
  };
  for (const Case& c : cases) {
    // Starting from -1 shows that the parts missing from the text are really written as 0.
    int h = -1, m = -1, s = -1, f = -1;
    ParseSmpte(c.text, &h, &m, &s, &f);
    EXPECT_EQ(std::vector<int>({h, m, s, f}), std::vector<int>({c.h, c.m, c.s, c.f})) << c.text;
  }
}

TEST_F(TempoMapTest, FramesToTicksRounding) {
  // 30 fps at 100 BPM, timebase 120: one frame is 6 2/3 ticks.
  struct Case {
    // Two frames are 13 1/3 ticks, so only rounding up gives 14. Three frames are exactly 20
    // ticks, and rounding up must not add one there.
    LONG frames, down, nearest, up;
  } cases[] = {{0, 0, 0, 0}, {1, 6, 7, 7}, {2, 13, 13, 14}, {3, 20, 20, 20}, {30, 200, 200, 200}};
  for (const Case& c : cases) {
    EXPECT_EQ(map.FramesToTicks(c.frames, CTempoMap::RoundDown), c.down) << c.frames;
    EXPECT_EQ(map.FramesToTicks(c.frames, CTempoMap::RoundNearest), c.nearest) << c.frames;
    EXPECT_EQ(map.FramesToTicks(c.frames, CTempoMap::RoundUp), c.up) << c.frames;
  }
  EXPECT_EQ(map.FramesToTicks(1, 7), 6);  // a mode without a meaning truncates
  EXPECT_EQ(map.TicksToFrames(200), 30);
  // 7 ticks are 35 ms or 1.05 frames, so the 7 that rounding gave for frame 1 leads back to frame
  // 1.
  EXPECT_EQ(map.TicksToFrames(7), 1);
  map.SetSmpteOffset(100);
  EXPECT_EQ(map.TicksToFrames(200), 130);
  // The offset is taken off before the conversion: 130 - 100 = 30 frames, one second, 200 ticks.
  EXPECT_EQ(map.FramesToTicks(130, 1), 200);
}

TEST_F(TempoMapTest, FramesAgainstRealTime) {
  struct Case {
    int format;
    LONGLONG rt;
    LONG frames;
  } cases[] = {{3, 10000000, 30}, {1, 10000000, 25}, {0, 20000000, 48}, {2, 6000000000LL, 17982}};
  // The 29.97 row uses ten minutes because 600 x 29.97 is exactly 17982; one second would not be a
  // whole number of frames, and the way back would not match.
  for (const Case& c : cases) {
    ASSERT_TRUE(map.SetSmpteFormat(c.format));
    EXPECT_EQ(map.RefTimeToFrames(c.rt), c.frames) << c.format;
    EXPECT_EQ(map.FramesToRefTime(c.frames), c.rt) << c.format;
    EXPECT_EQ(map.SamplesToFrames(map.RefTimeToSamples(c.rt)), c.frames) << c.format;
  }
  ASSERT_TRUE(map.SetSmpteFormat(3));
  EXPECT_EQ(map.FramesToSamples(30), 44100);
}

TEST_F(TempoMapTest, ParseSmpteToMbt) {
  int m, b, t;
  ASSERT_TRUE(map.ParseSmpteToMbt("00:00:02:12", &m, &b, &t));  // 2.4 s = 480 ticks
  // 480 ticks are four quarters, one full measure here. Measures and beats count from 1 and ticks
  // from 0, hence 2, 1, 0.
  EXPECT_EQ(std::vector<int>({m, b, t}), std::vector<int>({2, 1, 0}));
  map.SetSmpteOffset(300);
  ASSERT_TRUE(map.ParseSmpteToMbt("0:0:0:0", &m, &b, &t));  // before the offset: the song start
  EXPECT_EQ(std::vector<int>({m, b, t}), std::vector<int>({1, 1, 0}));
}

TEST_F(TempoMapTest, CopyRangeMakesTicksRelative) {
  ASSERT_TRUE(map.Insert(Tempo(100, 12000)));
  ASSERT_TRUE(map.Insert(Tempo(300, 14000)));
  ASSERT_TRUE(map.Insert(Tempo(500, 16000)));
  ASSERT_TRUE(map.SetSmpteFormat(1));
  // A map can exist without a song, which is how a clipboard-like destination is made here.
  CTempoMap* dest = CTempoMap::Create(nullptr);
  BOOL touched = FALSE;
  ASSERT_TRUE(map.CopyRange(dest, 200, 400, &touched));
  EXPECT_TRUE(touched);
  // The tempo in force at tick 200 was set at 100, and it becomes the entry at 0. The change at
  // 300 lands at 300 - 200 = 100, with its elapsed time worked out from the new start.
  EXPECT_EQ(Entries(*dest), (Pairs{{0, 12000}, {100, 14000}}));
  EXPECT_EQ(dest->GetSmpteFormat(), 1);
  EXPECT_EQ(dest->GetEntry(1)->nElapsed, 500000LL * 100);
  CTempoMap::Destroy(dest);

  dest = CTempoMap::Create(nullptr);
  touched = FALSE;
  ASSERT_TRUE(map.CopyRange(dest, 310, 400, &touched));
  EXPECT_FALSE(touched);  // only the tempo in force came along
  EXPECT_EQ(Entries(*dest), (Pairs{{0, 14000}}));
  EXPECT_EQ(Entries(map), (Pairs{{0, 10000}, {100, 12000}, {300, 14000}, {500, 16000}}));
  CTempoMap::Destroy(dest);
}

TEST_F(TempoMapTest, CutRange) {
  struct Case {
    const char* name;
    LONG from, thru;
    // Both ends belong to the range: closing 200 to 400 takes out 201 ticks, so the entry at 500
    // moves to 299. The entry at tick 0 stays when the gap is left open, but gives way when
    // closing the gap brings another entry to 0. The last flag tells whether a change lay inside
    // the range, not whether the destination got a tempo.
    BOOL closeGap;
    Pairs left, cut;
    BOOL touched;
  } cases[] = {
      {"middle", 200, 400, FALSE, {{0, 10000}, {100, 12000}, {500, 16000}}, {{0, 12000}, {100, 14000}}, TRUE},
      {"middle closed", 200, 400, TRUE, {{0, 10000}, {100, 12000}, {299, 16000}}, {{0, 12000}, {100, 14000}}, TRUE},
      {"first entry stays", 0, 150, FALSE, {{0, 10000}, {300, 14000}, {500, 16000}}, {{0, 10000}, {100, 12000}}, TRUE},
      {"first entry, gap closed", 0, 99, TRUE, {{0, 12000}, {200, 14000}, {400, 16000}}, {{0, 10000}}, TRUE},
      {"nothing inside", 310, 400, FALSE, {{0, 10000}, {100, 12000}, {300, 14000}, {500, 16000}}, {{0, 14000}}, FALSE},
  };
  for (const Case& c : cases) {
    // Cutting changes the map, so each row starts from a song of its own.
    CTestMapOwner o;
    CSeq* s = o.NewSong();
    CTempoMap& m = *o.Of(s).pTempo;
    for (auto [t, v] : Pairs{{100, 12000}, {300, 14000}, {500, 16000}}) ASSERT_TRUE(m.Insert(Tempo(t, v)));
    CTempoMap* dest = CTempoMap::Create(nullptr);
    BOOL touched = FALSE;
    ASSERT_TRUE(m.CutRange(dest, c.from, c.thru, c.closeGap, &touched)) << c.name;
    EXPECT_EQ(Entries(m), c.left) << c.name;
    EXPECT_EQ(Entries(*dest), c.cut) << c.name;
    EXPECT_EQ(touched, c.touched) << c.name;
    // Ticks must keep rising strictly after a cut, since the lookup depends on their order and two
    // entries on one tick would be ambiguous.
    for (int i = 1; i < m.GetCount(); i++) EXPECT_GT(m.GetEntry(i)->nTick, m.GetEntry(i - 1)->nTick) << c.name;
    CTempoMap::Destroy(dest);
  }
  // Both the destination and the flag may be null. The first entry stays even when the range
  // covers the whole map.
  ASSERT_TRUE(map.CutRange(nullptr, 0, 1000, TRUE, nullptr));  // no destination
  EXPECT_EQ(Entries(map), (Pairs{{0, 10000}}));
}

TEST_F(TempoMapTest, Paste) {
  CTempoMap* src = CTempoMap::Create(nullptr);
  ASSERT_TRUE(src->Reset(Tempo(0, 12000)));
  ASSERT_TRUE(src->Insert(Tempo(60, 6000)));
  struct Case {
    const char* name;
    BOOL insert;
    int count;
    // Each copy is 240 ticks long, so two copies start at 100 and 340. Inserting them moves later
    // entries by 480, from 200 to 680. Replacing with one copy clears from 100 through 340, end
    // tick included, so the 14000 there goes and the 16000 at 500 stays.
    Pairs result;
  } cases[] = {
      {"insert twice",
       TRUE,
       2,
       {{0, 10000}, {100, 12000}, {160, 6000}, {340, 12000}, {400, 6000}, {680, 12000}, {820, 14000}, {980, 16000}}},
      {"replace", FALSE, 1, {{0, 10000}, {100, 12000}, {160, 6000}, {500, 16000}}},
      {"replace twice", FALSE, 2, {{0, 10000}, {100, 12000}, {160, 6000}, {340, 12000}, {400, 6000}}},
  };
  for (const Case& c : cases) {
    CTestMapOwner o;
    CSeq* s = o.NewSong();
    CTempoMap& m = *o.Of(s).pTempo;
    for (auto [t, v] : Pairs{{200, 12000}, {340, 14000}, {500, 16000}}) ASSERT_TRUE(m.Insert(Tempo(t, v)));
    ASSERT_TRUE(m.Paste(src, 100, c.count, 240, c.insert)) << c.name;
    EXPECT_EQ(Entries(m), c.result) << c.name;
  }
  CTempoMap::Destroy(src);
  // A map pasted into itself.
  ASSERT_TRUE(map.Insert(Tempo(10, 9000)));
  // What is pasted is the map as it was before the call: entries 0 and 10 come back once, at 100
  // and 110.
  ASSERT_TRUE(map.Paste(&map, 100, 1, 20, TRUE));
  EXPECT_EQ(Entries(map), (Pairs{{0, 10000}, {10, 9000}, {100, 10000}, {110, 9000}}));
}

TEST_F(TempoMapTest, CloneSwapAndDifferences) {
  ASSERT_TRUE(map.Insert(Tempo(480, 12000)));
  ASSERT_TRUE(map.SetSmpteFormat(2));
  CSeq* other = owner.NewSong(480, 48000);
  CTempoMap* clone = map.Clone(other);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetSeq(), other);
  EXPECT_EQ(Entries(*clone), Entries(map));
  EXPECT_EQ(clone->GetSmpteFormat(), 2);
  // Elapsed units are microseconds x timebase: the same words at any timebase.
  EXPECT_EQ(clone->GetEntry(1)->nElapsed, 600000LL * 480);
  EXPECT_FALSE(clone->IsDifferent(&map));
  // The same entries mean different times in the two songs: 480 ticks are one quarter at timebase
  // 480 but four quarters at 120.
  EXPECT_EQ(clone->TicksToMsecs(480), 600);
  EXPECT_EQ(map.TicksToMsecs(480), 2400);
  CTempoMap* same = map.Clone(song);
  EXPECT_FALSE(same->IsDifferent(&map));
  same->SetSmpteOffset(1);
  EXPECT_TRUE(same->IsDifferent(&map));

  CTempoMap& otherMap = *owner.Of(other).pTempo;
  // Swap exchanges the contents while each map keeps its song. The clone now holds the other map's
  // former entry and is still the test's to destroy.
  otherMap.Swap(clone);
  EXPECT_EQ(otherMap.GetSeq(), other);
  EXPECT_EQ(clone->GetSeq(), other);
  EXPECT_EQ(Entries(otherMap), Entries(map));
  EXPECT_EQ(Entries(*clone), (Pairs{{0, 10000}}));
  CTempoMap::Destroy(clone);
  CTempoMap::Destroy(same);

  CTempoMap* a = CTempoMap::Create(nullptr);
  CTempoMap* b = CTempoMap::Create(nullptr);
  // An emptied map differs from one with an entry, and two emptied maps are equal.
  ASSERT_TRUE(a->SetCount(0));
  EXPECT_TRUE(a->IsDifferent(b));
  ASSERT_TRUE(b->SetCount(0));
  EXPECT_FALSE(a->IsDifferent(b));
  // With no song to ask, 120 ticks count as one quarter, which gives the 600 ms.
  EXPECT_EQ(a->TicksToMsecs(120), 600);  // an emptied map converts at the default tempo
  CTempoMap::Destroy(a);
  CTempoMap::Destroy(b);
}

TEST_F(TempoMapTest, TimebaseAndSampleRateAreReadFromTheSong) {
  owner.Of(song).nTimebase = 480;
  map.RecalcElapsed(0);
  EXPECT_EQ(map.TicksToMsecs(480), 600);
  owner.Of(song).nSampleRate = 48000;
  // No recalculation is needed after a new sample rate, because elapsed times do not contain it:
  // 0.6 s x 48000 = 28800.
  EXPECT_EQ(map.TicksToSamples(480), 28800);
}

TEST_F(TempoMapTest, ExtremeInputsStayDefined) {
  // The slowest tempo over the whole tick range, and every conversion at the
  // ends of the 32-bit ranges: clamped results, no overflow.
  ASSERT_TRUE(map.Reset(Tempo(0, CTempoMap::MinTempo)));
  // Elapsed time at this entry is 3,000,000,000 x 0x7FFFFFF0, about 6.4 x 10^18, which still fits
  // in a signed 64-bit value.
  ASSERT_TRUE(map.Insert(Tempo(0x7FFFFFF0, 0xFFFFFFFFu)));
  for (LONG t : {INT32_MIN, -1, 0, 1, 0x7FFFFFF0, INT32_MAX}) {
    EXPECT_GE(map.TicksToSamples(t, 96000), t < 0 ? INT32_MIN : 0);
    // The calls without an expectation just have to run through at these limits; exact values are
    // compared in the random tests below.
    map.SamplesToTicks(t, 96000);
    map.SamplesToTicks(t, 1);
    map.TicksToFrames(t);
    for (int mode = 0; mode < 3; mode++) map.FramesToTicks(t, mode);
    // The cast comes before the multiplication, so the test's own input does not overflow 32 bits.
    map.RefTimeToTicks((LONGLONG)t * 1000000);
    map.FramesToRefTime(t);
    map.SamplesToFrames(t);
    map.FramesToSamples(t);
    int h, m, s, f;
    map.FramesToHmsf(t, &h, &m, &s, &f);
  }
  EXPECT_EQ(map.TicksToSamples(INT32_MAX, 96000), INT32_MAX);
  EXPECT_EQ(map.HmsfToFrames(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, FALSE), INT32_MAX);
  EXPECT_TRUE(CTempoMap::IsValidEntry(Tempo(0, 2)));
  EXPECT_FALSE(CTempoMap::IsValidEntry(Tempo(0, 1)));
}

namespace {

// The extension marker keeps pedantic builds from warning about a type outside the C++ standard.
__extension__ typedef __int128 Wide128;

LONG Clamp32(Wide128 v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (LONG)v; }
LONGLONG Clamp64(Wide128 v) { return v > LLONG_MAX ? LLONG_MAX : v < LLONG_MIN ? LLONG_MIN : (LONGLONG)v; }

// The conversions worked out from the entries alone, in 128 bits, with a
// plain walk for the entry in force: what the map's lookups and shortcuts
// must come to.
struct Reference {
  // Held by reference, so entries changed later are seen at once. The timebase and rate beside it
  // are plain copies and must match what the owner holds.
  const CTempoMap& map;
  int tb;
  LONG rate;
  // Tempos below 2 are read as 2, as the map does, which also keeps the divisors below from
  // becoming 0.
  static LONGLONG Us(DWORD tempo) { return CTempoMap::UsPerQuarter(tempo < 2 ? 2 : tempo); }
  template <class F>
  int Last(F&& atOrBefore) const {
    // Starting at 0 makes the first entry count for times before it too.
    int i = 0;
    for (int j = 1; j < map.GetCount(); j++)
      if (atOrBefore(*map.GetEntry(j))) i = j;
    return i;
  }
  LONGLONG ElapsedAt(LONG t) const {
    const CTempoEntry& e = *map.GetEntry(Last([t](const CTempoEntry& x) { return x.nTick <= t; }));
    // The stored elapsed value is taken as it stands, even if an earlier tempo was changed without
    // a recalculation. The map has to do the same.
    return Clamp64((Wide128)e.nElapsed + (Wide128)Us(e.nTempo) * ((LONGLONG)t - e.nTick));
  }
  LONG TicksToSamples(LONG t) const {
    // Elapsed divided by the timebase is microseconds, and a million of those make a second. For
    // 120 ticks at 100 BPM: 72,000,000 x 44100 / 120,000,000 = 26460.
    Wide128 d = (Wide128)tb * 1000000;
    return Clamp32(((Wide128)ElapsedAt(t) * rate + d / 2) / d);
  }
  LONG TicksToFrames(LONG t) const {
    // The extra factor of 100 is there because the frame rate is given per 100 seconds. The offset
    // is added after rounding and before the clamp.
    Wide128 d = (Wide128)tb * 100000000;
    return Clamp32(((Wide128)map.GetFramesPer100Sec() * ElapsedAt(t) + d / 2) / d + map.GetSmpteOffset());
  }
  LONG FramesToTicks(LONG f, int mode) const {
    const int f100 = map.GetFramesPer100Sec();
    Wide128 scaled = ((Wide128)f - map.GetSmpteOffset()) * tb * 100000000;
    // This rounded time serves just to pick the entry. The ticks are then worked out from the
    // unrounded value, so the result is not rounded twice.
    LONGLONG k = Clamp64((scaled + f100 / 2) / f100);
    const CTempoEntry& e = *map.GetEntry(Last([k](const CTempoEntry& x) { return x.nElapsed <= k; }));
    Wide128 n = scaled - (Wide128)f100 * e.nElapsed, v = (Wide128)f100 * Us(e.nTempo);
    // For one frame at 30 fps, 100 BPM and timebase 120, n is 12,000,000,000 and v is
    // 1,800,000,000. Truncating gives 6, while adding v / 2 or v - 1 first gives 7.
    Wide128 add = mode == CTempoMap::RoundNearest ? v / 2 : mode == CTempoMap::RoundUp ? v - 1 : 0;
    return Clamp32(e.nTick + (n + add) / v);
  }
  LONG SamplesToTicks(LONG s) const {
    Wide128 scaled = (Wide128)tb * s * 1000000;
    LONGLONG k = Clamp64((scaled + rate / 2) / rate);
    const CTempoEntry& e = *map.GetEntry(Last([k](const CTempoEntry& x) { return x.nElapsed <= k; }));
    Wide128 u = (Wide128)Us(e.nTempo) * rate;
    return Clamp32(e.nTick + (scaled - (Wide128)e.nElapsed * rate + u / 2) / u);
  }
};

}  // namespace

// Over maps of every size, timebases and rates up to their ends, ticks and
// sample times near 0 and near the 32-bit limits, in scattered and rising
// order: the conversions give what 128-bit arithmetic gives. Entries then
// written behind the map's back (a tempo, a tick) are still what counts.
// Every other pair of rounds the map asks the song for its timebase and rate
// instead of reading them where the song keeps them.
TEST_F(TempoMapTest, ConversionsAgreeWithWideArithmetic) {
  // A fixed seed makes a failing round come out the same on the next run.
  std::mt19937 rng(142);
  auto r = [&](uint32_t n) { return rng() % n; };
  for (int round = 0; round < 60; round++) {
    const int tb = round % 3 == 0 ? 1 + (int)r(2000) : round % 3 == 1 ? 960 : INT32_MAX - (int)r(10);
    const LONG rate = round % 4 == 0 ? 1 : round % 4 == 1 ? 44100 : round % 4 == 2 ? 1000 : INT32_MAX;
    owner.Of(song).nTimebase = tb;
    owner.Of(song).nSampleRate = rate;
    owner.m_bOfferBasis = round / 2 % 2 == 0;
    ASSERT_TRUE(map.Reset(Tempo(0, 2 + r(30000))));
    ASSERT_TRUE(map.SetSmpteFormat(round % 4));
    // The cast comes before the minus sign; negating the unsigned value would wrap around.
    map.SetSmpteOffset(round % 3 == 0 ? 0 : round % 3 == 1 ? (LONG)r(200000) : -(LONG)r(1000));
    const int n = round % 5 == 0 ? 1 : 1 + (int)r(3000);
    LONG t = 0;
    for (int i = 1; i < n; i++) {
      // Ticks rise by at least 1, so no Insert replaces an entry. Even with 3000 steps of 200000
      // the total is about 600 million, well within a LONG.
      t += 1 + (LONG)r(round % 2 ? 20 : 200000);
      ASSERT_TRUE(map.Insert(Tempo(t, round % 7 == 0 ? (r(2) ? 2 : 0xFFFFFFFFu) : 2 + r(30000))));
    }
    for (int pass = 0; pass < 2; pass++) {
      // With more than two entries, entry 1 and the last one are different, and the entry at tick
      // 0 is left alone.
      if (pass == 1 && map.GetCount() > 2) {
        // Behind the map's back: its dense copies and the tempos kept beside
        // them are now stale.
        map.GetEntry(1)->nTempo = 7;
        // Moving the last entry later keeps the ticks in order. The elapsed times are deliberately
        // not worked out again.
        map.GetEntry(map.GetCount() - 1)->nTick += 1;
      }
      Reference ref{map, tb, rate};
      std::vector<LONG> probes;
      for (int k = 0; k < 300; k++) {
        LONG v = (LONG)rng();
        // The probes take turns: any 32-bit value including negatives, ticks within or just past
        // the map, and values near the upper limit.
        probes.push_back(k % 3 == 0 ? v : k % 3 == 1 ? (LONG)r((uint32_t)t + 100) : INT32_MAX - (LONG)r(1000));
      }
      for (int order = 0; order < 2; order++) {
        // The same probes are run again in rising order, so a lookup that starts from the previous
        // answer is tried as well as one that jumps about.
        if (order == 1) std::sort(probes.begin(), probes.end());
        for (LONG p : probes) {
          ASSERT_EQ(map.TicksToSamples(p), ref.TicksToSamples(p)) << "round " << round << " tick " << p;
          ASSERT_EQ(map.SamplesToTicks(p), ref.SamplesToTicks(p)) << "round " << round << " samples " << p;
          ASSERT_EQ(map.TicksToFrames(p), ref.TicksToFrames(p)) << "round " << round << " tick " << p;
          // frames as given, and the frames of the tick (inside the map)
          for (LONG f : {p, ref.TicksToFrames(p)})
            for (int mode = 0; mode < 3; mode++)
              ASSERT_EQ(map.FramesToTicks(f, mode), ref.FramesToTicks(f, mode)) << "round " << round << " frames " << f;
        }
      }
    }
  }
}

// Maps whose changes crowd into a short stretch with a few far beyond it,
// and the same maps with a middle entry moved behind the map's back (the
// lookups' index of the ticks and elapsed times is then stale): the
// conversions still give what 128-bit arithmetic gives, read the song's
// timebase and rate where it keeps them or ask for them.
TEST_F(TempoMapTest, CrowdedAndMovedEntriesConvertAsWideArithmetic) {
  std::mt19937 rng(18);
  auto r = [&](uint32_t n) { return rng() % n; };
  for (int round = 0; round < 12; round++) {
    owner.Of(song).nTimebase = round % 2 ? 960 : 96;
    owner.Of(song).nSampleRate = 44100;
    owner.m_bOfferBasis = round / 2 % 2 == 0;
    ASSERT_TRUE(map.Reset(Tempo(0, 2 + r(30000))));
    LONG t = 0;
    for (int i = 1; i < 2000; i++) {
      // Entries 500, 1000 and 1500 jump up to 50 million ticks ahead; the others follow within 3
      // or 40 ticks of one another.
      t += (i % 500 == 0) ? 1 + (LONG)r(50000000) : 1 + (LONG)r(round < 6 ? 3 : 40);
      ASSERT_TRUE(map.Insert(Tempo(t, 2 + r(30000))));
    }
    // Pass 0 uses the map as built, pass 1 moves entry 500, and pass 2 moves entry 1500 with the
    // first move still in place.
    for (int pass = 0; pass < 3; pass++) {
      std::vector<LONG> probes;
      if (pass > 0) {
        // one of the far entries, so that its old and new ticks lie in
        // different stretches of the index
        const int i = pass == 1 ? 500 : 1500;
        CTempoEntry* e = map.GetEntry(i);
        const LONG from = e->nTick, prev = map.GetEntry(i - 1)->nTick;
        // The new tick lies about halfway back, after the previous entry and not past the old
        // place, so the order holds. With 1000 before it and 2000 as the old tick, it becomes
        // 1501.
        e->nTick = prev + 1 + (from - prev) / 2;
        // The stretch between the new and the old tick is where an outdated index would pick
        // another entry, so it is probed in about 200 steps from just before to just after.
        for (LONG p = e->nTick - 3; p <= from + 3; p += std::max<LONG>(1, (from - e->nTick) / 200)) probes.push_back(p);
      }
      Reference ref{map, owner.Of(song).nTimebase, 44100};
      const LONG lastSamples = map.TicksToSamples(t + 1000);
      // Half of the probes lie in the song or up to 1000 ticks past its last entry; the others are
      // 0, -1 or -2, around the song start.
      for (int k = 0; k < 3000; k++) probes.push_back(k % 2 ? (LONG)r((uint32_t)t + 1000) : -(LONG)r(3));
      for (int order = 0; order < 2; order++) {
        if (order == 1) std::sort(probes.begin(), probes.end());
        for (LONG p : probes) {
          ASSERT_EQ(map.TicksToSamples(p), ref.TicksToSamples(p)) << "round " << round << " tick " << p;
          // Scaling a tick in proportion spreads the sample probes over the length of the song.
          // The product needs 64 bits.
          const LONG s = p < 0 ? p : (LONG)((LONGLONG)p * lastSamples / (t + 1000));
          ASSERT_EQ(map.SamplesToTicks(s), ref.SamplesToTicks(s)) << "round " << round << " samples " << s;
        }
      }
    }
  }
}
