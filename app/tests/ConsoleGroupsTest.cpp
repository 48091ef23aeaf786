// The console control mix-in and the console groups: ranges, normal ranges
// and defaults of the base kinds, how a move of one member carries over to
// the others in Absolute, Relative and Custom groups, the button groups'
// toggle, and the group's block in the song with hostile blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "CBaseConsoleControl.h"
#include "CBaseConsoleGroupMgr.h"
#include "ConsoleGroupTestSupport.h"

using fmtest::CEchoButton;
using fmtest::CEchoFader;
using fmtest::CStandInConsole;
using fmtest::NormalRange;

namespace {

using Range = std::pair<float, float>;

// A group that counts what its members tell it.
class CCountingGroup : public CBaseConsoleGroupMgr {
public:
  // The view may be null, so a group can be tested without a console. The odd colour is easy to
  // recognise on a member's cap.
  explicit CCountingGroup(EGroupType t = Absolute, CBaseConsoleView* view = nullptr)
      : CBaseConsoleGroupMgr(t, "T", 0, view, RGB(1, 2, 3)) {}
  // The call is counted before the base decides whether to act, so notifications that a busy group
  // ignores are counted too.
  void ControlMoved(CBaseConsoleControl* c, float v, float a, float b, float d) override {
    ++m_nMoved;
    CBaseConsoleGroupMgr::ControlMoved(c, v, a, b, d);
  }
  BOOL RemoveControl(CBaseConsoleControl* c, BOOL reset) override {
    m_removes.push_back(reset);
    return CBaseConsoleGroupMgr::RemoveControl(c, reset);
  }
  int m_nMoved = 0;
  // One entry per call, holding the reset flag: TRUE when a control is moved out on purpose, FALSE
  // when it is being destroyed.
  std::vector<BOOL> m_removes;
};

class CCountingBtnGroup : public CBaseConsoleBtnGroupMgr {
public:
  CCountingBtnGroup() : CBaseConsoleBtnGroupMgr("M", 0, nullptr) {}
  void ButtonMoved(CBaseConsoleControl* c, int v, int a, int b) override {
    ++m_nPressed;
    CBaseConsoleBtnGroupMgr::ButtonMoved(c, v, a, b);
  }
  int m_nPressed = 0;
};

// As the console's join command does it.
void Join(CBaseConsoleGroupMgr& g, CBaseConsoleControl& c) {
  // SetGroup comes first, because it is what makes the control leave a group it is already in.
  // AddControl then enters it in the new group's list.
  c.SetGroup(&g);
  g.AddControl(&c);
}

// The caller owns the result; the tests hold it in a unique_ptr.
CBaseConsoleZoomFader* MakeZoomFader() {
  return new CBaseConsoleZoomFader(0.0f, 127.0f, 0.0f, 127.0f, 64.0f, 64.0f, FALSE, FALSE, "", "", FALSE, 0, 0, FALSE,
                                   FALSE, FALSE, FALSE, 1.0f, 0, FALSE, 0, FALSE);
}

}  // namespace

// ---- the mix-in and the base kinds

TEST(ConsoleControl, ASecondRangeMovesTheWidgetButNotTheNormalRange) {
  CBaseConsoleFader f;
  f.SetRange(0, 127);
  // The first SetRange also set the normal range to 0..127. This second one changes only the
  // widget's range, and from then on the normal range moves only when it is set itself.
  f.SetRange(20, 64);
  float lo, hi;
  f.GetRange(&lo, &hi);
  EXPECT_EQ(Range(lo, hi), Range(20, 64));
  EXPECT_EQ(NormalRange(&f), Range(0, 127));
  f.SetNormalRange(10, 30);
  EXPECT_EQ(NormalRange(&f), Range(10, 30));
}

