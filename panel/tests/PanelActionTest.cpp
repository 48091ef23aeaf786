// Widget actions: kinds and their compiled parameters, system-exclusive
// byte patterns, the events an action builds and sends, what incoming MIDI
// it matches and the values it takes, and track-parameter actions. A
// headless owner stands for the widget: bound to a track of the test song
// (or a port), with an alias, it keeps what a firing offered its recording.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "CAction.h"
#include "CAudDocument.h"
#include "CAudTrack.h"
#include "CSeqAudBridge.h"
#include "CEvent.h"
#include "CExpression.h"
#include "CFormula.h"
#include "CVariable.h"
#include "PanelExpressionRes.h"
#include "PanelParser.h"
#include "PanelTestSupport.h"
#include "SeqEngine.h"
#include "StandInSongEngine.h"
#include "win32/Win32Beep.h"

namespace {
// Plays the widget's part towards CAction without any window. A firing offers its events to
// RecordEvent, which keeps them in `sent`, so a test reads there what went out. `action` has to
// point at a live action before ActionForValue is called, because it is dereferenced as it stands;
// the fixture sets it in SetUp and clears it before the action goes.
struct TestOwner : IActionOwner {
  // A port binding wins over the track: with `port` set the track index reads -1 and GetPort gives
  // portNumber, otherwise GetPort reads -1 whatever portNumber holds.
  int GetTrackIndex() const override { return port ? -1 : track; }
  BOOL IsDirectToPort() const override { return port; }
  int GetPort() const override { return port ? portNumber : -1; }
  CVariable* GetAliasVariable() const override { return alias; }
  CAction& ActionForValue() override { return *action; }
  BOOL RecordEvent(CAction&, const CEvent& e) override {
    sent.push_back(e);
    return FALSE;
  }
  int track = 0;
  BOOL port = FALSE;
  int portNumber = -1;
  CVariable* alias = nullptr;
  CAction* action = nullptr;
  std::vector<CEvent> sent;
};

struct CountingBeeps : IBeepSink {
  // Counts sounding tones, not calls: a frequency of 0 adds nothing.
  void Tone(DWORD freq, DWORD) override { tones += freq != 0; }
  int tones = 0;
};

// A host whose transport can be said to run.
struct TransportHost : CTestHost {
  CSeq* GetPlayingSong() override { return playing; }
  // The base handles the command first; the hook then runs before this call returns, so whatever
  // it does happens while the bound command is still in progress. The hook may be empty and is
  // tested for that.
  int RunBinding(DWORD b) override {
    CTestHost::RunBinding(b);
    if (duringBinding) duringBinding();
    return 1;
  }
  std::function<void()> duringBinding;
  void NotifyTrackChanged(int n) override { changed.push_back(n); }
  CSeq* playing = nullptr;
  std::vector<int> changed;
};

// A node that follows one alias through the pass.
class CountingNode : public CDependent {
 public:
  CountingNode(CPanel* panel, CVariable* alias) : CDependent(panel), m_pAlias(alias) { AddInput(alias, kInput); }
  int GetKind() const override { return kWidget; }
  // The alias is read only when the node is queued and not yet updating, and before the base takes
  // over. A second call during the same update therefore leaves the value already taken alone.
  BOOL BeginUpdate() override {
    if (m_bQueued && !m_bUpdating) m_nValue = m_pAlias->GetValue();
    return CDependent::BeginUpdate();
  }

 private:
  CVariable* m_pAlias;
};

// Gives each test a three-track song, a panel on it, one owner and one action. The host and the
// song are declared before the panel, so they are built before it and outlive it; the panel is
// constructed from pointers to both.
class Actions : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    // Track 1 (index 0) sends on each event's own channel, track 2 on
    // channel index 4, track 3 is an audio track of channel index 3.
    song.seq->GetTrack(0)->m_nChannel = -1;
    // These are indexes from 0, while channel texts count from 1: index 4 is what a text would
    // write as "5".
    song.seq->GetTrack(1)->m_nChannel = 4;
    song.seq->GetTrack(2)->m_nChannel = 3;
    panel = std::make_unique<CPanel>(&host, song.seq);
    owner.action = &action();
  }
  // The action goes before its panel, since it was built on the panel's pointer and is listed in
  // the panel's set of actions. The owner's pointer is cleared first so that it never refers to a
  // destroyed action.
  void TearDown() override {
    owner.action = nullptr;
    m_action.reset();
    panel.reset();
    PanelTest::TearDown();
  }
  // Made on the first call and the same object afterwards. Successive SetAction calls within a
  // test therefore redefine one action, which is how the tests see old parameters and aliases
  // being let go.
  CAction& action() {
    if (!m_action) m_action = std::make_unique<CAction>(panel.get(), &owner, 0);
    return *m_action;
  }
  CVariable* Alias(const char* name) { return panel->FindAlias(name); }
  // The event the action builds now.
  CEvent Built() {
    CEvent e;
    int cursor = 0;
    // EXPECT and not ASSERT: a fatal assertion works only in a function returning void. If nothing
    // is built, the event is returned as it stands and the caller's own checks fail too.
    EXPECT_TRUE(action().BuildEvent(e, &cursor));
    return e;
  }
  // Copies the message into a vector so that one comparison covers both length and content. An
  // event without data gives an empty vector.
  static std::vector<BYTE> Bytes(const CEvent& e) {
    const BYTE* p = e.GetSysxData();
    return p ? std::vector<BYTE>(p, p + e.GetSysxDataLength()) : std::vector<BYTE>();
  }
  // `channel` is the index 0..15, one less than the number in a channel text. Notes go through the
  // key and velocity setters, other types through InitChannel, where `a` and `b` are the two data
  // values.
  static CEvent Channel(int type, int channel, int a, int b) {
    CEvent e;
    if (type == CEvent::Note) {
      e.Init(type, 0);
      e.SetKey(a);
      e.SetVelocity(b);
    } else {
      e.InitChannel(type, a, b);
    }
    e.SetChannel(channel);
    return e;
  }
  // Looks for the link to `d` and tells its direction. Handles run from 1 up to and including the
  // link count. An answer of 0 means that no link was found, which the tests use as the expected
  // value for a constant that must not be an input.
  CDependent::EDependencyType LinkType(CDependent* d) {
    for (int h = 1; h <= action().GetLinkCount(); ++h) {
      CDependent::EDependencyType t{};
      if (action().GetLink(h, &t) == d) return t;
    }
    return CDependent::EDependencyType(0);
  }

  TransportHost host;
  TestSong song{{{0, 0}, {1, 0}, {2, -1}}};
  std::unique_ptr<CPanel> panel;
  TestOwner owner;
  std::unique_ptr<CAction> m_action;
};

