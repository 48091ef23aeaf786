// The panel's dependency graph: links and their handles, the propagation
// pass in sweeps (with counting nodes that log when they update and act),
// its bound on cycles, the variables and their references, and formulas
// within one pass.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CAction.h"
#include "CDependent.h"
#include "CExpression.h"
#include "CFormula.h"
#include "CVariable.h"
#include "CWidgetCtl.h"
#include "PanelGraph.h"
#include "WidgetTestSupport.h"

namespace {
// What the counting nodes did, in order: "begin name" or "end name".
std::vector<std::string> g_log;

// The sweep of each logged step: a begin after an end opens a new sweep.
std::vector<std::pair<std::string, int>> Sweeps() {
  std::vector<std::pair<std::string, int>> out;
  int sweep = 0;
  bool lastWasEnd = true;
  for (const std::string& s : g_log) {
    bool begin = s.rfind("begin ", 0) == 0;
    if (begin && lastWasEnd) ++sweep;
    lastWasEnd = !begin;
    out.push_back({s, sweep});
  }
  return out;
}
int SweepOf(const std::string& step) {
  for (auto& [s, n] : Sweeps())
    if (s == step) return n;
  return 0;
}
int CountOf(const std::string& step) {
  int n = 0;
  for (const std::string& s : g_log) n += s == step;
  return n;
}

// A node that takes the sum of its inputs when updated and logs its
// updates and acts; an optional hook runs when it acts.
class CountingNode : public CDependent {
 public:
  CountingNode(CPanel* panel, int kind, const char* name) : CDependent(panel), m_kind(kind), m_name(name) {}
  int GetKind() const override { return m_kind; }
  const char* GetName() const override { return m_name.c_str(); }
  BOOL BeginUpdate() override {
    if (!m_bQueued || m_bUpdating) return TRUE;
    m_bQueued = FALSE;
    m_bUpdating = TRUE;
    g_log.push_back("begin " + m_name);
    int sum = 0;
    bool any = false;
    for (int h = 1; h <= GetLinkCount(); ++h)
      if (CDependent* in = GetInput(h)) {
        sum += in->GetValue();
        any = true;
      }
    if (any && sum != m_nValue) {
      m_nValue = sum;
      QueueDependents();
    }
    return TRUE;
  }
  BOOL EndUpdate(long now) override {
    if (m_bUpdating) {
      g_log.push_back("end " + m_name);
      if (onEnd) onEnd();
    }
    return CDependent::EndUpdate(now);
  }
  std::function<void()> onEnd;

 private:
  int m_kind;
  std::string m_name;
};

// A node that takes a variable's value at once, as a widget showing it
// does; an optional hook runs then.
class TakingNode : public CountingNode {
 public:
  TakingNode(CPanel* panel, const char* name) : CountingNode(panel, CDependent::kWidget, name) {
    m_bTakesVariable = true;
  }
  void OnVariableChanged(CVariable*, int value, int) override {
    m_nValue = value;
    if (onTake) onTake();
  }
  std::function<void()> onTake;
};

// A node that follows one input and nothing else.
class FollowingNode : public CDependent {
 public:
  explicit FollowingNode(CPanel* panel) : CDependent(panel) {}
  int GetKind() const override { return kWidget; }
};

class Graph : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    g_log.clear();
  }
  void TearDown() override {
    g_log.clear();
    WidgetTest::TearDown();
  }
  CVariable* Alias(const char* name) { return panel->GetAlias(name); }
};

TEST_F(Graph, AChangeReachesEveryNodeOnceEachASweepAfterItsFeeder) {
  CVariable* x = Alias("x");
  CountingNode expr(panel.get(), CDependent::kExpression, "expr");
  CountingNode widget(panel.get(), CDependent::kWidget, "widget");
  CountingNode action(panel.get(), CDependent::kAction, "action");
  expr.AddInput(x, CDependent::kInput);
  widget.AddInput(&expr, CDependent::kInput);
  action.AddInput(&widget, CDependent::kInput);
  EXPECT_EQ(x->SetValue(5, TRUE, nullptr, 0), 1);
  for (const char* n : {"expr", "widget", "action"}) {
    EXPECT_EQ(CountOf(std::string("begin ") + n), 1) << n;
    EXPECT_EQ(CountOf(std::string("end ") + n), 1) << n;
  }
  EXPECT_LT(SweepOf("begin expr"), SweepOf("begin widget"));
  EXPECT_LT(SweepOf("begin widget"), SweepOf("begin action"));
  // Every node of a sweep is up to date before any of them acts.
  EXPECT_EQ(SweepOf("end widget"), SweepOf("begin widget"));
  EXPECT_EQ(action.GetValue(), 5);
  EXPECT_TRUE(CDependent::UpdateQueue().empty());
  EXPECT_FALSE(CDependent::IsPropagating());
}

