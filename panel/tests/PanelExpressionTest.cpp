// The panel expression language: numbers, operators and their grouping,
// the error record with its messages and selections, the compiled code
// after folding, and the limits of texts that come from files.
#include <gtest/gtest.h>

#include <string>

#include "AfxMsgBox.h"
#include "CExpression.h"
#include "CFormula.h"
#include "CVariable.h"
#include "CWCluster.h"
#include "CWidgetCtlFactory.h"
#include "PanelCode.h"
#include "PanelExpressionRes.h"
#include "PanelLexer.h"
#include "PanelParser.h"
#include "PanelTestSupport.h"

namespace {
class Expressions : public PanelTest {
 protected:
  // The base fixture comes up first and the panel is built on top of it; TearDown goes the other
  // way round. The host is declared before the panel, so it also outlives the panel if the fixture
  // is destroyed with the panel still there.
  void SetUp() override {
    PanelTest::SetUp();
    panel = std::make_unique<CPanel>(&host, nullptr);
  }
  void TearDown() override {
    panel.reset();
    PanelTest::TearDown();
  }
  // The value of a compiled text; the test fails when it does not compile.
  int ValueOf(const char* text) {
    // Parse reports failure through its result and leaves e null. EXPECT_TRUE does not stop the
    // function, so the null test has to, and the odd value returned then makes the caller's own
    // comparison fail too.
    CExpression* e = nullptr;
    EXPECT_TRUE(CExpression::Parse(panel.get(), text, &e)) << text;
    if (!e) return 0x5EED;
    int v = e->GetValue();
    // The checked machine, item by item, agrees with the run.
    int checked = 0x5EED;
    // checked starts at a value that no case here wants, so an Evaluate that returns without
    // writing shows up as a difference from GetValue.
    EXPECT_TRUE(e->GetCode()->Evaluate(&checked)) << text;
    EXPECT_EQ(checked, v) << text;
    delete e;
    return v;
  }
  // The items of a compiled text, as "6 x +".
  std::string CodeOf(const char* text) {
    // Items come out in stack order, operands before their operator, so 2*3+x is listed as "6 x
    // +". The named codes are tested before the range below 256, where the code is the operator's
    // own character. Negation prints as "neg" to keep it apart from the binary minus.
    CExpression* e = nullptr;
    EXPECT_TRUE(CExpression::Parse(panel.get(), text, &e)) << text;
    if (!e) return "?";
    std::string out;
    const PanelCode* c = e->GetCode();
    for (int i = 0; i < c->GetCount(); ++i) {
      const PanelCodeItem& it = c->GetItem(i);
      if (!out.empty()) out += ' ';
      if (it.nCode == kTokNumber) out += std::to_string(it.nValue);
      else if (it.nCode == kTokIdentifier) out += it.pAlias->GetName();
      else if (it.nCode == kTokNegate) out += "neg";
      else if (it.nCode < 256) out += (char)it.nCode;
      else out += "op" + std::to_string(it.nCode);
    }
    delete e;
    return out;
  }
  CTestHost host;
  std::unique_ptr<CPanel> panel;
};

// Equal operators group from the right: 10-4-3 is 10-(4-3) = 9, 100/10/5 is 100/(10/5) = 50, and 3
// < 4 < 2 is 3 < 0 = 0, where left grouping would give 1. Plus and minus share a level, so 10-2+3
// is 10-(2+3) = 5. Plus binds tighter than the shift: 1<<2+1 is 1<<3 = 8.
TEST_F(Expressions, NumbersAndOperatorsComeToTheirValues) {
  // Literals and arithmetic overflow differently. A literal too large stops at 2147483647, even
  // $FFFFFFFF, while sums, products and negations wrap: 2147483647 + 1 gives the smallest int.
  // Division and remainder by zero give 2147483647. The smallest int divided by -1 stays itself
  // with remainder 0, a case C++ leaves undefined for plain ints. A shift count is taken modulo
  // 32, so 1<<33 is 1<<1 = 2, and a leading zero does not mean octal.
  struct Case {
    const char* text;
    int want;
  } cases[] = {
      {"$1F", 31}, {"#1f", 31}, {"0x1F", 31}, {"31", 31}, {"0b101", 5}, {"017", 17}, {"$", 0},
      {"$FFFFFFFF", 2147483647}, {"99999999999999999999999", 2147483647},
      {"-5", -5}, {"- -5", 5}, {"!0", 1}, {"!7", 0}, {"~0", -1},
      {"10-4-3", 9}, {"100/10/5", 50}, {"2*3+4", 10}, {"1<<2+1", 8}, {"1|2&3", 3}, {"10-2+3", 5},
      {"7/0", 2147483647}, {"7%0", 2147483647}, {"-7/2", -3}, {"-7%2", -1}, {"1<<33", 2},
      {"-16>>2", -4}, {"1<<31", -2147483647 - 1}, {"3 && 4", 1}, {"0 || 5", 1}, {"0 && 5", 0}, {"2 & 1", 0},
      {"1 ? 2 : 3", 2}, {"0 ? 2 : 0 ? 4 : 5", 5}, {"0 ? 2 : 1 ? 4 : 5", 4},
      {"3 < 4 < 2", 0}, {"2 >= 2", 1}, {"2 <= 1", 0}, {"5 == 5", 1}, {"5 != 5", 0}, {"6 ^ 3", 5},
      {"2147483647 + 1", -2147483647 - 1}, {"65536 * 65536", 0}, {"-(-2147483647-1)", -2147483647 - 1},
      {"(-2147483647-1)/-1", -2147483647 - 1}, {"(-2147483647-1)%-1", 0},
      {" \t( 2 + 3 ) * 4\n", 20},
  };
  for (const Case& c : cases) EXPECT_EQ(ValueOf(c.text), c.want) << c.text;
}

// The compiled code keeps hold of the alias and not of its value at compile time, so one
// expression follows later changes without a new Parse. The name is written as x and found as X:
// lookup ignores case.
TEST_F(Expressions, AliasesAreReadAtEveryEvaluation) {
  CExpression* e = nullptr;
  ASSERT_TRUE(CExpression::Parse(panel.get(), "(x*2)+1", &e));
  CVariable* x = panel->FindAlias("X");
  ASSERT_NE(x, nullptr);
  // A new alias reads as 0, which gives 0*2+1 = 1; after SetValue(20) the same code gives 20*2+1 =
  // 41.
  EXPECT_EQ(e->GetValue(), 1);
  x->SetValue(20, FALSE, nullptr, 0);
  EXPECT_EQ(e->GetValue(), 41);
  delete e;
}

// A selection runs from start up to but not including end, so in "a b" the range 2 to 3 is the
// single b. An error met at the end of the text has start equal to end, the text's length, as an
// insertion point. A text without any token has nothing to select and gives -1 for both.
TEST_F(Expressions, ErrorsGiveTheirMessageAndSelectTheOffendingCharacters) {
  struct Case {
    const char* text;
    UINT id;
    int start, end;
  } cases[] = {
      {"a b", IDS_PANEL_ILLEGAL_CHARACTER, 2, 3},
      {"a,b", IDS_PANEL_ILLEGAL_CHARACTER, 1, 2},
      {"a = 1", IDS_PANEL_ILLEGAL_CHARACTER, 2, 3},
      {"(a))", IDS_PANEL_ILLEGAL_CHARACTER, 3, 4},
      {"a +", IDS_PANEL_OPERATOR_RIGHT, 3, 3},
      {"a + )", IDS_PANEL_OPERATOR_RIGHT, 4, 5},
      {"-", IDS_PANEL_OPERATOR_OPERAND, 1, 1},
      {"a <", IDS_PANEL_COMPARISON_OPERAND, 3, 3},
      {"a ==", IDS_PANEL_COMPARISON_OPERAND, 4, 4},
      {"()", IDS_PANEL_PARENTHESIS_EXPECTED, 1, 2},
      {"(a", IDS_PANEL_PARENTHESIS_EXPECTED, 2, 2},
      {"a ?", IDS_PANEL_TRUE_CLAUSE_MISSING, 3, 3},
      {"a ? b", IDS_PANEL_TRUE_CLAUSE_MISSING, 5, 5},
      {"a ? b :", IDS_PANEL_COLON_MISSING, 7, 7},
      {"", IDS_PANEL_PARAMETER_MISSING, -1, -1},
      {" \t ", IDS_PANEL_PARAMETER_MISSING, -1, -1},
  };
  for (const Case& c : cases) {
    // A non-null start value proves that a failing Parse writes null itself, so callers may delete
    // or test the pointer without setting it up first.
    CExpression* e = reinterpret_cast<CExpression*>(1);
    EXPECT_FALSE(CExpression::Parse(panel.get(), c.text, &e)) << c.text;
    EXPECT_EQ(e, nullptr) << c.text;
    int start = 0, end = 0;
    ASSERT_TRUE(GetExpressionError(&start, &end)) << c.text;
    EXPECT_EQ(GetExpressionErrorId(), c.id) << c.text;
    EXPECT_EQ(start, c.start) << c.text;
    EXPECT_EQ(end, c.end) << c.text;
  }
  // A text that compiles clears the record.
  EXPECT_TRUE(CExpression::Parse(panel.get(), "a", nullptr));
  // The record is kept outside the expressions, and each Parse replaces what the last one left, so
  // it has to be read before the next text is compiled. Both output pointers may be null when only
  // the yes or no matters.
  EXPECT_FALSE(GetExpressionError(nullptr, nullptr));
}

// A name may have 47 characters. The 48th, at index 47, is the first that does not fit, and the
// selection runs from there to the end of the name, here 50.
TEST_F(Expressions, ANameLongerThanATokenFailsAtItsFortyEighthCharacter) {
  std::string name(50, 'n');
  EXPECT_FALSE(CExpression::Parse(panel.get(), name.c_str(), nullptr));
  int start = 0, end = 0;
  ASSERT_TRUE(GetExpressionError(&start, &end));
  EXPECT_EQ(start, 47);
  EXPECT_EQ(end, 50);
  std::string fits(47, 'n');
  EXPECT_TRUE(CExpression::Parse(panel.get(), fits.c_str(), nullptr));
}

// The left side must be one name and the separator one equals sign. "x == 3" fails because == is a
// token of its own, and "x = 1 = 2" because the expression on the right stops at the second sign.
TEST_F(Expressions, FormulasNeedANameAndAnEqualsSign) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {{"x = y + 1", true}, {"x=3", true}, {"x y", false}, {"= 3", false},
               {"x == 3", false},    {"x = ", false}, {"3 = x", false}, {"x = 1 = 2", false}};
  for (const Case& c : cases) {
    CFormula* f = nullptr;
    EXPECT_EQ(CFormula::Parse(panel.get(), c.text, &f), (BOOL)c.ok) << c.text;
    EXPECT_EQ(f != nullptr, c.ok) << c.text;
    if (!c.ok) {
      ASSERT_TRUE(GetExpressionError(nullptr, nullptr)) << c.text;
      EXPECT_EQ(GetExpressionErrorId(), (UINT)IDS_PANEL_ILLEGAL_CHARACTER) << c.text;
    }
    // For a refused text f is null and the delete does nothing. For an accepted one it releases
    // the aliases the formula used, which the check for an empty alias list after the loop relies
    // on.
    delete f;
  }
  // Nothing a failed or checked formula met stays behind.
  EXPECT_TRUE(panel->GetAliases().empty());
}