TEST(ConsoleControl, AButtonKeepsItsRangesWithinZeroAndOne) {
  CBaseConsoleButton b;
  // Each end is clamped separately: -1..5 becomes 0..1, and further down -3..0.5 becomes 0..0.5.
  b.SetRange(-1, 5);
  float lo, hi;
  b.GetRange(&lo, &hi);
  EXPECT_EQ(Range(lo, hi), Range(0, 1));
  EXPECT_EQ(NormalRange(&b), Range(0, 1));
  b.SetNormalRange(-3, 0.5f);
  EXPECT_EQ(NormalRange(&b), Range(0, 0.5f));
}

TEST(ConsoleControl, SetValueAnswersWhatTheWidgetTook) {
  CBaseConsoleFader f;
  f.SetRange(0, 127);
  std::unique_ptr<CBaseConsoleZoomFader> z(MakeZoomFader());
  CBaseConsoleButton b;
  // For the button the fraction is cut off, not rounded: 0.7 gives 0 and 1.9 gives 1. The fader
  // clamps to its range, so 200 gives 127 and -5 gives 0.
  struct Case {
    CBaseConsoleControl* c;
    float given, took;
  } cases[] = {
      {&f, 200.0f, 127.0f}, {&f, -5.0f, 0.0f}, {&f, 63.5f, 63.5f},
      {z.get(), 300.0f, 300.0f},   // a zoom fader shows what it is given
      {&b, 0.7f, 0.0f}, {&b, 1.0f, 1.0f}, {&b, 1.9f, 1.0f},
  };
  for (const Case& c : cases) {
    // The returned value and the stored one must agree, since a caller may pass the result on to
    // the group.
    EXPECT_EQ(c.c->SetValue(c.given, 1), c.took) << c.given;
    EXPECT_EQ(c.c->GetValue(), c.took) << c.given;
    EXPECT_EQ(c.c->GetValueSource(), 1);
  }
  EXPECT_EQ(b.GetCheck(), 1);
  // The source is that of the latest call, not the highest or the first.
  f.SetValue(3, 0);
  EXPECT_EQ(f.GetValueSource(), 0);
}

TEST(ConsoleControl, AFadersDefaultKeepsToItsRangeAZoomFadersStaysAsGiven) {
  CBaseConsoleFader f;
  f.SetRange(0, 127);
  std::unique_ptr<CBaseConsoleZoomFader> z(MakeZoomFader());
  struct Case {
    float given, fader, zoom;
  } cases[] = {{300, 127, 300}, {-4, 0, -4}, {90, 90, 90}};
  for (const Case& c : cases) {
    f.SetDefaultValue(c.given);
    z->SetDefaultValue(c.given);
    EXPECT_EQ(f.GetDefaultValue(), c.fader) << c.given;
    EXPECT_EQ(z->GetDefaultValue(), c.zoom) << c.given;
  }
}

TEST(ConsoleControl, AFreshControlHasSourceZeroEveryRemoteKindAndNoGroup) {
  CBaseConsoleFader f;
  EXPECT_EQ(f.GetValueSource(), 0);
  EXPECT_EQ(f.GetAllowedRemoteTypes(), 63);
  EXPECT_FALSE(f.IsGrouped());
  EXPECT_EQ(f.m_propRemoteType.GetInt(), 0);
  EXPECT_EQ(f.m_propRemoteSpare.GetInt(), -1);
  // The remote kind's value takes 0..6 and refuses a value of another kind.
  CPropEnumOf<CBaseConsoleControl::RemoteType> kind(3, 0, 6);
  std::unique_ptr<CProperty> copy(kind.Clone());
  EXPECT_TRUE(f.m_propRemoteType.Assign(copy.get()));
  EXPECT_EQ(f.m_propRemoteType.GetInt(), 3);
  // The value 1 would fit the range 0..6, but it belongs to another enum, so Assign goes by the
  // kind of property and not just by its number. The plain integer below is refused for the same
  // reason.
  CPropEnumOf<CBaseConsoleGroupMgr::EGroupType> other(1, 0, 2);
  EXPECT_FALSE(f.m_propRemoteType.Assign(&other));
  CPropInt plain(2, 0, 6);
  EXPECT_FALSE(f.m_propRemoteType.Assign(&plain));
  EXPECT_EQ(f.m_propRemoteType.GetInt(), 3);
  // 7 is just above the upper limit of 6.
  EXPECT_FALSE(f.m_propRemoteType.Set(7));
}