TEST_F(Actions, TheKindTableHasItsSixteenRows) {
  ASSERT_EQ(GetActionKindCount(), 16);
  EXPECT_STREQ(GetActionKindRow(0).pszName, "<same as above>");
  EXPECT_STREQ(FindActionKind(0xE0)->pszFirst, "Amount:");
  // The wheel amount is signed around a centre of 0, so its lower limit is -8192; the event itself
  // holds 0..16383.
  EXPECT_EQ(FindActionKind(0xE0)->nFirstLo, -8192);
  EXPECT_STREQ(FindActionKind(0x104)->pszChoice, "Parameter:");
  // 0x104 is a known kind while 0x105 has no row, which is why later tests use 0x105 as the
  // unknown kind.
  EXPECT_EQ(FindActionKind(0x105), nullptr);
  for (DWORD k : {1u, 2u, 8u, 0x60u, 0x70u, 0x90u, 0xA0u, 0xB0u, 0xC0u, 0xD0u, 0xE0u, 0xF0u, 0x104u})
    EXPECT_TRUE(ActionKindUsesTrack(k)) << k;
  for (DWORD k : {0u, 3u, 0x101u, 0x102u, 0x103u}) EXPECT_FALSE(ActionKindUsesTrack(k)) << k;
  EXPECT_TRUE(IsTrackParameterKind(0x104));
  EXPECT_FALSE(IsTrackParameterKind(0xB0));
}

