/*
 * Checks properties that hold a position, duration, offset or frame count, and whose text depends
 * on a song's meter and tempo. Each test that converts builds its own Song and passes its CSeq to
 * the parse, print and step calls. In these songs a beat is 120 ticks and a measure 480, which
 * gives the expected numbers. CPropTime also follows the global g_bTimesAsSmpte, so its test sets
 * that flag before each format and puts it back to 0.
 */
#include <gtest/gtest.h>

#include <memory>

#include "CMeterKeyMap.h"
#include "CPropTime.h"
#include "CSeq.h"
#include "CTempoMap.h"

namespace {
// A real song: timebase 120, 4/4, the default tempo map.
struct Song {
  CSeq* seq = CSeq::Create();
  // The sequence comes from CSeq::Create and has to go back through CSeq::Destroy, so a property
  // must not convert with it once the Song has left its scope.
  ~Song() { CSeq::Destroy(seq); }
};

std::string Text(const CProperty& p, CSeq* s) {
  CString out;
  p.ToString(out, s);
  return out.GetString();
}
}  // namespace

TEST(PropTime, MeasureBeatTick) {
  Song s;
  ASSERT_TRUE(s.seq);
  EXPECT_EQ(Text(CPropMBT(0), s.seq), "1:01:000");
  EXPECT_EQ(Text(CPropMBT(121), s.seq), "1:02:001");
  // Fields left out count as the start, so "2" is measure 2 at 480, and a measure or beat of 0 is
  // read as 1. "3|2|10" is 960 + 120 + 10 = 1090. The overlong tick field adds nothing to beat 2
  // at 120.
  struct { const char* text; int ticks; } parses[] = {
      {"2", 480}, {"0:0:5", 5}, {"1:02:0123456", 120}, {"3|2|10", 1090}, {"1.1.0", 0}};
  for (auto& c : parses) {
    CPropMBT p(7);
    ASSERT_TRUE(p.FromString(c.text, s.seq)) << c.text;
    EXPECT_EQ(p.m_nValue, c.ticks) << c.text;
  }
  // Off a beat, '[' goes back to the start of the current one, 250 to 240; on a beat it goes to
  // the one before.
  CPropMBT p(250);   // 1:03:010
  p.Step('[', s.seq);
  EXPECT_EQ(p.m_nValue, 240);
  p.Step('[', s.seq);
  EXPECT_EQ(p.m_nValue, 120);
  p.Step(']', s.seq);
  EXPECT_EQ(p.m_nValue, 240);
  p.Step('-', s.seq);
  EXPECT_EQ(p.m_nValue, 239);
  CString raw;
  p.ToRawString(raw, s.seq);
  EXPECT_EQ(raw, "239");
  EXPECT_TRUE(p.IsTime());
}

TEST(PropTime, RangeHoldsForClonesToo) {
  Song s;
  CPropMBT p(500, 480, 960);
  std::unique_ptr<CProperty> c(p.Clone());
  // 1:01:000 is tick 0, below the minimum of 480. The clone must refuse it too, so Clone has to
  // carry the limits along with the value.
  EXPECT_FALSE(p.FromString("1:01:000", s.seq));
  EXPECT_FALSE(c->FromString("1:01:000", s.seq));
  EXPECT_TRUE(c->FromString("2:01:000", s.seq));
  // The steps go to 600, 720, 840 and 960, and the fifth has to stay there.
  p.Step(']', s.seq);
  p.Step(']', s.seq);
  p.Step(']', s.seq);
  p.Step(']', s.seq);
  p.Step(']', s.seq);
  EXPECT_EQ(p.m_nValue, 960);   // not above the maximum
}

TEST(PropTime, WithoutASongNothingConverts) {
  CPropMBT m(5);
  EXPECT_FALSE(m.FromString("2", nullptr));
  m.Step(']', nullptr);
  EXPECT_EQ(m.m_nValue, 5);
  CString out = "kept";
  m.ToString(out, nullptr);
  // Without a song CPropMBT empties the output string, while CPropTime and CPropDur leave it as it
  // was.
  EXPECT_EQ(out, "");
  out = "kept";
  CPropTime(5).ToString(out, nullptr);
  EXPECT_EQ(out, "kept");
  CPropDur(5).ToString(out, nullptr);
  EXPECT_EQ(out, "kept");
}

TEST(PropTime, SmpteAndItsSteps) {
  Song s;
  CTempoMap* tm = s.seq->GetTempoMap();
  CPropHMSF h(0);
  EXPECT_EQ(Text(h, s.seq), "00:00:00:00");
  // At the SMPTE offset '-' does not move.
  h.Step('-', s.seq);
  EXPECT_EQ(h.m_nValue, 0);
  h.Step('+', s.seq);
  // The value is kept in ticks, so the tempo map has to tell whether '+' moved it by one frame.
  EXPECT_EQ(tm->TicksToFrames(h.m_nValue), 1);
  // From frame 1, ']' goes on to the next full second instead of adding a second to the position.
  h.Step(']', s.seq);
  EXPECT_EQ(Text(h, s.seq), "00:00:01:00");
  h.Step('[', s.seq);
  EXPECT_EQ(Text(h, s.seq), "00:00:00:00");
  CPropHMSF p(0);
  ASSERT_TRUE(p.FromString("00:00:03:00", s.seq));
  EXPECT_EQ(Text(p, s.seq), "00:00:03:00");
  CString raw;
  p.ToRawString(raw, s.seq);
  EXPECT_EQ(raw, CString(std::to_string(p.m_nValue)));
}