TEST(ConsoleControl, JoiningAnotherGroupLeavesTheOldOneNullOnlyForgetsIt) {
  CCountingGroup a, b;
  CEchoFader f(0, 127, 50);
  f.SetGroup(&a);
  a.AddControl(&f);
  // This call alone makes the fader leave the first group, with reset TRUE, before it is added to
  // the second.
  f.SetGroup(&b);
  b.AddControl(&f);
  EXPECT_EQ(a.m_removes, std::vector<BOOL>{TRUE});
  EXPECT_FALSE(a.HasControl(&f));
  f.SetGroup(nullptr);
  EXPECT_TRUE(b.m_removes.empty());   // null does not tell the old group
  EXPECT_TRUE(b.HasControl(&f));
  EXPECT_FALSE(f.IsGrouped());
  // The fader no longer points to this group, so its destructor would not tell it. Without this
  // call the group would keep a pointer to a destroyed fader.
  b.RemoveControl(&f, TRUE);
}

TEST(ConsoleControl, AButtonTellsOnlyAButtonGroup) {
  CCountingGroup faders;
  CCountingBtnGroup buttons;
  CEchoButton b(0);
  b.SetGroup(&faders);
  faders.AddControl(&b);
  // The button is truly a member of the fader group here, yet its press does not reach
  // ControlMoved. Only the button group below hears of it.
  b.Press();
  EXPECT_EQ(faders.m_nMoved, 0);
  faders.RemoveControl(&b, TRUE);
  b.SetGroup(nullptr);
  b.SetGroup(&buttons);
  buttons.AddControl(&b);
  b.Press();
  EXPECT_EQ(buttons.m_nPressed, 1);
}

TEST(ConsoleControl, ADestroyedMemberLeavesItsGroupWithoutReset) {
  CCountingGroup g;
  CEchoFader a(0, 127, 50);
  {
    // The inner block ends this fader's life while the group and the other fader live on, so its
    // destructor has to take it out of the group.
    CEchoFader b(0, 127, 100);
    for (CBaseConsoleControl* c : {(CBaseConsoleControl*)&a, (CBaseConsoleControl*)&b}) {
      c->SetGroup(&g);
      g.AddControl(c);
    }
  }
  EXPECT_EQ(g.m_removes, std::vector<BOOL>{FALSE});
  EXPECT_EQ(g.GetMemberCount(), 1);
  // Alone, the remaining member spans all its widget allows around it.
  EXPECT_EQ(NormalRange(&a), Range(0, 127));
}

// ---- fader groups

TEST(ConsoleGroups, AbsoluteMembersMoveByEqualSteps) {
  CCountingGroup g(CBaseConsoleGroupMgr::Absolute);
  CEchoFader a(0, 127, 50), b(0, 127, 100);
  Join(g, a);
  EXPECT_EQ(NormalRange(&a), Range(0, 127));
  Join(g, b);
  // The values 50 and 100 lie 50 apart. To keep that distance within 0..127, the first may go up
  // to 77 and the second down to 50.
  EXPECT_EQ(NormalRange(&a), Range(0, 77));
  EXPECT_EQ(NormalRange(&b), Range(50, 127));
  struct Case {
    float a, b;
  } moves[] = {{60, 110}, {77, 127}, {0, 50}, {50, 100}};
  // The position within one normal range is carried over to the other: 60 is 60 above the start of
  // 0..77, so the partner goes to 50 + 60 = 110. The pairs run one after another on the same
  // group, so any drift would show.
  for (const Case& m : moves) {
    a.Move(m.a);
    EXPECT_FLOAT_EQ(b.GetValue(), m.b) << m.a;
  }
  // The other way round as well.
  b.Move(127);
  EXPECT_FLOAT_EQ(a.GetValue(), 77);
}