// Only code that comes down to a single number counts as constant. The conditional is not folded,
// so 1 ? 2 : 3 keeps its four items although its value is fixed. A double ~ cancels out, but !!x
// must stay because it turns 7 into 1. Adding a negated operand becomes a subtraction: x + -y is x
// y -.
TEST_F(Expressions, ConstantsFoldAndASingleAliasIsReadDirectly) {
  struct Case {
    const char* text;
    const char* code;
    bool constant;
  } cases[] = {
      {"2*3+x", "6 x +", false}, {"-5", "-5", true},       {"x + -y", "x y -", false}, {"~~x", "x", false},
      {"(2+3)", "5", true},      {"5", "5", true},         {"x", "x", false},          {"!!x", "x ! !", false},
      {"- -x", "x neg neg", false}, {"7/0", "2147483647", true}, {"1 ? 2 : 3", "1 2 3 ?", false},
      {"x*(4-1)", "x 3 *", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodeOf(c.text), c.code) << c.text;
    CExpression* e = nullptr;
    ASSERT_TRUE(CExpression::Parse(panel.get(), c.text, &e));
    EXPECT_EQ(e->IsConstant(), (BOOL)c.constant) << c.text;
    delete e;
  }
  CExpression* single = nullptr;
  ASSERT_TRUE(CExpression::Parse(panel.get(), "Level", &single));
  // The shortcut hands out the panel's own alias object, the same one FindAlias returns, so a
  // value set there is what the expression reads next.
  EXPECT_EQ(single->AsVariable(), panel->FindAlias("level"));
  EXPECT_EQ(single->GetAssignTarget(), panel->FindAlias("level"));
  // Not the text of one name: no shortcut, though it reads one alias.
  CExpression* wrapped = nullptr;
  ASSERT_TRUE(CExpression::Parse(panel.get(), "~~Level", &wrapped));
  EXPECT_EQ(wrapped->AsVariable(), nullptr);
  panel->FindAlias("level")->SetValue(9, FALSE, nullptr, 0);
  EXPECT_EQ(single->GetValue(), 9);
  EXPECT_EQ(wrapped->GetValue(), 9);
  delete single;
  delete wrapped;
}