TEST(PropTime, FramesAtTwentyFivePerSecond) {
  Song s;
  ASSERT_TRUE(s.seq->GetTempoMap()->SetSmpteFormat(CTempoMap::Smpte25));
  EXPECT_EQ(Text(CPropFrames(25), s.seq), "00:00:01:00");
  CPropFrames f(0);
  ASSERT_TRUE(f.FromString("00:01:00:05", s.seq));
  // One minute and five frames at 25 a second is 1505.
  EXPECT_EQ(f.m_nValue, 60 * 25 + 5);
  // From one minute on, a bracket moves a whole minute, 1505 to 5. Below a minute it moves one
  // second: 59:05 is 1480, and adding 25 gives 1505.
  f.Step('[', s.seq);
  EXPECT_EQ(Text(f, s.seq), "00:00:00:05");
  ASSERT_TRUE(f.FromString("00:00:59:05", s.seq));
  f.Step(']', s.seq);
  EXPECT_EQ(Text(f, s.seq), "00:01:00:05");
  CProperty *lo, *hi;
  ASSERT_TRUE(CPropFrames(3, 1, 99).GetRange(&lo, &hi));
  EXPECT_EQ(static_cast<CPropFrames*>(hi)->m_nValue, 99);
  delete lo;
  delete hi;
  EXPECT_FALSE(f.IsTime());
}

TEST(PropTime, Durations) {
  Song s;
  struct { int value; const char* text; } prints[] = {{60, "60"}, {180, "1:060"}, {120, "1:000"}, {0, "0"}};
  for (auto& c : prints) EXPECT_EQ(Text(CPropDur(c.value), s.seq), c.text);
  // The part before the separator counts beats: "2.5" is 2 * 120 + 5 = 245, not two and a half
  // beats.
  struct { const char* text; int value; } parses[] = {{"1:60", 180}, {"2.5", 245}, {"90", 90}, {"1|0", 120}};
  for (auto& c : parses) {
    CPropDur d;
    ASSERT_TRUE(d.FromString(c.text, s.seq)) << c.text;
    EXPECT_EQ(d.m_nValue, c.value) << c.text;
  }
  CPropDur d(65500);
  EXPECT_FALSE(d.FromString("70000", s.seq));
  EXPECT_EQ(d.m_nValue, 65500);
  // Stepping stops at 65535, but the constructor keeps just the low 16 bits, so 70000 becomes
  // 4464.
  d.Step(']', s.seq);
  EXPECT_EQ(d.m_nValue, 65535);
  EXPECT_EQ(CPropDur(70000).m_nValue, 70000 & 0xFFFF);
}

TEST(PropTime, Offsets) {
  Song s;
  // Up to one beat an offset prints as signed ticks; from 121 on it takes the measure form. The
  // parse reads both.
  struct { int value; const char* text; } prints[] = {{-30, "-30"}, {0, "0"}, {60, "+60"}, {120, "+120"}, {121, "1:02:001"}};
  for (auto& c : prints) EXPECT_EQ(Text(CPropTimeOfs(c.value), s.seq), c.text);
  struct { const char* text; int value; } parses[] = {{"+60", 60}, {"-30", -30}, {"1:02:001", 121}};
  for (auto& c : parses) {
    CPropTimeOfs o;
    ASSERT_TRUE(o.FromString(c.text, s.seq)) << c.text;
    EXPECT_EQ(o.m_nValue, c.value) << c.text;
  }
  CPropTimeOfs o(110);
  o.Step(']', s.seq);   // 110 + 10 reaches one beat: on to the next beat
  EXPECT_EQ(o.m_nValue, 120);
  CPropTimeOfs under(100);
  under.Step(']', s.seq);
  EXPECT_EQ(under.m_nValue, 110);
  // Within a beat the brackets move by ten ticks; an offset of 250 goes back to its beat at 240.
  CPropTimeOfs small(5);
  small.Step(']', s.seq);
  EXPECT_EQ(small.m_nValue, 15);
  small.Step('[', s.seq);
  EXPECT_EQ(small.m_nValue, 5);
  CPropTimeOfs big(250);
  big.Step('[', s.seq);
  EXPECT_EQ(big.m_nValue, 240);
  EXPECT_TRUE(o.IsValidChar('-'));
  EXPECT_FALSE(CPropMBT().IsValidChar('-'));
}

TEST(PropTime, SwitchBetweenSmpteAndMbt) {
  Song s;
  CPropTime t(480);
  g_bTimesAsSmpte = 0;
  EXPECT_EQ(Text(t, s.seq), "2:01:000");
  ASSERT_TRUE(t.FromString("3", s.seq));
  EXPECT_EQ(t.m_nValue, 960);
  // The same ticks now print as SMPTE. The expected text comes from CPropHMSF, so the two classes
  // have to agree.
  g_bTimesAsSmpte = 1;
  CString smpte;
  CPropHMSF(960).ToString(smpte, s.seq);
  EXPECT_EQ(Text(t, s.seq), smpte.GetString());
  ASSERT_TRUE(t.FromString("00:00:01:00", s.seq));
  EXPECT_EQ(Text(t, s.seq), "00:00:01:00");
  g_bTimesAsSmpte = 0;
  COleVariant v;
  // The variant carries a plain integer whichever format is on display.
  t.GetValue(v);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_FALSE(CPropTime(0, 0, 100).SetValue(COleVariant(101L)));
}