TEST(ConsoleGroups, RelativeMembersMoveByEqualRatios) {
  CCountingGroup g(CBaseConsoleGroupMgr::Relative);
  CEchoFader a(0, 127, 64), b(0, 127, 32);
  Join(g, a);
  Join(g, b);
  EXPECT_EQ(NormalRange(&a), Range(0, 127));
  // The second stands at half the first, so its top is 127 / 2 = 63.5. A move of the first to 100
  // then puts the second at 50.
  EXPECT_EQ(NormalRange(&b), Range(0, 63.5f));
  struct Case {
    float a, b;
  } moves[] = {{100, 50}, {127, 63.5f}, {0, 0}, {64, 32}};
  for (const Case& m : moves) {
    a.Move(m.a);
    EXPECT_FLOAT_EQ(b.GetValue(), m.b) << m.a;
  }
}

TEST(ConsoleGroups, WhenAMemberLeavesTheOthersWidenAgainAndItGetsItsWidgetRangeBack) {
  struct Case {
    CBaseConsoleGroupMgr::EGroupType type;
    Range remaining;
  } cases[] = {{CBaseConsoleGroupMgr::Absolute, {0, 127}}, {CBaseConsoleGroupMgr::Relative, {0, 127}}};
  for (const Case& c : cases) {
    CCountingGroup g(c.type);
    CEchoFader a(0, 127, 64), b(0, 127, 32);
    Join(g, a);
    Join(g, b);
    // Both faders joined at 64 and 32, so the second had a narrowed range: 0..95 under Absolute
    // and 0..63.5 under Relative. Without this check, the widening below would prove nothing.
    EXPECT_NE(NormalRange(&b), Range(0, 127)) << c.type;
    EXPECT_TRUE(g.RemoveControl(&a, TRUE));
    a.SetGroup(nullptr);
    EXPECT_EQ(NormalRange(&a), Range(0, 127)) << c.type;
    EXPECT_EQ(NormalRange(&b), c.remaining) << c.type;
    g.RemoveControl(&b, FALSE);
  }
  // Ranges that all run downwards are turned round.
  CCountingGroup g(CBaseConsoleGroupMgr::Custom);
  CEchoFader a(0, 127, 64), b(0, 127, 32);
  a.SetNormalRange(100, 20);
  b.SetNormalRange(90, 0);
  Join(g, a);
  Join(g, b);
  // Both ranges run downwards, 100..20 and 90..0, and only then are they turned. Each keeps its
  // two ends and swaps them.
  g.AlignDirections();
  EXPECT_EQ(NormalRange(&a), Range(20, 100));
  EXPECT_EQ(NormalRange(&b), Range(0, 90));
  g.AlignDirections();   // one runs upwards now: nothing changes
  EXPECT_EQ(NormalRange(&a), Range(20, 100));
  g.RemoveControl(&a, FALSE);
  g.RemoveControl(&b, FALSE);
}

TEST(ConsoleGroups, AMemberOfASingleValueRangeGoesToItsStart) {
  CCountingGroup g(CBaseConsoleGroupMgr::Custom);
  CEchoFader a(0, 127, 64), b(0, 127, 10);
  // A range of one value has no width to scale a position by, so the member is sent to its start
  // of 40, whatever the position of the mover.
  b.SetNormalRange(40, 40);
  Join(g, a);
  Join(g, b);
  a.Move(100);
  EXPECT_EQ(b.GetValue(), 40);
}