TEST_F(Expressions, TheStackHoldsTwoHundredAndFiftySixPendingValues) {
  // Right grouping keeps every operand pending until the last: n aliases
  // need n values, and an item met with 256 on the stack fails.
  struct Case {
    int aliases;
    bool evaluates;
  } cases[] = {{200, true}, {255, true}, {256, false}, {300, false}};
  for (const Case& c : cases) {
    std::string text;
    // Builds v0+v1+v2 and so on. Each name is different, and none can be folded away, so the code
    // is all the names followed by all the plus signs.
    for (int i = 0; i < c.aliases; ++i) text += (i ? "+v" : "v") + std::to_string(i);
    CExpression* e = nullptr;
    ASSERT_TRUE(CExpression::Parse(panel.get(), text.c_str(), &e)) << c.aliases;
    panel->FindAlias("v0")->SetValue(3, FALSE, nullptr, 0);
    int v = -1;
    EXPECT_EQ(e->GetCode()->Run(&v), (BOOL)c.evaluates) << c.aliases;
    // Only v0 is set, so the sum is 3 whatever the count. With 255 names the first plus meets 255
    // values and runs; with 256 it meets a full stack and fails. GetValue then returns 0, so a
    // caller that must tell a failure from a true zero has to use Run.
    EXPECT_EQ(e->GetValue(), c.evaluates ? 3 : 0) << c.aliases;
    delete e;
  }
}

