/*
 * Feeds runs of controllers to a CRpnTranslator and checks both the code returned for each one and
 * the events left behind. Fold replays a run into one growing list and hands the translator the
 * last event so that it can be amended in place; Shapes then turns the list into plain values to
 * compare. The fixture switches folding on through the profile and reloads it, because that option
 * is shared by all translators rather than held in one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CEvent.h"
#include "CRpnTranslator.h"
#include "win32/Win32Profile.h"

namespace {

// One controller fed through a translator, and what came out.
struct Step {
  LONG time;
  int number, value;
};

// What a run of controllers leaves in a clip: emitted events appended,
// amended ones written back over the last.
struct Folded {
  std::vector<CEvent> events;
  std::vector<int> results;
};

Folded Fold(CRpnTranslator& tr, int channel, const std::vector<Step>& steps) {
  Folded f;
  for (const Step& s : steps) {
    CEvent out;
    // Taken afresh on each step, since a push_back may move the events and leave an older pointer
    // dangling.
    CEvent* prev = f.events.empty() ? nullptr : &f.events.back();
    int r = tr.Translate(s.time, channel, s.number, s.value, prev, &out);
    f.results.push_back(r);
    // Only Emit appends. An amended event was already changed through prev, so adding out as well
    // would record it twice.
    if (r == CRpnTranslator::Emit) f.events.push_back(out);
  }
  return f;
}

struct Shape {
  int type, channel, number, value;
  BOOL flag;
  DWORD time;
  bool operator==(const Shape&) const = default;
};

std::vector<Shape> Shapes(const std::vector<CEvent>& events) {
  std::vector<Shape> v;
  for (const CEvent& e : events) {
    // In the tables below the flag is set on an RPN or NRPN event as first emitted and is clear
    // once a 38 has been folded into it; plain controllers have it clear.
    BOOL flag = FALSE;
    int value = e.GetCtrlValue(&flag);
    v.push_back({e.GetType(), e.GetChannel(), e.GetCtrlNum(), value, flag, e.GetTime()});
  }
  return v;
}

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of Shape.
void PrintTo(const Shape& s, std::ostream* os) {
  *os << "{type " << s.type << " ch " << s.channel << " #" << s.number << " = " << s.value << (s.flag ? " flag" : "")
      << " @" << s.time << "}";
}

class RpnTranslatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WritePrivateProfileString("Options", "TranslateRPN", "1", "VNXSEQ.INI");
    CRpnTranslator::ReloadOption();
  }
  void TearDown() override {
    // One test leaves 0 in the profile, so the stored option and the loaded one are both put back
    // for whatever runs next.
    WritePrivateProfileString("Options", "TranslateRPN", "1", "VNXSEQ.INI");
    CRpnTranslator::ReloadOption();
  }
  CRpnTranslator tr;
};

const int B = CEvent::Control, R = CEvent::RPN, N = CEvent::NRPN;
const int A = CRpnTranslator::Absorbed, E = CRpnTranslator::Emit, P = CRpnTranslator::AmendedPrevious;

}  // namespace

TEST_F(RpnTranslatorTest, RunsFoldIntoSingleEvents) {
  // Parameter numbers and values are both built as high * 128 + low: 99=1 and 98=2 select 130,
  // then 6=10 and 38=5 give 1285. When 98 follows 101=5 the old high part is dropped, so 98=7
  // selects 7 and not 647. The increment limit is reached with 127 * 128 + 126 = 16382.
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<int> results;
    std::vector<Shape> events;
  } cases[] = {
      {"RPN 101/100/6/38 gives one event",
       {{10, 101, 0}, {10, 100, 1}, {11, 6, 64}, {12, 38, 5}},
       {A, A, E, P},
       {{R, 3, 1, 64 * 128 + 5, FALSE, 11}}},
      {"RPN without LSB keeps the flag", {{0, 101, 0}, {0, 100, 0}, {0, 6, 2}}, {A, A, E}, {{R, 3, 0, 256, TRUE, 0}}},
      {"NRPN 99/98/6/38",
       {{0, 99, 1}, {0, 98, 2}, {5, 6, 10}, {9, 38, 5}},
       {A, A, E, P},
       {{N, 3, 130, 1285, FALSE, 5}}},
      {"a second LSB makes a new event",
       {{0, 99, 1}, {0, 98, 2}, {5, 6, 10}, {9, 38, 5}, {10, 38, 6}},
       {A, A, E, P, E},
       {{N, 3, 130, 1285, FALSE, 5}, {N, 3, 130, 1286, TRUE, 10}}},
      {"LSB more than 120 ticks later makes a new event",
       {{0, 101, 0}, {0, 100, 0}, {0, 6, 2}, {121, 38, 3}},
       {A, A, E, E},
       {{R, 3, 0, 256, TRUE, 0}, {R, 3, 0, 259, TRUE, 121}}},
      {"LSB exactly 120 ticks later amends",
       {{0, 101, 0}, {0, 100, 0}, {0, 6, 2}, {120, 38, 3}},
       {A, A, E, P},
       {{R, 3, 0, 259, FALSE, 0}}},
      {"increment and decrement step the value",
       {{0, 101, 0}, {0, 100, 2}, {0, 6, 1}, {4, 96, 0}, {8, 97, 0}, {9, 97, 0}},
       {A, A, E, E, E, E},
       {{R, 3, 2, 128, TRUE, 0}, {R, 3, 2, 129, TRUE, 4}, {R, 3, 2, 128, TRUE, 8}, {R, 3, 2, 127, TRUE, 9}}},
      {"increment at 16382 is absorbed",
       {{0, 101, 0}, {0, 100, 0}, {0, 6, 127}, {0, 38, 126}, {1, 96, 0}},
       {A, A, E, P, A},
       {{R, 3, 0, 16382, FALSE, 0}}},
      {"decrement at 0 is absorbed", {{0, 101, 0}, {0, 100, 0}, {1, 97, 0}}, {A, A, A}, {}},
      {"data without a parameter is a plain controller",
       {{0, 6, 1}, {1, 38, 2}, {2, 96, 3}, {3, 97, 4}},
       {E, E, E, E},
       {{B, 3, 6, 1, FALSE, 0}, {B, 3, 38, 2, FALSE, 1}, {B, 3, 96, 3, FALSE, 2}, {B, 3, 97, 4, FALSE, 3}}},
      {"98 after an RPN selection switches to NRPN with MSB 0",
       {{0, 101, 5}, {0, 100, 6}, {0, 98, 7}, {0, 6, 1}},
       {A, A, A, E},
       {{N, 3, 7, 128, TRUE, 0}}},
      {"other controllers pass unchanged",
       {{0, 7, 100}, {0, 0, 1}, {0, 32, 2}, {0, 102, 3}, {0, 121, 0}},
       {E, E, E, E, E},
       {{B, 3, 7, 100, FALSE, 0},
        {B, 3, 0, 1, FALSE, 0},
        {B, 3, 32, 2, FALSE, 0},
        {B, 3, 102, 3, FALSE, 0},
        {B, 3, 121, 0, FALSE, 0}}},
      {"the selection stays for later data",
       {{0, 101, 0}, {0, 100, 0}, {0, 6, 2}, {500, 6, 3}},
       {A, A, E, E},
       {{R, 3, 0, 256, TRUE, 0}, {R, 3, 0, 384, TRUE, 500}}},
  };
  for (const Case& c : cases) {
    // A selection outlives its run. Without the reset, the case of data without a parameter would
    // still find RPN 0 selected by the case before it and would not give plain controllers.
    tr.Reset();
    Folded f = Fold(tr, 3, c.steps);
    EXPECT_EQ(f.results, c.results) << c.name;
    EXPECT_EQ(Shapes(f.events), c.events) << c.name;
  }
}

TEST_F(RpnTranslatorTest, ChannelsKeepTheirOwnSelection) {
  CEvent out;
  EXPECT_EQ(tr.Translate(0, 1, 101, 0, nullptr, &out), A);
  EXPECT_EQ(tr.Translate(0, 1, 100, 0, nullptr, &out), A);
  // Channel 2 has selected nothing, so the 6 comes out as a plain controller although channel 1
  // has a parameter waiting.
  EXPECT_EQ(tr.Translate(0, 2, 6, 9, nullptr, &out), E);
  EXPECT_EQ(out.GetType(), CEvent::Control);
  EXPECT_EQ(out.GetChannel(), 2);
  EXPECT_EQ(tr.Translate(0, 1, 6, 9, nullptr, &out), E);
  EXPECT_EQ(out.GetType(), CEvent::RPN);
  EXPECT_EQ(out.GetChannel(), 1);
  // An LSB does not amend an event of another channel or parameter.
  CEvent other = out;
  // The copy differs from the event just emitted by its channel alone and is one tick old, so
  // nothing but the channel can keep the 38 from amending it.
  other.SetChannel(4);
  EXPECT_EQ(tr.Translate(1, 1, 38, 1, &other, &out), E);
  tr.Reset();
  EXPECT_EQ(tr.GetState(1).nMode, CRpnTranslator::Idle);
}

TEST_F(RpnTranslatorTest, OptionOffEmitsEveryControllerPlain) {
  WritePrivateProfileString("Options", "TranslateRPN", "0", "VNXSEQ.INI");
  // The new profile value takes effect with this reload, and as the option is static it also
  // reaches the translator the fixture has already built.
  CRpnTranslator::ReloadOption();
  EXPECT_FALSE(CRpnTranslator::IsFoldingOn());
  Folded f = Fold(tr, 0, {{0, 101, 0}, {0, 100, 0}, {0, 6, 2}, {0, 38, 1}});
  EXPECT_EQ(f.results, (std::vector<int>{E, E, E, E}));
  EXPECT_EQ(Shapes(f.events),
            (std::vector<Shape>{
                {B, 0, 101, 0, FALSE, 0}, {B, 0, 100, 0, FALSE, 0}, {B, 0, 6, 2, FALSE, 0}, {B, 0, 38, 1, FALSE, 0}}));
}