TEST(ConsoleGroups, AMoveReachesEveryOtherMemberOnce) {
  CCountingGroup g(CBaseConsoleGroupMgr::Absolute);
  CEchoFader a(0, 127, 50), b(0, 127, 60), c(0, 127, 70);
  for (CEchoFader* f : {&a, &b, &c}) {
    f->SetGroup(&g);
    g.AddControl(f);
  }
  // The mover reports once. The group then sets the two others, and each of them reports back
  // while the group is still at work, which makes three notifications but only one SetValue for
  // each other member. The step of 5 takes 60 to 65 and 70 to 75.
  a.Move(55);
  // The mover is not set again by its own group.
  EXPECT_EQ(a.m_nSets, 0);
  EXPECT_EQ(b.m_nSets, 1);
  EXPECT_EQ(c.m_nSets, 1);
  EXPECT_EQ(g.m_nMoved, 3);   // the members' own notifications found the group busy
  EXPECT_FLOAT_EQ(b.GetValue(), 65);
  EXPECT_FLOAT_EQ(c.GetValue(), 75);
  // Source 1 marks a value that came through the group.
  EXPECT_EQ(b.GetValueSource(), 1);
}

TEST(ConsoleGroups, PressingAButtonFlipsEveryOtherFromItsOwnState) {
  CBaseConsoleBtnGroupMgr g("M", 0, nullptr);
  // Mixed states are used on purpose: copying the pressed button's new state would give 0, 0, 0,
  // while flipping each one gives 0, 1, 0.
  CEchoButton x(1), y(0), z(1);
  for (CEchoButton* b : {&x, &y, &z}) {
    b->SetGroup(&g);
    g.AddControl(b);
  }
  x.Press();
  EXPECT_EQ(x.GetCheck(), 0);
  EXPECT_EQ(y.GetCheck(), 1);
  EXPECT_EQ(z.GetCheck(), 0);
  EXPECT_FALSE(g.AddControl(nullptr));
  // Only the base library's button comes out through RemoveButton.
  CEchoFader f(0, 127, 1);
  Join(g, f);
  // The fader is a member, but RemoveButton refuses it and leaves it in. RemoveControl at the end
  // does take it out.
  EXPECT_FALSE(g.RemoveButton(&f));
  EXPECT_TRUE(g.HasControl(&f));
  EXPECT_TRUE(g.RemoveButton(&y));
  EXPECT_FALSE(g.HasControl(&y));
  g.RemoveControl(&f, FALSE);
}

TEST(ConsoleGroups, RemovingANonMemberResetsItsColourAndAnswersFalse) {
  CCountingGroup g;
  CEchoFader f(0, 127, 3);
  f.SetCapColour(RGB(9, 9, 9));
  // The answer is FALSE because the fader never joined, yet its cap colour is put back all the
  // same. Do not expect a FALSE here to mean that the control is untouched.
  EXPECT_FALSE(g.RemoveControl(&f, TRUE));
  EXPECT_EQ(f.GetCapColour(), GetSysColor(COLOR_BTNFACE));
  Join(g, f);
  EXPECT_EQ(f.GetCapColour(), RGB(1, 2, 3));
  // A zoom fader gets the button-text colour back.
  std::unique_ptr<CBaseConsoleZoomFader> z(MakeZoomFader());
  z->SetGroupColor(RGB(5, 5, 5));
  // The colour is restored with reset FALSE as well; the flag does not govern it.
  g.RemoveControl(z.get(), FALSE);
  EXPECT_EQ(z->m_crLabel, GetSysColor(COLOR_BTNTEXT));
  g.RemoveControl(&f, FALSE);
}