// An alias lives as long as some compiled text uses it. Lane had this track as its only user, so
// giving the track a new text removes it from the panel.
TEST_F(Expressions, RecompilingReleasesTheOldAliases) {
  CWidget* w = CWidgetCtlFactory::CreateControl(kKindSlider, panel.get(), panel->GetRoot());
  w->SetTrack("Lane * 2");
  ASSERT_NE(panel->FindAlias("Lane"), nullptr);
  w->SetTrack("Road + 1");
  EXPECT_EQ(panel->FindAlias("Lane"), nullptr);
  EXPECT_NE(panel->FindAlias("Road"), nullptr);
}

// Both limits are inclusive. Prefix operators count as nesting just like parentheses, so 64 pass
// and 65 fail. Blanks count towards the length: kMaxText - 1 of them and a digit fill it exactly,
// and one more blank is refused.
TEST_F(Expressions, TextsFromOutsideAreBoundedInLengthAndNesting) {
  struct Case {
    std::string text;
    bool ok;
    UINT id;
  } cases[] = {
      {std::string(64, '(') + "1" + std::string(64, ')'), true, 0},
      {std::string(65, '(') + "1" + std::string(65, ')'), false, IDS_PANEL_ILLEGAL_CHARACTER},
      {std::string(64, '-') + "1", true, 0},
      {std::string(65, '~') + "1", false, IDS_PANEL_ILLEGAL_CHARACTER},
      {std::string(PanelParser::kMaxText - 1, ' ') + "1", true, 0},
      {std::string(PanelParser::kMaxText, ' ') + "1", false, IDS_PANEL_ILLEGAL_CHARACTER},
      {std::string(PanelParser::kMaxText, '7'), true, 0},
      {std::string(PanelParser::kMaxText + 1, '7'), false, IDS_PANEL_ILLEGAL_CHARACTER},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CExpression::Parse(panel.get(), c.text.c_str(), nullptr), (BOOL)c.ok) << c.text.size();
    if (!c.ok) {
      EXPECT_EQ(GetExpressionErrorId(), c.id);
    }
    // Compiled into an object, the same answer; one that compiles leaves
    // no error recorded.
    CExpression* e = nullptr;
    EXPECT_EQ(CExpression::Parse(panel.get(), c.text.c_str(), &e), (BOOL)c.ok) << c.text.size();
    EXPECT_EQ(e != nullptr, c.ok) << c.text.size();
    EXPECT_EQ(GetExpressionError(nullptr, nullptr), (BOOL)!c.ok) << c.text.size();
    delete e;
  }
}