TEST_F(Actions, ParametersCompileToConstantsAliasesExpressionsAndFormulas) {
  // The result tells where compiling stopped: 0 for no failure, 1 for an unknown kind, 2 for the
  // first text (the channel), 3 for the second. An item of a system-exclusive pattern that fails
  // gives 4.
  EXPECT_EQ(action().SetAction(CAction::kNote, "1", "key", "100", 0, 0), 0);
  ASSERT_NE(action().GetParam(0), nullptr);
  EXPECT_TRUE(action().GetParam(0)->IsConstant());
  EXPECT_EQ(action().GetParam(1), Alias("key"));
  // A parameter that is just an alias is linked both ways: a change of the alias fires the action,
  // and a matching incoming event writes its value into the alias.
  EXPECT_EQ(LinkType(Alias("key")), CDependent::kBoth);
  EXPECT_TRUE(action().GetParam(2)->IsConstant());
  EXPECT_EQ(action().GetEventKind(), 0x90u);

  EXPECT_EQ(action().SetAction(CAction::kController, "1", "7", "vol = x * 2", 0, 0), 0);
  ASSERT_NE(action().GetParam(2), nullptr);
  EXPECT_EQ(action().GetParam(2)->GetKind(), CDependent::kFormula);
  EXPECT_EQ(Alias("key"), nullptr);  // the old parameters let go
  // The TRUE lets the change run through the panel at once, so the formula has already made vol 3
  // * 2 = 6 on the next line. Tests that pass FALSE set the value without firing, either to build
  // an event by hand or to call Propagate themselves.
  Alias("x")->SetValue(3, TRUE, nullptr, 0);
  EXPECT_EQ(Alias("vol")->GetValue(), 6);

  // A text that fails keeps its text; the parameters after it keep theirs
  // as text too, never old and new compiled ones mixed.
  EXPECT_EQ(action().SetAction(CAction::kNote, "2", "(", "vel", 0, 0), 3);
  // The channel text stands before the failing one and had already compiled, so it is the only one
  // of the three with a parameter.
  EXPECT_NE(action().GetParam(0), nullptr);
  EXPECT_STREQ(action().GetText(1), "(");
  EXPECT_EQ(action().GetParam(1), nullptr);
  EXPECT_STREQ(action().GetText(2), "vel");
  EXPECT_EQ(action().GetParam(2), nullptr);
  EXPECT_EQ(GetExpressionErrorId(), (UINT)IDS_PANEL_PARENTHESIS_EXPECTED);
  // The channel text failing: result 2, nothing of the three compiled.
  EXPECT_EQ(action().SetAction(CAction::kController, "1 +", "7", "vel", 0, 0), 2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(action().GetParam(i), nullptr) << i;
  EXPECT_STREQ(action().GetText(0), "1 +");
  EXPECT_STREQ(action().GetText(2), "vel");

  EXPECT_EQ(action().SetAction(0x105, "1", "2", "3", 0, 0), 1);
  // The unknown kind is reported but still stored, so the action answers with the kind it was
  // given.
  EXPECT_EQ(action().GetActionKind(), 0x105u);

  // The formula's error is not the one shown: the text fails as an
  // expression, at the '='.
  EXPECT_EQ(action().SetAction(CAction::kController, "1", "x = 1 +", "", 0, 0), 3);
  int start = 0, end = 0;
  ASSERT_TRUE(GetExpressionError(&start, &end));
  EXPECT_EQ(GetExpressionErrorId(), (UINT)IDS_PANEL_ILLEGAL_CHARACTER);
  // Offsets count from 0: 'x' is 0, the blank 1 and '=' 2. The formula attempt gets past the '=',
  // so an error at 2 can only come from the attempt as a plain expression.
  EXPECT_EQ(start, 2);
}

// A plain number is held without a node until GetParam asks for one, so a freshly defined action
// of numbers has no links at all. Building and matching must therefore work from both forms. The
// test takes the same probe before and after the nodes are made and demands equal results.
TEST_F(Actions, ANumberParameterGetsItsNodeWhenAskedAndSendsAndMatchesTheSameBeforeAndAfter) {
  auto liveLinks = [&] {
    int n = 0;
    // GetLink may give null for a handle within the count, so only the handles with a node behind
    // them are counted.
    for (int h = 1; h <= action().GetLinkCount(); ++h) n += action().GetLink(h) != nullptr;
    return n;
  };
  struct Case {
    DWORD kind;
    const char *t1, *t2, *t3;
    CEvent in;  // an event the action matches
    CDependent::EDependencyType link;
  } cases[] = {
      {CAction::kController, "3", "7", "90", Channel(CEvent::Control, 2, 7, 90), CDependent::kInput},
      {CAction::kNote, "16", "60", "0100", Channel(CEvent::Note, 15, 60, 100), CDependent::kInput},
      // A track parameter writes its own value: its constant is no input.
      {CAction::kTrackParam, "", "", "1", CEvent(), CDependent::EDependencyType(0)},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(action().SetAction(c.kind, c.t1, c.t2, c.t3, 0, CAction::kMute), 0) << c.kind;
    EXPECT_EQ(liveLinks(), 0) << c.kind;
    // One probe of everything that reads the parameters. The event's fields are read only if
    // something was built; a track parameter builds nothing and shows -1 in both places.
    auto sendsAndMatches = [&] {
      CEvent e;
      int cursor = 0;
      const BOOL built = action().BuildEvent(e, &cursor);
      return std::make_tuple(built, built ? e.GetChannel() : -1, built ? e.GetCtrlNum() : -1,
                             action().MatchEvent(c.in, -1), action().GetControllerNumber());
    };
    const auto before = sendsAndMatches();
    // The track-parameter row carries just an empty event, so there is no match to demand from it.
    if (c.kind != CAction::kTrackParam) {
      EXPECT_TRUE(std::get<3>(before)) << c.kind;
    }
    const char* texts[] = {c.t1, c.t2, c.t3};
    for (int i = 0; i < 3; ++i) {
      CDependent* p = action().GetParam(i);
      if (!*texts[i]) {
        EXPECT_EQ(p, nullptr) << c.kind << " " << i;
        continue;
      }
      ASSERT_NE(p, nullptr) << c.kind << " " << i;
      EXPECT_TRUE(p->IsConstant());
      // atoi reads "0100" as decimal 100. The parameter has to agree, so a leading zero must not
      // make the number octal, which would give 64.
      EXPECT_EQ(p->GetValue(), atoi(texts[i]));
      EXPECT_EQ(action().GetParam(i), p) << "made once";
      EXPECT_EQ(LinkType(p), c.link) << c.kind << " " << i;
    }
    EXPECT_EQ(sendsAndMatches(), before) << c.kind;
  }
  // The nodes made go with the next definition.
  ASSERT_EQ(action().SetAction(CAction::kController, "1", "x", "", 0, 0), 0);
  // Only "x" counts: the "1" has no node because nobody has asked for it, and the empty text has
  // no parameter.
  EXPECT_EQ(liveLinks(), 1);
}

TEST_F(Actions, AParameterOfOneNameIsItsAliasWhileTheNameFitsOneToken) {
  // The longest name that fits one token, and one character more. The longer one must fail with
  // result 3 and not be cut to the shorter name, which would make two different texts share an
  // alias.
  const std::string longest(PanelToken::kMaxText, 'n'), tooLong(PanelToken::kMaxText + 1, 'n');
  // The name of the alias made; none: the text fails.
  struct Case {
    std::string text, alias;
    int result;
  } cases[] = {{"_a1", "_a1", 0},   {"Mixed_Case9", "mixed_case9", 0}, {longest, longest, 0},
               {tooLong, "", 3},    {"9lives", "", 3},                 {" spaced ", "spaced", 0}};
  // Names are folded to lower case and blanks around them dropped, so "Mixed_Case9" is found as
  // "mixed_case9" and " spaced " as "spaced". A name that begins with a digit fails.
  for (const Case& c : cases) {
    EXPECT_EQ(action().SetAction(CAction::kController, "1", c.text.c_str(), "7", 0, 0), c.result) << c.text;
    CDependent* p = action().GetParam(1);
    if (c.alias.empty()) {
      EXPECT_EQ(p, nullptr) << c.text;
      continue;
    }
    ASSERT_NE(p, nullptr) << c.text;
    ASSERT_EQ(p->GetKind(), CDependent::kAlias) << c.text;
    EXPECT_EQ(p, panel->FindAlias(c.alias.c_str())) << c.text;
    EXPECT_EQ(LinkType(p), CDependent::kBoth) << c.text;
    // The slot holds one reference beside the link's.
    EXPECT_EQ(static_cast<CVariable*>(p)->GetRefCount(), 2) << c.text;
  }
  // Letting go of the parameters lets go of the aliases.
  EXPECT_EQ(action().SetAction(CAction::kController, "1", "2", "3", 0, 0), 0);
  EXPECT_TRUE(panel->GetAliases().empty());
}

TEST_F(Actions, CheckTextAcceptsBlanksOnlyWhenNotRequired) {
  struct Case {
    const char* text;
    BOOL required, ok;
  } cases[] = {{"", FALSE, TRUE}, {"  ", TRUE, FALSE}, {"a = b", TRUE, TRUE}, {"a+1", TRUE, TRUE}, {"a +", FALSE, FALSE}};
  for (const Case& c : cases) EXPECT_EQ(CAction::CheckText(panel.get(), c.text, c.required), c.ok) << c.text;
  // Asked again after the loop because the error id belongs to the latest failure, and the loop's
  // last one was "a +", not a missing text.
  EXPECT_FALSE(CAction::CheckText(panel.get(), "", TRUE));
  EXPECT_EQ(GetExpressionErrorId(), (UINT)IDS_PANEL_PARAMETER_MISSING);
  // Checking "a = b" or "a+1" parses against the real panel, yet no alias made on the way may stay
  // behind.
  EXPECT_TRUE(panel->GetAliases().empty());
}

TEST_F(Actions, ACopyIsCompiledAgainInItsOwnPanel) {
  ASSERT_EQ(action().SetAction(CAction::kController, "1", "7", "Level", 0, 0), 0);
  // Declared before the copy so that it outlives it: locals are destroyed in reverse order, and
  // the copy ends up back in this panel's set of actions.
  CPanel other(&host, song.seq);
  TestOwner there;
  CAction copy(&other, &there, 0);
  // Without a second argument the copy takes over the source's owner too, although it stays in its
  // own panel. The next call names the owner the copy should have.
  copy.CopyFrom(action());
  EXPECT_EQ(copy.GetOwner(), &owner);
  copy.CopyFrom(action(), &there);
  EXPECT_EQ(copy.GetOwner(), &there);
  // Aliases belong to one panel, so the text "Level" is compiled again and finds or makes an alias
  // in the copy's panel. Sharing the source's pointer would tie the copy to a panel it is not in.
  EXPECT_EQ(copy.GetParam(2), other.FindAlias("level"));
  EXPECT_NE(copy.GetParam(2), Alias("Level"));
  EXPECT_EQ(other.GetActions().count(&copy), 1u);
  // Given to another panel, the action leaves the set of the one it was in.
  copy.SetOwner(panel.get(), &owner);
  EXPECT_EQ(other.GetActions().count(&copy), 0u);
  EXPECT_EQ(panel->GetActions().count(&copy), 1u);
  EXPECT_EQ(copy.GetOwner(), &owner);
  copy.SetOwner(&other, &there);
  EXPECT_EQ(panel->GetActions().count(&copy), 0u);
  EXPECT_EQ(other.GetActions().count(&copy), 1u);
}

// A mask of 0xFF marks a byte fixed by the text, 0x00 one worked out when the message is built, a
// checksum included. An expression has to stand in parentheses to be one item: "x+1" fails with 4
// where "(x+1)" gives one variable byte. A failed pattern is left with no entries.
TEST_F(Actions, SysxPatternsMakeFixedAndVariableEntries) {
  struct Case {
    const char* text;
    int result;
    std::vector<BYTE> masks;
  } cases[] = {
      {"$F0 $41 dev (Checksum_5) $F7", 0, {0xFF, 0xFF, 0x00, 0x00, 0xFF}},
      {"240 x+1 247", 4, {}},
      {"240 (x+1) 247", 0, {0xFF, 0x00, 0xFF}},
      {"$F0 1 $F7 $F0 2 $F7", 0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"$F0 $43 ; never read", 0, {0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(action().SetAction(CAction::kSysxData, "", c.text, "", 0, 0), c.result) << c.text;
    ASSERT_EQ(action().GetPatternCount(), (int)c.masks.size()) << c.text;
    for (int i = 0; i < action().GetPatternCount(); ++i) {
      BYTE mask = 0;
      action().GetPatternEntry(i, nullptr, &mask, nullptr);
      EXPECT_EQ(mask, c.masks[(size_t)i]) << c.text << " " << i;
    }
  }
  // An item that does not compile: its error selects its characters in
  // the whole text, as it would alone.
  ASSERT_FALSE(CExpression::Parse(panel.get(), "x+ ", nullptr));
  int alone = 0, aloneEnd = 0;
  ASSERT_TRUE(GetExpressionError(&alone, &aloneEnd));
  UINT aloneId = GetExpressionErrorId();
  ASSERT_EQ(action().SetAction(CAction::kSysxData, "", "$F0 $41 x+ $F7", "", 0, 0), 4);
  int at = 0, atEnd = 0;
  ASSERT_TRUE(GetExpressionError(&at, &atEnd));
  // "$F0 $41 " is eight characters long, so the item's own positions move by 8 within the whole
  // text.
  EXPECT_EQ(at, 8 + alone);
  EXPECT_EQ(atEnd, 8 + aloneEnd);
  EXPECT_EQ(GetExpressionErrorId(), aloneId);

  ASSERT_EQ(action().SetAction(CAction::kSysxData, "", "$F0 $41 dev (Checksum_5) $F7", "", 0, 0), 0);
  int handle = 0;
  // Entry 2 is dev, after the fixed bytes at 0 and 1. A variable entry gives a link handle, not a
  // pointer, and GetLink turns it into the alias.
  action().GetPatternEntry(2, &handle, nullptr, nullptr);
  EXPECT_EQ(action().GetLink(handle), Alias("dev"));
  EXPECT_EQ(LinkType(Alias("dev")), CDependent::kBoth);
  // The checksum alias is not an input, so a change of it does not fire the action, while dev is
  // linked both ways.
  EXPECT_EQ(LinkType(Alias("checksum_5")), CDependent::kDependent);
  int start = 0;
  // The digits after the underscore are the index of the first byte summed, and case does not
  // matter. At least one digit is required, and the caller may pass null if it does not need the
  // index.
  EXPECT_TRUE(CAction::IsChecksumAlias("CHECKSUM_12", &start));
  EXPECT_EQ(start, 12);
  EXPECT_FALSE(CAction::IsChecksumAlias("Checksum_", nullptr));
  EXPECT_FALSE(CAction::IsChecksumAlias("Checksumx5", nullptr));
  // Another kind empties the pattern and lets go of its aliases.
  action().SetAction(CAction::kController, "1", "7", "0", 0, 0);
  EXPECT_EQ(action().GetPatternCount(), 0);
  EXPECT_EQ(Alias("dev"), nullptr);
}

TEST_F(Actions, AMessageLongerThanTwoHundredAndFiftyFiveBytesIsRefusedWhenParsed) {
  // Makes a text of n items, one byte each: "$F0" followed by n - 1 times " 1".
  auto bytes = [](int n) {
    std::string s = "$F0";
    for (int i = 1; i < n; ++i) s += " 1";
    return s;
  };
  struct Case {
    std::string text;
    int result;
  } cases[] = {{bytes(255), 0}, {bytes(256), 4}, {bytes(200) + " $F7 " + bytes(200) + " $F7", 0}};
  // The limit holds for each message, not for the whole pattern: the third text has two messages
  // of 201 bytes, 402 in all, and is accepted.
  for (const Case& c : cases) {
    EXPECT_EQ(action().SetAction(CAction::kSysxData, "", c.text.c_str(), "", 0, 0), c.result) << c.text.size();
    EXPECT_EQ(action().GetPatternCount() == 0, c.result != 0);
    // Its own message, on the byte that is one too many.
    if (c.result) {
      EXPECT_EQ(GetExpressionErrorId(), (UINT)IDS_PANEL_SYSX_TOO_LONG);
      int at = 0;
      GetExpressionError(&at, nullptr);
      // For 256 items the text is 3 + 255 * 2 = 513 characters long, and the last byte is the
      // single "1" at position 512.
      EXPECT_EQ(at, (int)c.text.size() - 1);
    }
  }
}

TEST_F(Actions, EventsAreBuiltWithTheirFieldsClamped) {
  CVariable* v = panel->GetAlias("v");
  // The test needs a reference of its own. The action drops its references at each new definition,
  // and without this one the alias could go while `v` still points at it.
  v->AddRef();
  ASSERT_EQ(action().SetAction(CAction::kNote, "10", "60", "v", 0, 0), 0);
  v->SetValue(100, FALSE, nullptr, 0);
  CEvent e = Built();
  EXPECT_EQ(e.GetType(), CEvent::Note);
  EXPECT_EQ(e.GetChannel(), 9);
  EXPECT_EQ(e.GetKey(), 60);
  EXPECT_EQ(e.GetVelocity(), 100);
  EXPECT_EQ(e.GetNoteDuration(), 120);

  // A -1 under `number` means that the event has none and it is not compared. Out-of-range values
  // are clamped, not wrapped: channel "17" gives index 15 and "-4" gives 0. Wheel amounts are
  // moved up by 8192 first, so -8192 becomes 0, 0 becomes 8192, and 9000 would be 17192 and stops
  // at 16383.
  struct Case {
    DWORD kind;
    const char *t1, *t2, *t3;
    int channel, number, value;
  } cases[] = {
      {CAction::kController, "0", "7", "5", 0, 7, 5},
      {CAction::kController, "17", "7", "300", 15, 7, 127},
      {CAction::kController, "-4", "200", "-3", 0, 127, 0},
      {CAction::kRpn, "1", "20000", "20000", 0, 16383, 16383},
      {CAction::kWheel, "1", "-8192", "", 0, -1, 0},
      {CAction::kWheel, "1", "0", "", 0, -1, 8192},
      {CAction::kWheel, "1", "9000", "", 0, -1, 16383},
      {CAction::kPatch, "3", "20000", "200", 2, 16383, 127},
      {CAction::kChanAft, "2", "300", "", 1, -1, 127},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(action().SetAction(c.kind, c.t1, c.t2, c.t3, 0, 0), 0) << c.t2;
    CEvent b = Built();
    EXPECT_EQ(b.GetChannel(), c.channel) << c.kind << " " << c.t2;
    switch (c.kind) {
      case CAction::kWheel: EXPECT_EQ(b.GetValue14(), c.value) << c.t2; break;
      case CAction::kPatch:
        EXPECT_EQ(b.GetBank(), c.number);
        EXPECT_EQ(b.GetPatch(), c.value);
        break;
      case CAction::kChanAft: EXPECT_EQ(b.GetValue(), c.value); break;
      default:
        EXPECT_EQ(b.GetCtrlNum(), c.number) << c.t2;
        EXPECT_EQ(b.GetCtrlValue(), c.value) << c.t3;
    }
  }
  // Without a channel text: the track's channel, else 0.
  ASSERT_EQ(action().SetAction(CAction::kController, "", "7", "1", 0, 0), 0);
  owner.track = 1;
  EXPECT_EQ(Built().GetChannel(), 4);
  owner.track = 9;
  EXPECT_EQ(Built().GetChannel(), 0);
  // A bank reference carries no channel and a bank of 0..255.
  owner.track = 2;
  ASSERT_EQ(action().SetAction(CAction::kSysxBank, "", "300", "", 0, 0), 0);
  CEvent bank = Built();
  EXPECT_EQ(bank.GetType(), CEvent::SysxBank);
  EXPECT_FALSE(bank.IsChannelEvent());
  EXPECT_EQ(bank.GetData1(), 255);
  // These kinds act through other ways than a built event, so BuildEvent has to answer FALSE for
  // them.
  for (DWORD k : {CAction::kBinding, CAction::kKsl, CAction::kTrackParam, CAction::kNoAction}) {
    action().SetAction(k, "", "", "", 0, 0);
    CEvent none;
    int cursor = 0;
    EXPECT_FALSE(action().BuildEvent(none, &cursor)) << k;
  }
  v->Release();
}

TEST_F(Actions, SysxMessagesCarryTheirChecksumAndSplitAtEachEnd) {
  CVariable* v = panel->GetAlias("v");
  v->AddRef();
  // Checksum_5 sums from byte 5, the $40, up to the byte before the checksum: 0x40 + 0x00 + 0x7F +
  // 0 = 191. The remainder by 128 is 63, and 128 - 63 = 65, the 0x41 expected below.
  ASSERT_EQ(action().SetAction(CAction::kSysxData, "", "$F0 $41 $10 $42 $12 $40 $00 $7F v Checksum_5 $F7", "", 0, 0), 0);
  CEvent e;
  int cursor = 0;
  ASSERT_TRUE(action().BuildSysxData(e, &cursor));
  EXPECT_EQ(Bytes(e), (std::vector<BYTE>{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}));
  EXPECT_EQ(cursor, 0);
  // Data bytes are seven bits.
  v->SetValue(0x1FF, FALSE, nullptr, 0);
  ASSERT_TRUE(action().BuildSysxData(e, &cursor));
  EXPECT_EQ(Bytes(e)[8], 0x7F);
  // The sum runs over the bytes as sent, so v counts as 0x7F and not 0x1FF: 64 + 127 + 127 = 318,
  // remainder 62, checksum 66. The outer remainder turns 128 into 0 when the sum is a multiple of
  // 128.
  EXPECT_EQ(Bytes(e)[9], (128 - (0x40 + 0x7F + 0x7F) % 128) % 128);

  ASSERT_EQ(action().SetAction(CAction::kSysxData, "", "$F0 1 $F7 $F0 2 $F7", "", 0, 0), 0);
  ASSERT_TRUE(action().BuildSysxData(e, &cursor));
  EXPECT_EQ(Bytes(e), (std::vector<BYTE>{0xF0, 1, 0xF7}));
  // The cursor is the pattern index where the next message starts, here 3. It returns to 0 after
  // the last message, which is how a caller knows to stop.
  EXPECT_EQ(cursor, 3);
  ASSERT_TRUE(action().BuildSysxData(e, &cursor));
  EXPECT_EQ(Bytes(e), (std::vector<BYTE>{0xF0, 2, 0xF7}));
  EXPECT_EQ(cursor, 0);
  // A variable byte that happens to be F7 ends nothing.
  ASSERT_EQ(action().SetAction(CAction::kSysxData, "", "$F0 v $F7", "", 0, 0), 0);
  v->SetValue(0xF7, FALSE, nullptr, 0);
  ASSERT_TRUE(action().BuildSysxData(e, &cursor));
  EXPECT_EQ(Bytes(e), (std::vector<BYTE>{0xF0, 0x77, 0xF7}));
  // An expression's byte is seven bits too, and input is matched against
  // the byte as it is sent.
  ASSERT_EQ(action().SetAction(CAction::kSysxData, "", "$F0 (v+100) $F7", "", 0, 0), 0);
  v->SetValue(100, FALSE, nullptr, 0);
  ASSERT_TRUE(action().BuildSysxData(e, &cursor));
  // 100 + 100 = 200, and its low seven bits are 72. Matching uses that 72 too, so the raw byte 200
  // in the second array is refused.
  EXPECT_EQ(Bytes(e), (std::vector<BYTE>{0xF0, 200 & 0x7F, 0xF7}));
  EXPECT_TRUE(action().MatchSysx(Bytes(e).data(), 3));
  const BYTE eightBits[] = {0xF0, 200, 0xF7};
  EXPECT_FALSE(action().MatchSysx(eightBits, 3));
  v->Release();
}

TEST_F(Actions, MciLinesAreFilledByTheSafeFormatterOneEventALine) {
  CVariable* level = panel->GetAlias("level");
  level->AddRef();
  owner.alias = level;
  level->SetValue(5, FALSE, nullptr, 0);
  // In each line only the first conversion the formatter accepts takes the alias's value. "%s" and
  // "%n" stay as plain text, "%x" becomes 5, and the "%d" after it is left as written. The empty
  // line between the two commands makes no event.
  ASSERT_EQ(action().SetAction(CAction::kMci, "", "play cd from %d\r\n\n%s%n stop %x %d", "", 0, 0), 0);
  std::vector<std::string> lines;
  int cursor = 0;
  CEvent e;
  do {
    if (!action().BuildMciCommand(e, &cursor)) break;
    EXPECT_EQ(e.GetType(), CEvent::MCIcmd);
    lines.push_back(e.GetText());
  } while (cursor > 0 && lines.size() < 5);
  // The cursor works as for system-exclusive messages, above 0 while lines remain. The bound of
  // five in the loop keeps a cursor that never returns to 0 from hanging the test.
  EXPECT_EQ(lines, (std::vector<std::string>{"play cd from 5", "%s%n stop 5 %d"}));
  ASSERT_EQ(action().SetAction(CAction::kMci, "", "\n\n", "", 0, 0), 0);
  cursor = 0;
  EXPECT_FALSE(action().BuildMciCommand(e, &cursor));
  // A field width of two billion must not become a text of that length; the finished command stays
  // within 255 characters.
  std::string wide = "%2000000000d";
  ASSERT_EQ(action().SetAction(CAction::kMci, "", wide.c_str(), "", 0, 0), 0);
  cursor = 0;
  ASSERT_TRUE(action().BuildMciCommand(e, &cursor));
  EXPECT_LE(strlen(e.GetText()), 255u);
  owner.alias = nullptr;
  level->Release();
}

TEST_F(Actions, FiringSendsWhenAValueItReadsChanges) {
  CVariable* v = panel->GetAlias("v");
  v->AddRef();
  ASSERT_EQ(action().SetAction(CAction::kNote, "10", "60", "v", 0, 0), 0);
  // The song's position is the time the sent event has to carry, checked as 480 below.
  song.seq->SetNow(480);
  v->SetValue(100, TRUE, nullptr, 0);
  ASSERT_EQ(owner.sent.size(), 1u);
  EXPECT_EQ(owner.sent[0].GetVelocity(), 100);
  EXPECT_EQ(owner.sent[0].GetChannel(), 9);
  EXPECT_EQ(owner.sent[0].GetTime(), 480u);
  // Two messages of one pattern go in one firing.
  ASSERT_EQ(action().SetAction(CAction::kSysxData, "", "$F0 1 v $F7 $F0 2 $F7", "", 0, 0), 0);
  owner.sent.clear();
  v->SetValue(3, TRUE, nullptr, 0);
  // The change of v sends the whole pattern, including the second message, which does not read v
  // at all.
  ASSERT_EQ(owner.sent.size(), 2u);
  EXPECT_EQ(Bytes(owner.sent[0]), (std::vector<BYTE>{0xF0, 1, 3, 0xF7}));
  // A track that does not exist takes nothing.
  owner.track = 20;
  owner.sent.clear();
  v->SetValue(4, TRUE, nullptr, 0);
  EXPECT_TRUE(owner.sent.empty());
  v->Release();
}

TEST_F(Actions, AControllerSevenThroughAnAudioTrackSetsItsVolume) {
  CTrack* audio = song.seq->GetTrack(2);
  ASSERT_TRUE(song.seq->EnsureAudioBridge());
  ASSERT_NE(song.seq->m_pAudBridge->GetAudDocument(), nullptr);
  // The song's audio track has no counterpart in the audio document until one is asked for with
  // TRUE. Without this step GetAudTrack gives null and there is nothing to set.
  song.seq->m_pAudBridge->GetAudDocument()->GetTrack(audio->m_nNumber, TRUE);
  ASSERT_NE(audio->GetAudTrack(), nullptr);
  owner.track = 2;
  CVariable* v = panel->GetAlias("v");
  v->AddRef();
  ASSERT_EQ(action().SetAction(CAction::kController, "1", "7", "v", 0, 0), 0);
  v->SetValue(77, TRUE, nullptr, 0);
  EXPECT_EQ(audio->GetAudTrack()->GetVolume(), 77);
  // Controller 10 sets the pan, another controller neither.
  int pan = audio->GetAudTrack()->GetPan();
  ASSERT_EQ(action().SetAction(CAction::kController, "1", "10", "v", 0, 0), 0);
  v->SetValue(20, TRUE, nullptr, 0);
  EXPECT_EQ(audio->GetAudTrack()->GetPan(), 20);
  EXPECT_NE(pan, 20);
  ASSERT_EQ(action().SetAction(CAction::kController, "1", "11", "v", 0, 0), 0);
  v->SetValue(90, TRUE, nullptr, 0);
  EXPECT_EQ(audio->GetAudTrack()->GetPan(), 20);
  EXPECT_EQ(audio->GetAudTrack()->GetVolume(), 77);
  v->Release();
}

TEST_F(Actions, IncomingEventsMatchAndSetTheWildcards) {
  ASSERT_EQ(action().SetAction(CAction::kController, "1", "7", "vol", 0, 0), 0);
  CVariable* vol = Alias("vol");
  struct Case {
    CEvent e;
    bool matches;
  } cases[] = {
      {Channel(CEvent::Control, 0, 7, 90), true},
      {Channel(CEvent::Control, 0, 10, 90), false},
      {Channel(CEvent::Control, 1, 7, 90), false},
      {Channel(CEvent::Note, 0, 7, 90), false},
  };
  // The first event fits; the others differ in one thing each: the controller number, the channel,
  // the type. The value 90 does not decide the match, because the third parameter is an alias.
  for (const Case& c : cases) EXPECT_EQ(action().MatchEvent(c.e, -1), (BOOL)c.matches);
  action().ValueFromEvent(cases[0].e);
  EXPECT_EQ(vol->GetValue(), 90);

  ASSERT_EQ(action().SetAction(CAction::kNote, "1", "key", "100", 0, 0), 0);
  EXPECT_TRUE(action().MatchEvent(Channel(CEvent::Note, 0, 64, 100), -1));
  EXPECT_FALSE(action().MatchEvent(Channel(CEvent::Note, 0, 64, 99), -1));
  // An empty velocity text is no wildcard: with no parameter there to compare or to fill, the note
  // does not match.
  ASSERT_EQ(action().SetAction(CAction::kNote, "1", "key", "", 0, 0), 0);
  EXPECT_FALSE(action().MatchEvent(Channel(CEvent::Note, 0, 64, 100), -1));

  ASSERT_EQ(action().SetAction(CAction::kController, "ch", "7", "vol", 0, 0), 0);
  // Reading in reverses building: index 0..15 comes back as 1..16, the numbers a channel text
  // uses.
  for (int ch = 0; ch < 16; ++ch) {
    CEvent e = Channel(CEvent::Control, ch, 7, 1);
    ASSERT_TRUE(action().MatchEvent(e, -1)) << ch;
    action().ValueFromEvent(e);
    EXPECT_EQ(Alias("ch")->GetValue(), ch + 1);
  }
  ASSERT_EQ(action().SetAction(CAction::kWheel, "1", "bend", "", 0, 0), 0);
  CEvent wheel;
  wheel.Init(CEvent::Wheel, 0);
  wheel.SetValue14(0);
  ASSERT_TRUE(action().MatchEvent(wheel, -1));
  action().ValueFromEvent(wheel);
  // The wheel's offset is taken off again, so 0 in the event reads -8192 and the centre 8192 reads
  // 0.
  EXPECT_EQ(Alias("bend")->GetValue(), -8192);
  wheel.SetValue14(8192);
  action().ValueFromEvent(wheel);
  EXPECT_EQ(Alias("bend")->GetValue(), 0);

  ASSERT_EQ(action().SetAction(CAction::kMci, "", "play", "", 0, 0), 0);
  CEvent mci;
  mci.InitText(CEvent::MCIcmd, "play");
  EXPECT_FALSE(action().MatchEvent(mci, -1));
}

TEST_F(Actions, WithoutAChannelTextTheTracksOwnChannelIsMatched) {
  ASSERT_EQ(action().SetAction(CAction::kController, "", "7", "vol", 0, 0), 0);
  struct Case {
    int track, channel;
    // The fallback is the one used for sending. Track index 1 gives its channel 4; index 0 holds
    // -1 and index 9 does not exist, so both are matched on channel 0.
    bool matches;
  } cases[] = {{1, 4, true}, {1, 0, false}, {0, 0, true}, {0, 4, false}, {9, 0, true}, {9, 3, false}};
  for (const Case& c : cases) {
    owner.track = c.track;
    EXPECT_EQ(action().MatchEvent(Channel(CEvent::Control, c.channel, 7, 1), -1), (BOOL)c.matches)
        << c.track << " " << c.channel;
  }
}

TEST_F(Actions, SysxInputMatchesThePatternByteForByte) {
  ASSERT_EQ(action().SetAction(CAction::kSysxData, "", "$F0 $43 $10 v $F7", "", 0, 0), 0);
  // The fourth byte may be anything, since v stands there. A fixed byte that differs, an extra
  // byte or a missing end all refuse the message: the lengths have to agree as well as the fixed
  // bytes.
  struct Case {
    std::vector<BYTE> bytes;
    bool matches;
  } cases[] = {{{0xF0, 0x43, 0x10, 0x05, 0xF7}, true},
               {{0xF0, 0x43, 0x11, 0x05, 0xF7}, false},
               {{0xF0, 0x43, 0x10, 0x05, 0x00, 0xF7}, false},
               {{0xF0, 0x43, 0x10, 0x05}, false}};
  for (const Case& c : cases) EXPECT_EQ(action().MatchSysx(c.bytes.data(), (int)c.bytes.size()), (BOOL)c.matches);
  CEvent e;
  e.InitSysxData(CEvent::SysxData, cases[0].bytes.data(), 5);
  ASSERT_TRUE(action().MatchEvent(e, -1));
  action().ValueFromEvent(e);
  EXPECT_EQ(Alias("v")->GetValue(), 5);
  // A note never matches a message, however long.
  ASSERT_EQ(action().SetAction(CAction::kNote, "1", "k", "v", 0, 0), 0);
  EXPECT_FALSE(action().MatchEvent(e, -1));
  // Redefining the action as a note emptied its pattern, so even the right first bytes have
  // nothing to match.
  EXPECT_FALSE(action().MatchSysx(cases[0].bytes.data(), 3));
}

TEST_F(Actions, TheMatchingActionSendsNothingBackWhileOthersReadingTheAliasFire) {
  ASSERT_EQ(action().SetAction(CAction::kController, "1", "7", "vol", 0, 0), 0);
  TestOwner listener;
  CAction other(panel.get(), &listener, 0);
  listener.action = &other;
  ASSERT_EQ(other.SetAction(CAction::kController, "2", "8", "vol", 0, 0), 0);
  // The value 33 goes into vol, which both actions read. The action that took the event stays
  // silent, or it would echo the input back, while the other one fires as for any change.
  action().ValueFromEvent(Channel(CEvent::Control, 0, 7, 33));
  EXPECT_TRUE(owner.sent.empty());
  ASSERT_EQ(listener.sent.size(), 1u);
  EXPECT_EQ(listener.sent[0].GetCtrlNum(), 8);
  EXPECT_EQ(listener.sent[0].GetCtrlValue(), 33);
}

TEST_F(Actions, APlaybackFilterHoldsBackWhatTheActionSends) {
  CStandInSongEngine engine;
  engine.state.pPlaySong = song.seq;
  CTrack* t = song.seq->GetTrack(0);
  struct Case {
    DWORD kind;
    const char *t1, *t2;
    // The entries expected in the engine's log: the kind of filter, the track, on or off, the
    // channel index and the number. An alias as channel gives -1, as its value may change while
    // the filter is on. A controller without a number, or a patch, sets no filter.
    std::vector<std::string> pushed;
  } cases[] = {
      {CAction::kController, "3", "7", {"filter 2 track 0 on 2 7", "filter 2 track 0 off 2 7"}},
      {CAction::kController, "ch", "7", {"filter 2 track 0 on -1 7", "filter 2 track 0 off -1 7"}},
      {CAction::kNote, "1", "60", {"filter 0 track 0 on 0 60", "filter 0 track 0 off 0 60"}},
      {CAction::kRpn, "16", "300", {"filter 3 track 0 on 15 300", "filter 3 track 0 off 15 300"}},
      // The channels the action sends on: texts outside 1..16 clamped.
      {CAction::kController, "0", "7", {"filter 2 track 0 on 0 7", "filter 2 track 0 off 0 7"}},
      {CAction::kController, "17", "7", {"filter 2 track 0 on 15 7", "filter 2 track 0 off 15 7"}},
      {CAction::kController, "1", "", {}},
      {CAction::kPatch, "1", "2", {}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(action().SetAction(c.kind, c.t1, c.t2, "v", 0, 0), 0) << c.t2;
    // Empties the log, so that only what the two filter calls push is compared.
    engine.Take();
    action().SetPlaybackFilter(t, TRUE);
    action().SetPlaybackFilter(t, FALSE);
    std::vector<std::string> got;
    for (const std::string& s : engine.Take())
      if (s.rfind("filter", 0) == 0) got.push_back(s);
    EXPECT_EQ(got, c.pushed) << c.kind << " " << c.t1 << " " << c.t2;
  }
  engine.state.pPlaySong = nullptr;
}

TEST_F(Actions, TrackParametersSetAndFollowTheTrack) {
  CTrack* t = song.seq->GetTrack(0);
  // The three flags: any value but 0 sets them; set elsewhere they read 1.
  struct Flag {
    int param;
    BOOL CTrack::*flag;
    void (CTrack::*set)(BOOL);
  } flags[] = {{CAction::kMute, &CTrack::m_bMute, &CTrack::SetMute},
               {CAction::kArchive, &CTrack::m_bArchive, &CTrack::SetArchive},
               {CAction::kSolo, &CTrack::m_bSolo, &CTrack::SetSolo}};
  for (const Flag& f : flags) {
    ASSERT_EQ(action().SetAction(CAction::kTrackParam, "", "", "m", 0, (DWORD)f.param), 0);
    CVariable* m = Alias("m");
    // 5 sets the flag, but the alias does not have to hold 1 for that. After the track's own
    // setter has run, SyncTrackParameter reads the flag back, and there it is 1 and not 5.
    m->SetValue(5, TRUE, nullptr, 0);
    EXPECT_TRUE(t->*f.flag) << f.param;
    m->SetValue(0, TRUE, nullptr, 0);
    EXPECT_FALSE(t->*f.flag) << f.param;
    (t->*f.set)(TRUE);
    action().SyncTrackParameter();
    EXPECT_EQ(m->GetValue(), 1) << f.param;
    (t->*f.set)(FALSE);
  }
  ASSERT_EQ(action().SetAction(CAction::kTrackParam, "", "", "m", 0, CAction::kMute), 0);
  EXPECT_TRUE(action().IsTrackParameterFor(0));
  // -1 asks for any track, so it is true for an action on track 0.
  EXPECT_TRUE(action().IsTrackParameterFor(-1));
  EXPECT_FALSE(action().IsTrackParameterFor(1));

  // Settings are clamped to what the track holds; the alias keeps its value.
  struct Case {
    int param, value, stored;
  } cases[] = {{CAction::kVolume, 200, 127}, {CAction::kPan, -9, -1}, {CAction::kChannel, 16, 15},
               {CAction::kKeyPlus, -300, -127}, {CAction::kVelPlus, 300, 127}, {CAction::kTimePlus, 50, 50},
               // No engine is open: the one port there can be, and the first
               // audio output.
               {CAction::kPort, 5, 0}, {CAction::kPort, -9, -1}};
  // The port cases depend on these two counts being 0: only then is 5 clamped to 0 in the table
  // above.
  ASSERT_EQ(SeqGetMidiOutPortCount(), 0);
  ASSERT_EQ(SeqGetAudioOutputCount(), 0);
  for (const Case& c : cases) {
    ASSERT_EQ(action().SetAction(CAction::kTrackParam, "", "", "p", 0, (DWORD)c.param), 0);
    Alias("p")->SetValue(c.value, TRUE, nullptr, 0);
    int stored = c.param == CAction::kVolume    ? t->m_nVolume
                 : c.param == CAction::kPan     ? t->m_nPan
                 : c.param == CAction::kChannel ? t->m_nChannel
                 : c.param == CAction::kKeyPlus ? t->m_nKeyPlus
                 : c.param == CAction::kVelPlus ? t->m_nVelPlus
                 : c.param == CAction::kPort    ? t->m_nPort
                                                : t->m_nTimePlus;
    EXPECT_EQ(stored, c.stored) << c.param;
    // The clamping touches the track alone: with a volume of 200 the track holds 127 and the alias
    // still reads 200.
    EXPECT_EQ(Alias("p")->GetValue(), c.value);
    Alias("p")->SetValue(0, FALSE, nullptr, 0);
    // Carries the queued 0 through now, while the action still stands for this case's parameter,
    // and leaves nothing pending for the next definition.
    CDependent::Propagate(panel.get(), nullptr);
  }
}

TEST_F(Actions, ArmingCreatesAMissingTrackAndBeepsWhileTheSongPlays) {
  CountingBeeps beeps;
  IBeepSink* old = SetBeepSink(&beeps);
  owner.track = 11;
  ASSERT_EQ(action().SetAction(CAction::kTrackParam, "", "", "arm", 0, CAction::kArm), 0);
  host.playing = song.seq;
  // While the song plays the arming is refused: one tone, and no track 11 is made.
  Alias("arm")->SetValue(1, TRUE, nullptr, 0);
  EXPECT_EQ(beeps.tones, 1);
  EXPECT_EQ(song.seq->GetTrack(11), nullptr);
  host.playing = nullptr;
  // The refusal left the alias at 1. It goes back to 0 with the song stopped, so that setting 1
  // again is a change and fires the action.
  Alias("arm")->SetValue(0, FALSE, nullptr, 0);
  CDependent::Propagate(panel.get(), nullptr);
  Alias("arm")->SetValue(1, TRUE, nullptr, 0);
  CTrack* t = song.seq->GetTrack(11);
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->m_bMute);
  EXPECT_TRUE(t->m_bArmed);
  EXPECT_FALSE(host.changed.empty());
  // A MIDI track leaves the song's clock as it was.
  EXPECT_EQ(song.seq->m_eClock, CSeq::ClockInternal);
  t->SetRecordArm(FALSE);
  action().SyncTrackParameter();
  // A disarmed track reads back as -1, unlike the mute, archive and solo flags, which take 0 as
  // their off value.
  EXPECT_EQ(Alias("arm")->GetValue(), -1);

  // An audio track takes the song to the audio clock only when the song has
  // audio; that marks the song modified.
  owner.track = 2;
  CTrack* audio = song.seq->GetTrack(2);
  ASSERT_TRUE(audio->IsAudioTrack());
  struct Case {
    BOOL hadAudio;
    CSeq::Clock clock;
  } cases[] = {{FALSE, CSeq::ClockInternal}, {TRUE, CSeq::ClockAudio}};
  for (const Case& c : cases) {
    song.seq->SetClock(CSeq::ClockInternal);
    song.seq->m_bHadAudio = c.hadAudio;
    // The flag is set by hand, so this makes sure that HasAudio really follows it before the clock
    // is judged.
    ASSERT_EQ(song.seq->HasAudio(), c.hadAudio);
    int modified = host.modified;
    Alias("arm")->SetValue(1, TRUE, nullptr, 0);
    EXPECT_TRUE(audio->m_bArmed) << c.hadAudio;
    EXPECT_EQ(song.seq->m_eClock, c.clock) << c.hadAudio;
    EXPECT_EQ(host.modified, modified + (c.hadAudio ? 1 : 0));
    // Disarms the track and also moves the alias off 1, so that the next round's 1 counts as a
    // change.
    Alias("arm")->SetValue(-1, TRUE, nullptr, 0);
    EXPECT_FALSE(audio->m_bArmed);
  }
  // Still the one tone from the refused attempt: none of the later armings beeped.
  EXPECT_EQ(beeps.tones, 1);
  SetBeepSink(old);
}

TEST_F(Actions, RiskyKindsRunOnlyThroughThePanelsGates) {
  owner.alias = panel->GetAlias("level");
  owner.alias->AddRef();
  ASSERT_EQ(action().SetAction(CAction::kKsl, "", "(Play)", "", 0, 0), 0);
  owner.alias->SetValue(5, FALSE, nullptr, 0);
  CountingNode watcher(panel.get(), owner.alias);
  EXPECT_TRUE(action().Send());
  ASSERT_EQ(host.scripts.size(), 1u);
  EXPECT_EQ(host.scripts[0], "(Play)");
  // The program got the owner's alias and what it left there moves on.
  ASSERT_EQ(host.aliasNames.size(), 1u);
  EXPECT_EQ(host.aliasNames[0], "level");
  // The alias was 5 before the script ran and is 6 after it. The watcher reading 6 too shows that
  // the new value went through the panel and did not just sit in the alias.
  EXPECT_EQ(owner.alias->GetValue(), 6);
  EXPECT_EQ(watcher.GetValue(), 6);
  ASSERT_EQ(action().SetAction(CAction::kBinding, "", "", "", 0x20005, 0), 0);
  EXPECT_TRUE(action().Send());
  ASSERT_EQ(host.bindings.size(), 1u);
  // While one bound command runs, another only beeps.
  CountingBeeps nested;
  IBeepSink* before = SetBeepSink(&nested);
  // Starts as TRUE, so that FALSE afterwards proves both that the hook ran and that the nested
  // Send was refused.
  BOOL inner = TRUE;
  host.duringBinding = [&] { inner = action().Send(); };
  EXPECT_TRUE(action().Send());
  // The hook refers to this test's locals and would run again at the next bound command, so it is
  // taken off as soon as it has served.
  host.duringBinding = nullptr;
  EXPECT_FALSE(inner);
  EXPECT_EQ(nested.tones, 1);
  // The first command and the outer one; the nested attempt never reached the host.
  EXPECT_EQ(host.bindings.size(), 2u);
  SetBeepSink(before);
  // The program's own tool commands never run from a panel.
  CountingBeeps beeps;
  IBeepSink* old = SetBeepSink(&beeps);
  ASSERT_EQ(action().SetAction(CAction::kBinding, "", "", "", CAction::kFirstToolBinding + 3, 0), 0);
  EXPECT_FALSE(action().Send());
  EXPECT_EQ(host.bindings.size(), 2u);
  EXPECT_EQ(beeps.tones, 1);
  SetBeepSink(old);
  CVariable* a = owner.alias;
  // The owner lets go of the pointer before the reference is given back, since the alias may be
  // gone after Release.
  owner.alias = nullptr;
  a->Release();
}
}  // namespace