TEST(ConsoleGroups, SetTypeRejoinsEveryMemberInOrderUnderTheNewType) {
  CCountingGroup g(CBaseConsoleGroupMgr::Custom);
  CEchoFader a(0, 127, 50), b(0, 127, 100);
  b.SetNormalRange(90, 110);
  Join(g, a);
  Join(g, b);
  EXPECT_EQ(NormalRange(&b), Range(90, 110));   // Custom keeps what it is given
  // Asking for the type the group already has answers FALSE and rejoins nobody, so custom ranges
  // survive it.
  EXPECT_FALSE(g.SetType(CBaseConsoleGroupMgr::Custom));
  EXPECT_TRUE(g.m_removes.empty());
  EXPECT_TRUE(g.SetType(CBaseConsoleGroupMgr::Absolute));
  // Each member leaves with reset, which drops the custom 90..110. The ranges below are then
  // computed afresh from the values 50 and 100.
  EXPECT_EQ(g.m_removes, (std::vector<BOOL>{TRUE, TRUE}));
  EXPECT_EQ(g.GetMember(0), &a);
  EXPECT_EQ(g.GetMember(1), &b);
  EXPECT_EQ(NormalRange(&a), Range(0, 77));
  EXPECT_EQ(NormalRange(&b), Range(50, 127));
}

TEST(ConsoleGroups, RefreshComputesAMembersRangeAroundItsValueNow) {
  CCountingGroup g(CBaseConsoleGroupMgr::Absolute);
  CEchoFader a(0, 127, 50), b(0, 127, 100);
  Join(g, a);
  Join(g, b);
  // SetPos tells the group nothing, so the ranges are still those for 50 and 100. Without the
  // refresh, moving the first to 60 would send this one to 110. After it the distance is 10, and
  // 60 gives 70.
  b.SetPos(60, FALSE);   // moved alone (Ctrl held)
  EXPECT_TRUE(g.RefreshControl(&b));
  a.Move(60);
  EXPECT_FLOAT_EQ(b.GetValue(), 70);
}

// ---- the group's block

namespace {

// Five fields of 4 bytes each, which is the 20 bytes of a record in the block, in this order.
struct SRecord {
  int id, key, kind;
  float start, end;
};

// Builds a block of a 16-byte id, then index, type and count of 4 bytes each, which makes 28, then
// 20 bytes per record. The count is passed separately from the records so that a test can make the
// two disagree.
std::vector<BYTE> Block(int index, int type, int count, const std::vector<SRecord>& records) {
  std::vector<BYTE> out(28 + 20 * records.size());
  std::memcpy(out.data(), CBaseConsoleGroupMgr::kBlockId, 16);
  // The bytes are copied with memcpy because the vector gives no typed access to its contents.
  auto put = [&](size_t at, const void* v) { std::memcpy(&out[at], v, 4); };
  put(16, &index);
  put(20, &type);
  put(24, &count);
  for (size_t i = 0; i < records.size(); ++i) {
    const size_t at = 28 + 20 * i;
    put(at, &records[i].id);
    put(at + 4, &records[i].key);
    put(at + 8, &records[i].kind);
    put(at + 12, &records[i].start);
    put(at + 16, &records[i].end);
  }
  return out;
}

class ConsoleGroupBlock : public ::testing::Test {
protected:
  void SetUp() override {
    AfxEnsureApplication();
    m_view.Register(&a, 0, 1, 541);
    m_view.Register(&b, 0, 2, 541);
    m_view.Register(&c, 4, 0, 542);
  }
  // The console is declared before the faders. Members are destroyed in reverse order, so the
  // faders go first, while the groups they might still belong to exist.
  CStandInConsole m_view;
  CEchoFader a{0, 127, 50}, b{0, 127, 60}, c{0, 127, 70};
};

}  // namespace