TEST_F(Graph, TwoExpressionsOfOneVariableUpdateInOneSweepInQueueOrder) {
  CVariable* x = Alias("x");
  CountingNode first(panel.get(), CDependent::kExpression, "first");
  CountingNode second(panel.get(), CDependent::kExpression, "second");
  first.AddInput(x, CDependent::kInput);
  second.AddInput(x, CDependent::kInput);
  x->SetValue(2, FALSE, nullptr, 0);
  ASSERT_EQ(CDependent::UpdateQueue().size(), 3u);
  EXPECT_EQ(CDependent::UpdateQueue()[1], &first);
  EXPECT_EQ(CDependent::UpdateQueue()[2], &second);
  ASSERT_TRUE(CDependent::Propagate(panel.get(), nullptr));
  EXPECT_EQ(g_log, (std::vector<std::string>{"begin first", "begin second", "end first", "end second"}));

  // The real expressions wait for the pass in the same way.
  CExpression *a = nullptr, *b = nullptr;
  ASSERT_TRUE(CExpression::Parse(panel.get(), "x + 1", &a));
  ASSERT_TRUE(CExpression::Parse(panel.get(), "x * 3", &b));
  x->SetValue(4, FALSE, nullptr, 0);
  const auto& q = CDependent::UpdateQueue();
  EXPECT_NE(std::find(q.begin(), q.end(), a), q.end());
  EXPECT_LT(std::find(q.begin(), q.end(), a), std::find(q.begin(), q.end(), b));
  ASSERT_TRUE(CDependent::Propagate(panel.get(), nullptr));
  EXPECT_EQ(a->GetValue(), 5);
  EXPECT_EQ(b->GetValue(), 12);
  delete a;
  delete b;
}

TEST_F(Graph, TwoWidgetsOfOneAliasMoveOnceEachWithoutEcho) {
  CWidget* a = Make(kKindSlider);
  CWidget* b = Make(kKindSlider);
  a->SetAlias("Level");
  b->SetAlias("Level");
  a->GetPrimaryAction().SetAction(CAction::kController, "1", "7", "", 0, 0);
  b->GetPrimaryAction().SetAction(CAction::kController, "1", "8", "", 0, 0);
  SentLog().clear();
  a->SetValue(40, TRUE, nullptr, 0);
  EXPECT_EQ(b->GetValue(), 40);
  EXPECT_EQ(panel->FindAlias("level")->GetValue(), 40);
  EXPECT_EQ(SentBy(a->GetPrimaryAction()), 1);
  EXPECT_EQ(SentBy(b->GetPrimaryAction()), 1);
}

TEST_F(Graph, APassAskedForWhileOneRunsFoldsIntoIt) {
  CVariable* x = Alias("x");
  CountingNode trigger(panel.get(), CDependent::kAction, "trigger");
  CountingNode late(panel.get(), CDependent::kWidget, "late");
  CountingNode follower(panel.get(), CDependent::kWidget, "follower");
  trigger.AddInput(x, CDependent::kInput);
  follower.AddInput(&late, CDependent::kInput);
  BOOL inner = FALSE;
  bool innerRan = false;
  trigger.onEnd = [&] {
    inner = late.SetValue(9, TRUE, nullptr, 0);
    innerRan = !CDependent::UpdateQueue().empty() && CDependent::IsPropagating();
  };
  x->SetValue(1, TRUE, nullptr, 0);
  EXPECT_EQ(inner, 1);
  EXPECT_TRUE(innerRan);
  // The running pass took the nodes the inner call queued, in its next sweep.
  EXPECT_EQ(CountOf("begin late"), 1);
  EXPECT_EQ(SweepOf("begin late"), SweepOf("end trigger") + 1);
  EXPECT_EQ(follower.GetValue(), 9);
  EXPECT_TRUE(CDependent::UpdateQueue().empty());
}