// The limit counts items before folding. The sum of 512 ones needs 512 + 511 = 1023 items and
// folds to one number; 513 ones need 513 + 512 = 1025 and fail, although their folded result would
// be just as small.
TEST_F(Expressions, AFullScratchFailsWithOutOfMemoryAndKeepsNothing) {
  // 1024 items hold 512 numbers and their 511 operators; one more does not fit.
  for (int n : {512, 513, 5000}) {
    std::string text = "1";
    for (int i = 1; i < n; ++i) text += "+1";
    CExpression* e = nullptr;
    BOOL ok = CExpression::Parse(panel.get(), text.c_str(), &e);
    EXPECT_EQ(ok, (BOOL)(n <= 512)) << n;
    if (ok) {
      EXPECT_EQ(e->GetValue(), n);
    } else {
      EXPECT_EQ(GetExpressionErrorId(), (UINT)IDS_PANEL_OUT_OF_MEMORY) << n;
    }
    delete e;
  }
  // Here the names alone outnumber the 1024 items, so the compile fails after many aliases were
  // already met. The empty list below shows that they were released again.
  std::string aliases = "a0";
  for (int i = 1; i < 1100; ++i) aliases += "|a" + std::to_string(i);
  EXPECT_FALSE(CExpression::Parse(panel.get(), aliases.c_str(), nullptr));
  EXPECT_EQ(GetExpressionErrorId(), (UINT)IDS_PANEL_OUT_OF_MEMORY);
  EXPECT_TRUE(panel->GetAliases().empty());
  // The scratch is empty again: the next text compiles alone.
  EXPECT_EQ(ValueOf("4"), 4);
}

TEST_F(Expressions, TheErrorBoxShowsTheMessageWithTheStopIcon) {
  CMessageBoxAnswer answer(IDOK);
  // The log collects the boxes of the whole run, so it is emptied before the call whose single box
  // is counted.
  AfxClearMessageBoxLog();
  EXPECT_FALSE(CExpression::Parse(panel.get(), "(a", nullptr));
  ShowExpressionError();
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_EQ(AfxMessageBoxLog()[0].text, "Closing parenthesis expected");
  EXPECT_EQ(AfxMessageBoxLog()[0].caption, "Error");
  // The icon occupies the bits 0xF0 of the type; the mask leaves the buttons and other flags out
  // of the comparison.
  EXPECT_EQ(AfxMessageBoxLog()[0].type & 0xF0u, (UINT)MB_ICONSTOP);
}

// NextToken looks at a token without taking it, and only Consume moves on. GetPos gives the start
// of the current token with the blanks before it skipped, hence 2 for the first one.
TEST_F(Expressions, TheLexerPeeksConsumesAndRewinds) {
  PanelLexer lx("  ab1 <= $10,");
  PanelToken t;
  ASSERT_TRUE(lx.NextToken(&t));
  EXPECT_EQ(t.nCode, kTokIdentifier);
  EXPECT_STREQ(t.szText, "ab1");
  EXPECT_EQ(lx.GetPos(), 2);
  ASSERT_TRUE(lx.NextToken(&t));  // peeked again, not moved
  EXPECT_EQ(lx.GetPos(), 2);
  lx.Consume();
  ASSERT_TRUE(lx.NextToken(&t));
  EXPECT_EQ(t.nCode, kTokLessEqual);
  lx.Consume();
  ASSERT_TRUE(lx.NextToken(&t));
  EXPECT_EQ(t.nCode, kTokNumber);
  EXPECT_EQ(t.nValue, 16);
  lx.Consume();
  // The comma at index 12 belongs to no token. NextToken fails with kTokNone and stays in front of
  // it, so AtEnd is still false: a bad character and the end of the text can be told apart. Rewind
  // goes back to the first token.
  EXPECT_FALSE(lx.NextToken(&t));
  EXPECT_EQ(t.nCode, kTokNone);
  EXPECT_EQ(lx.GetPos(), 12);
  EXPECT_FALSE(lx.AtEnd());
  lx.Rewind();
  EXPECT_EQ(lx.GetPos(), 2);
}
}  // namespace