TEST_F(ConsoleGroupBlock, ASavedGroupLoadsBackWithItsMembersAndRanges) {
  CBaseConsoleGroupMgr* g = m_view.m_faderGroups.GetAt(2);
  g->SetType(CBaseConsoleGroupMgr::Custom);
  a.SetNormalRange(10, 20);
  c.SetNormalRange(100, 5);
  for (CEchoFader* f : {&a, &c}) {
    f->SetGroup(g);
    g->AddControl(f);
  }
  UINT size = 0;
  // With no buffer the call answers FALSE but still reports the size needed: 28 + 2 * 20 = 68.
  EXPECT_FALSE(g->SaveBlock(nullptr, &size));
  EXPECT_EQ(size, 68u);
  EXPECT_EQ(g->GetSaveSize(), 68u);
  // Eight extra bytes filled with 0xEE show whether the save writes past its end. They also make
  // the blob longer than the block for the load further down.
  std::vector<BYTE> blob(size + 8, 0xEE);
  ASSERT_TRUE(g->SaveBlock(blob.data(), &size));
  EXPECT_EQ(std::vector<BYTE>(blob.begin(), blob.begin() + 16),
            std::vector<BYTE>(CBaseConsoleGroupMgr::kBlockId, CBaseConsoleGroupMgr::kBlockId + 16));
  EXPECT_EQ(blob[size], 0xEE);   // nothing past the block
  // Into another console's group: the controls are found by kind, id and key.
  CStandInConsole other;
  CEchoFader a2(0, 127, 1), c2(0, 127, 2);
  other.Register(&a2, 0, 1, 541);
  other.Register(&c2, 4, 0, 542);
  // The block was saved from group 2 and is loaded into group 5. The members take the colour of
  // group 5, so the index stored in the block does not decide where it goes.
  CBaseConsoleGroupMgr* h = other.m_faderGroups.GetAt(5);
  // 76 bytes are offered and 68 are reported as read, so a caller can go on to whatever follows
  // the block.
  EXPECT_EQ(h->LoadBlock(blob.data(), (UINT)blob.size()), 68u);
  EXPECT_EQ(h->GetType(), CBaseConsoleGroupMgr::Custom);
  ASSERT_EQ(h->GetMemberCount(), 2);
  EXPECT_EQ(h->GetMember(0), &a2);
  EXPECT_EQ(h->GetMember(1), &c2);
  EXPECT_EQ(NormalRange(&a2), Range(10, 20));
  EXPECT_EQ(NormalRange(&c2), Range(100, 5));
  EXPECT_EQ(a2.GetGroup(), h);
  EXPECT_EQ(c2.GetCapColour(), CBaseConsoleView::kFaderGroupColors[5]);
  for (CBaseConsoleControl* x : {(CBaseConsoleControl*)&a2, (CBaseConsoleControl*)&c2}) {
    h->RemoveControl(x, FALSE);
    x->SetGroup(nullptr);
  }
  for (CEchoFader* f : {&a, &c}) {
    g->RemoveControl(f, FALSE);
    f->SetGroup(nullptr);
  }
}

TEST_F(ConsoleGroupBlock, AMemberWhoseControlIsGoneIsPassedOver) {
  // The second record names strip 9, which the console does not have. It is skipped but its bytes
  // still count: 28 + 3 * 20 = 88. The third record must still be read from its proper place.
  const std::vector<BYTE> blob =
      Block(0, 2, 3, {{541, 1, 0, 1, 2}, {541, 9, 0, 3, 4}, {542, 0, 4, 5, 6}});
  CBaseConsoleGroupMgr* g = m_view.m_faderGroups.GetAt(0);
  EXPECT_EQ(g->LoadBlock(blob.data(), (UINT)blob.size()), 88u);
  ASSERT_EQ(g->GetMemberCount(), 2);
  EXPECT_EQ(g->GetMember(0), &a);
  EXPECT_EQ(g->GetMember(1), &c);
  EXPECT_EQ(NormalRange(&c), Range(5, 6));
  EXPECT_EQ(b.GetGroup(), nullptr);
  for (CEchoFader* f : {&a, &c}) {
    g->RemoveControl(f, FALSE);
    f->SetGroup(nullptr);
  }
}