TEST_F(Graph, TheSameValueQueuesNothing) {
  CVariable* x = Alias("x");
  CountingNode expr(panel.get(), CDependent::kExpression, "expr");
  expr.AddInput(x, CDependent::kInput);
  EXPECT_EQ(x->SetValue(0, FALSE, nullptr, 0), 0);
  EXPECT_EQ(expr.SetValue(0, FALSE, nullptr, 0), 0);
  EXPECT_TRUE(CDependent::UpdateQueue().empty());
  EXPECT_EQ(x->SetValue(3, FALSE, nullptr, 0), 1);
  EXPECT_EQ(CDependent::UpdateQueue().size(), 2u);
  // Queued once, however often asked.
  expr.Queue();
  x->Queue();
  EXPECT_EQ(CDependent::UpdateQueue().size(), 2u);
  CDependent::Propagate(panel.get(), nullptr);
}

TEST_F(Graph, AVariableQueuesWhatItFeedsInLinkOrderAroundTheNodesThatTakeItsValue) {
  CVariable* x = Alias("x");
  CountingNode a(panel.get(), CDependent::kExpression, "a");
  CountingNode b(panel.get(), CDependent::kExpression, "b");
  CountingNode own(panel.get(), CDependent::kAction, "own");
  TakingNode taker(panel.get(), "taker");
  a.AddInput(x, CDependent::kInput);
  taker.AddInput(x, CDependent::kInput);
  b.AddInput(x, CDependent::kInput);
  // Taking the value, the node queues one of its own and links so many
  // new nodes to the variable that its link arrays move.
  std::vector<std::unique_ptr<CountingNode>> late;
  taker.onTake = [&] {
    own.Queue();
    for (int i = 0; i < 40; ++i) {
      late.push_back(std::make_unique<CountingNode>(panel.get(), CDependent::kExpression, "late"));
      late.back()->AddInput(x, CDependent::kInput);
    }
    taker.onTake = nullptr;
  };
  x->SetValue(6, FALSE, nullptr, 0);
  EXPECT_EQ(taker.GetValue(), 6);
  std::vector<CDependent*> want{x, &a, &own, &b};
  for (auto& n : late) want.push_back(n.get());
  auto q = CDependent::UpdateQueue();
  EXPECT_EQ(std::vector<CDependent*>(q.begin(), q.end()), want);
  ASSERT_TRUE(CDependent::Propagate(panel.get(), nullptr));
  EXPECT_EQ(CountOf("begin taker"), 0);
  EXPECT_EQ(CountOf("begin late"), 40);
  EXPECT_EQ(b.GetValue(), 6);
  EXPECT_EQ(late.back()->GetValue(), 6);
  // The next change finds every node idle again.
  g_log.clear();
  x->SetValue(7, TRUE, nullptr, 0);
  EXPECT_EQ(CountOf("begin late"), 40);
  EXPECT_EQ(CountOf("begin own"), 0);
  EXPECT_EQ(taker.GetValue(), 7);
}

TEST_F(Graph, AFollowingNodeTakesItsInputsValueAndQueuesItsDependentsOnlyOnAChange) {
  CVariable* x = Alias("x");
  CExpression *plus = nullptr, *single = nullptr;
  ASSERT_TRUE(CExpression::Parse(panel.get(), "x + 1", &plus));
  ASSERT_TRUE(CExpression::Parse(panel.get(), "x", &single));
  // An expression of one alias follows it; any other runs its code.
  EXPECT_EQ(single->GetFollowed(), x);
  EXPECT_EQ(plus->GetFollowed(), nullptr);
  struct Case {
    CDependent* input;
    int offset;
  } cases[] = {{x, 0}, {plus, 1}, {single, 0}};
  std::vector<std::unique_ptr<FollowingNode>> followers;
  std::vector<std::unique_ptr<CountingNode>> shows;
  for (const Case& c : cases) {
    followers.push_back(std::make_unique<FollowingNode>(panel.get()));
    EXPECT_FALSE(followers.back()->Follow(c.input));
    followers.back()->AddInput(c.input, CDependent::kInput);
    EXPECT_TRUE(followers.back()->Follow(c.input));
    shows.push_back(std::make_unique<CountingNode>(panel.get(), CDependent::kWidget, "shows"));
    shows.back()->AddInput(followers.back().get(), CDependent::kInput);
  }
  x->SetValue(3, TRUE, nullptr, 0);
  EXPECT_EQ(CountOf("begin shows"), 3);
  for (size_t i = 0; i < followers.size(); ++i) {
    EXPECT_EQ(followers[i]->GetValue(), 3 + cases[i].offset) << i;
    EXPECT_EQ(shows[i]->GetValue(), 3 + cases[i].offset) << i;
  }
  // Updated without a change, a follower queues nothing.
  g_log.clear();
  for (auto& f : followers) f->Queue();
  ASSERT_TRUE(CDependent::Propagate(panel.get(), nullptr));
  EXPECT_EQ(CountOf("begin shows"), 0);
  // Called directly, the node's update is the same.
  x->SetValue(5, FALSE, nullptr, 0);
  followers[0]->Queue();
  EXPECT_TRUE(followers[0]->BeginUpdate());
  EXPECT_EQ(followers[0]->GetValue(), 5);
  EXPECT_TRUE(followers[0]->EndUpdate(0));
  ASSERT_TRUE(CDependent::Propagate(panel.get(), nullptr));
  // Losing its input, whichever side lets go, ends the following.
  followers[0]->RemoveInput(x);
  EXPECT_EQ(followers[0]->GetFollowed(), nullptr);
  delete plus;
  EXPECT_EQ(followers[1]->GetFollowed(), nullptr);
  x->SetValue(8, TRUE, nullptr, 0);
  EXPECT_EQ(followers[0]->GetValue(), 5);
  EXPECT_EQ(followers[2]->GetValue(), 8);
  EXPECT_EQ(shows[2]->GetValue(), 8);
  delete single;
}

TEST_F(Graph, LinksKeepTheirHandlesAndClearedEntriesAreTakenAgain) {
  CountingNode a(panel.get(), CDependent::kAlias, "a"), b(panel.get(), CDependent::kAlias, "b"),
      c(panel.get(), CDependent::kAlias, "c"), d(panel.get(), CDependent::kAlias, "d");
  // Its links are its own only (the others do not know it): it goes first.
  CountingNode n(panel.get(), CDependent::kWidget, "n");
  EXPECT_EQ(n.AddLink(&a, CDependent::kInput), 1);
  EXPECT_EQ(n.AddLink(&b, CDependent::kDependent), 2);
  EXPECT_EQ(n.AddLink(&c, CDependent::kBoth), 3);
  EXPECT_EQ(n.RemoveLink(&b), 2);
  EXPECT_EQ(n.RemoveLink(&b), 0);
  EXPECT_EQ(n.GetLink(3), &c);
  EXPECT_EQ(n.GetLink(2), nullptr);
  EXPECT_EQ(n.GetLinkCount(), 3);
  EXPECT_EQ(n.AddLink(&d, CDependent::kInput), 2);
  EXPECT_EQ(n.GetLinkCount(), 3);
  EXPECT_EQ(n.GetInput(1), &a);
  EXPECT_EQ(n.GetDependent(1), nullptr);
  EXPECT_EQ(n.GetInput(3), &c);
  EXPECT_EQ(n.GetDependent(3), &c);
  EXPECT_EQ(n.GetLink(0), nullptr);
  EXPECT_EQ(n.GetLink(4), nullptr);
  // Two cleared entries are both taken again, in order, before the end.
  EXPECT_EQ(n.RemoveLink(&a), 1);
  EXPECT_EQ(n.RemoveLink(&c), 3);
  EXPECT_EQ(n.AddLink(&b, CDependent::kInput), 1);
  EXPECT_EQ(n.AddLink(&c, CDependent::kInput), 3);
  EXPECT_EQ(n.AddLink(&a, CDependent::kInput), 4);
  EXPECT_EQ(n.GetLinkCount(), 4);
  EXPECT_EQ(n.RemoveLink(&b), 1);
  EXPECT_EQ(n.RemoveLink(&c), 3);
  EXPECT_EQ(n.RemoveLink(&a), 4);
  EXPECT_EQ(n.AddLink(&a, CDependent::kInput), 1);
  EXPECT_EQ(n.AddLink(&c, CDependent::kBoth), 3);

  // Inputs link both nodes: type 1 here and 2 there, 3 on both; removing
  // twice finds nothing the second time.
  CountingNode e(panel.get(), CDependent::kExpression, "e");
  e.AddInput(&a, CDependent::kInput);
  e.AddInput(&c, CDependent::kBoth);
  CDependent::EDependencyType t{};
  EXPECT_EQ(a.GetLink(1, &t), &e);
  EXPECT_EQ(t, CDependent::kDependent);
  EXPECT_EQ(c.GetLink(1, &t), &e);
  EXPECT_EQ(t, CDependent::kBoth);
  EXPECT_EQ(e.RemoveInput(&a), 1);
  EXPECT_EQ(e.RemoveInput(&a), 0);
  EXPECT_EQ(a.GetLink(1), nullptr);
}