TEST_F(ConsoleGroupBlock, HostileBlocksStopAtTheirEndAndJoinNothingThatDoesNotFit) {
  const SRecord good{541, 1, 0, 1, 2};
  struct Case {
    const char* what;
    std::vector<BYTE> blob;
    // 0 stands for the blob's own size, filled in by the loop.
    UINT left;        // the bytes the loader is told are left
    // 0 stands for a block that does not fit, where the loader is expected to answer with all the
    // bytes left.
    UINT read;
    int joined;
  };
  std::vector<BYTE> twoFit = Block(0, 1, 2, {good, {542, 0, 4, 3, 4}});
  // The count 214748365 times 20 is 2^32 + 4, which is 4 in 32 bits and would seem to fit into a
  // 48-byte blob. The size check has to hold for it as for the plainly oversized counts. Records
  // that fit but name unknown controls or carry NAN or INFINITY are read and join nothing.
  std::vector<Case> cases = {
      {"count past the bytes", Block(0, 1, 5, {good, good}), 0, 0, 0},
      {"count of 2^31", Block(0, 1, (int)0x80000000u, {good}), 0, 0, 0},
      {"count of 2^31 - 1", Block(0, 1, 0x7FFFFFFF, {good}), 0, 0, 0},
      {"count of 2^32 / 20 + 1 (wraps in 32 bits)", Block(0, 1, 214748365, {good}), 0, 0, 0},
      {"a header cut short", std::vector<BYTE>(twoFit.begin(), twoFit.begin() + 20), 0, 0, 0},
      {"the last record cut short", std::vector<BYTE>(twoFit.begin(), twoFit.end() - 1), 0, 0, 0},
      {"ids that do not exist", Block(0, 1, 2, {{9999, 1, 0, 1, 2}, {541, -7, 77, 1, 2}}), 0, 68, 0},
      {"ranges that are no number", Block(0, 1, 2, {{541, 1, 0, NAN, 2}, {542, 0, 4, 1, INFINITY}}), 0, 68, 0},
      {"a huge range joins as it is", Block(0, 1, 1, {{541, 1, 0, -1e30f, 1e30f}}), 0, 48, 1},
      {"a block inside a longer blob", twoFit, (UINT)twoFit.size() + 40, 68, 2},
  };
  for (Case& c : cases) {
    if (!c.left) c.left = (UINT)c.blob.size();
    // Where the loader is told of more bytes than the block has, the vector is grown to match: 68
    // + 40 = 108. The bytes claimed as left must really exist.
    c.blob.resize(std::max<size_t>(c.blob.size(), c.left));
    // Each case gets its own console and faders, so nothing joined by one case can be counted in
    // the next.
    CStandInConsole view;
    CEchoFader x{0, 127, 1}, y{0, 127, 2};
    view.Register(&x, 0, 1, 541);
    view.Register(&y, 4, 0, 542);
    CBaseConsoleGroupMgr* g = view.m_faderGroups.GetAt(0);
    const UINT read = g->LoadBlock(c.blob.data(), c.left);
    // A block that does not fit takes the rest of the blob: nothing past it
    // can be trusted.
    EXPECT_EQ(read, c.read ? c.read : c.left) << c.what;
    EXPECT_EQ(g->GetMemberCount(), c.joined) << c.what;
    if (!c.read) {
      // The blocks that do not fit carry type 1, so a group still at Absolute shows that the
      // header was not applied before the size was checked.
      EXPECT_EQ(g->GetType(), CBaseConsoleGroupMgr::Absolute) << c.what;   // skipped whole
    }
    // This runs for faders that never joined as well; RemoveControl just answers FALSE for them.
    for (CEchoFader* f : {&x, &y}) {
      g->RemoveControl(f, FALSE);
      f->SetGroup(nullptr);
    }
  }
  // Null data reads nothing, so the answer is 0 and not the 100 bytes claimed.
  EXPECT_EQ(m_view.m_faderGroups.GetAt(0)->LoadBlock(nullptr, 100), 0u);
}