TEST_F(Graph, AFormulaFollowsItsAliasWithinOnePass) {
  CFormula* f = nullptr;
  ASSERT_TRUE(CFormula::Parse(panel.get(), "y = x * 2", &f));
  CVariable* x = panel->FindAlias("x");
  CVariable* y = panel->FindAlias("y");
  ASSERT_TRUE(x && y);
  EXPECT_EQ(f->GetTarget(), y);
  EXPECT_EQ(f->GetAssignTarget(), y);
  CountingNode shows(panel.get(), CDependent::kWidget, "shows");
  shows.AddInput(y, CDependent::kInput);
  x->SetValue(3, TRUE, nullptr, 0);
  EXPECT_EQ(y->GetValue(), 6);
  g_log.clear();
  x->SetValue(4, TRUE, nullptr, 0);
  EXPECT_EQ(y->GetValue(), 8);
  EXPECT_EQ(shows.GetValue(), 8);
  EXPECT_EQ(CountOf("begin shows"), 1);
  // The formula does not depend on its target: setting y leaves it be.
  y->SetValue(100, TRUE, nullptr, 0);
  EXPECT_EQ(y->GetValue(), 100);
  // A new target lets go of the old one.
  int refs = y->GetRefCount();
  f->SetTarget(Alias("z"));
  EXPECT_EQ(y->GetRefCount(), refs - 2);
  x->SetValue(5, TRUE, nullptr, 0);
  EXPECT_EQ(panel->FindAlias("z")->GetValue(), 10);
  delete f;
  EXPECT_EQ(panel->FindAlias("z"), nullptr);
}

TEST_F(Graph, ACycleThatNeverSettlesStopsAfterItsSweepsAndIsReportedOnce) {
  CFormula *f = nullptr, *g = nullptr;
  ASSERT_TRUE(CFormula::Parse(panel.get(), "x = y + 1", &f));
  ASSERT_TRUE(CFormula::Parse(panel.get(), "y = x + 1", &g));
  CVariable* x = panel->FindAlias("x");
  CountingNode watcher(panel.get(), CDependent::kWidget, "watcher");
  watcher.AddInput(x, CDependent::kInput);
  x->SetValue(1, FALSE, nullptr, 0);
  EXPECT_FALSE(CDependent::Propagate(panel.get(), nullptr));
  EXPECT_TRUE(CDependent::UpdateQueue().empty());
  EXPECT_FALSE(CDependent::IsPropagating());
  // One sweep feeds the next: the watcher took part in every other one.
  EXPECT_GE(CountOf("begin watcher"), CDependent::kMaxSweeps / 2 - 1);
  EXPECT_LE(CountOf("begin watcher"), CDependent::kMaxSweeps / 2 + 1);
  EXPECT_EQ(PanelGraphFaultCount(kFaultEndlessPass), 1);
  x->SetValue(-5, TRUE, nullptr, 0);
  EXPECT_EQ(PanelGraphFaultCount(kFaultEndlessPass), 2);
  // Without the cycle the graph settles again: the nodes were left idle.
  delete g;
  g_log.clear();
  x->SetValue(7, TRUE, nullptr, 0);
  EXPECT_EQ(CountOf("begin watcher"), 1);
  EXPECT_EQ(watcher.GetValue(), 7);
  delete f;
}

TEST_F(Graph, AnExpressionThatFailsToEvaluateCountsAsZeroAndThePassGoesOn) {
  std::string text = "v0";
  for (int i = 1; i < 300; ++i) text += "+v" + std::to_string(i);
  CExpression* e = nullptr;
  ASSERT_TRUE(CExpression::Parse(panel.get(), text.c_str(), &e));
  CountingNode after(panel.get(), CDependent::kWidget, "after");
  CountingNode other(panel.get(), CDependent::kWidget, "other");
  CVariable* v0 = panel->FindAlias("v0");
  other.AddInput(v0, CDependent::kInput);
  after.AddInput(e, CDependent::kInput);
  after.SetValue(33, FALSE, nullptr, 0);
  CDependent::Propagate(panel.get(), nullptr);
  EXPECT_TRUE(v0->SetValue(2, TRUE, nullptr, 0));
  EXPECT_EQ(e->GetValue(), 0);
  EXPECT_EQ(other.GetValue(), 2);
  EXPECT_EQ(PanelGraphFaultCount(kFaultEvaluation), 1);
  delete e;
}

TEST_F(Graph, VariablesAreOneByNameWithoutCaseAndListedInThatOrder) {
  CVariable* v = Alias("Volume");
  EXPECT_EQ(Alias("VOLUME"), v);
  EXPECT_EQ(panel->FindAlias("volume"), v);
  EXPECT_STREQ(v->GetName(), "Volume");
  Alias("gamma");
  Alias("alpha");
  Alias("Beta");
  std::vector<std::string> names;
  for (CVariable* a : panel->GetAliases()) names.push_back(a->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Beta", "gamma", "Volume"}));
  EXPECT_EQ(v->GetKind(), CDependent::kAlias);
  EXPECT_TRUE(v->IsVariable());
  EXPECT_EQ(v->AsVariable(), v);
  EXPECT_EQ(v->GetAssignTarget(), v);
  EXPECT_FALSE(v->IsConstant());
}

TEST_F(Graph, AVariableLivesWhileAnythingReferencesIt) {
  CWidget* a = Make(kKindSlider);
  CWidget* b = Make(kKindSlider);
  a->SetAlias("Level");
  b->SetAlias("level");
  ASSERT_NE(panel->FindAlias("LEVEL"), nullptr);
  a->SetAlias("");
  ASSERT_NE(panel->FindAlias("Level"), nullptr);
  EXPECT_STREQ(panel->FindAlias("Level")->GetName(), "Level");
  b->SetAlias("");
  EXPECT_EQ(panel->FindAlias("Level"), nullptr);
  // A reference count answers as it goes.
  CVariable* t = Alias("Temp");
  EXPECT_EQ(t->AddRef(), 1);
  EXPECT_EQ(t->AddRef(), 2);
  EXPECT_EQ(t->Release(), 1);
  EXPECT_EQ(t->Release(), 0);
  EXPECT_EQ(panel->FindAlias("Temp"), nullptr);
}

TEST_F(Graph, ATrackBindingVariableRechecksTheWidgetsTrack) {
  CWidget* w = Make(kKindSlider);
  w->SetTrack("TrackNo");
  CVariable* n = panel->FindAlias("TrackNo");
  ASSERT_NE(n, nullptr);
  n->SetValue(1, TRUE, nullptr, 0);
  EXPECT_TRUE(w->GetCtl()->m_bEnabled);
  // The song has tracks 1 to 3 (indexes 0 to 2).
  n->SetValue(5, TRUE, nullptr, 0);
  EXPECT_FALSE(w->GetCtl()->m_bEnabled);
  n->SetValue(3, TRUE, nullptr, 0);
  EXPECT_TRUE(w->GetCtl()->m_bEnabled);
  EXPECT_EQ(w->GetTrackIndex(), 2);
}
}  // namespace
