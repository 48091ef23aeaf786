// A widget's value, its bindings to aliases, expressions, tracks and ports,
// its groups and radio groups, and the graph the values run through.
#include <gtest/gtest.h>

#include "CExpression.h"
#include "CVariable.h"
#include "WidgetTestSupport.h"

namespace {
using Model = WidgetTest;
}

TEST_F(Model, TheCurrentValueSendsNothingUnlessForcedAndAChangeSendsOnce) {
  CWidget* w = Make(kKindSlider);
  w->GetPrimaryAction().SetAction(CAction::kController, "1", "20", "", 0, 0);
  // SetValue returns 1 when it acts and 0 when the value is already current. The last argument
  // forces it: 5 again with 0 returns 0 and sends nothing, 5 again with 1 returns 1 and sends a
  // second time.
  EXPECT_EQ(w->SetValue(5, TRUE, nullptr, 0), 1);
  EXPECT_EQ(SentBy(w->GetPrimaryAction()), 1);
  EXPECT_EQ(w->SetValue(5, TRUE, nullptr, 0), 0);
  EXPECT_EQ(SentBy(w->GetPrimaryAction()), 1);
  EXPECT_EQ(w->SetValue(5, TRUE, nullptr, 1), 1);
  EXPECT_EQ(SentBy(w->GetPrimaryAction()), 2);
  EXPECT_EQ(SentLog().back().value, 5);
  // Nothing stays behind for a later pass.
  EXPECT_TRUE(CDependent::UpdateQueue().empty());
  // The depth counter is static and so shared by all widgets. A count left above 0 would carry
  // over into later updates.
  EXPECT_EQ(CWidget::s_nUpdateDepth, 0);
}

TEST_F(Model, AValueIsClampedToTheRangeInEitherOrderOfItsLimits) {
  // Limits may be stored high to low. For 100..0 an input of 300 stops at 100 and -5 at 0; for
  // -20..-40 an input of 0 stops at -20.
  struct Case {
    int min, max, in, stored;
  } cases[] = {{100, 0, -5, 0}, {100, 0, 50, 50}, {100, 0, 300, 100}, {0, 100, 101, 100}, {-20, -40, 0, -20},
               {-20, -40, -50, -40}};
  for (const Case& c : cases) {
    CWidget* w = Make(kKindKnob, c.min, c.max);
    w->SetValue(7);  // away from every case's answer
    w->SetValue(c.in);
    EXPECT_EQ(w->GetValue(), c.stored) << c.min << ".." << c.max << " <- " << c.in;
    // The minimum is the smaller limit, whichever was given first: 0 for 100..0.
    EXPECT_EQ(w->GetMinValue(), std::min(c.min, c.max));
    delete w;
  }
}

TEST_F(Model, AtTheMinimumTheReturnActionSendsAndOneAboveThePrimary) {
  CWidget* w = Make(kKindButton, 10, 20);
  w->GetPrimaryAction().SetAction(CAction::kController, "1", "64", "", 0, 0);
  w->GetReturnAction().SetAction(CAction::kController, "1", "65", "", 0, 0);
  // The range starts at 10, so 15 goes out through the primary action, 10 through the return
  // action, and 11 through the primary again.
  w->SetValue(15, TRUE, nullptr, 0);
  w->SetValue(10, TRUE, nullptr, 0);
  w->SetValue(11, TRUE, nullptr, 0);
  ASSERT_EQ(SentLog().size(), 3u);
  EXPECT_EQ(SentLog()[0].action, &w->GetPrimaryAction());
  EXPECT_EQ(SentLog()[1].action, &w->GetReturnAction());
  EXPECT_EQ(SentLog()[1].value, 10);
  EXPECT_EQ(SentLog()[2].action, &w->GetPrimaryAction());
  // Without a return action the primary serves the minimum too.
  w->GetReturnAction().SetAction(CAction::kNone, nullptr, nullptr, nullptr, 0, 0);
  w->SetValue(10, TRUE, nullptr, 0);
  EXPECT_EQ(SentLog().back().action, &w->GetPrimaryAction());
}

TEST_F(Model, ANotLiveWidgetSendsNothing) {
  CWidget* w = Make(kKindSlider);
  w->GetPrimaryAction().SetAction(CAction::kController, "1", "20", "", 0, 0);
  w->SetTrack("7");  // the song has no track 7
  EXPECT_FALSE(w->GetCtl()->m_bEnabled);
  w->SetValue(9, TRUE, nullptr, 0);
  // Being disabled holds back the message, not the value: 9 is stored although nothing is sent.
  EXPECT_EQ(w->GetValue(), 9);
  EXPECT_TRUE(SentLog().empty());
}

TEST_F(Model, VolumeAndPanMovedAtTheStartSetTheTracksInitialValuesAndMarkTheSong) {
  // Controller 7 is volume and 10 is pan. The track takes the value while the song stands at 0; at
  // 480, or with controller 11, it keeps -1 and the song stays unmarked. The number may be an
  // expression: "3 + 4" counts as 7.
  struct Case {
    const char* controller;
    long now;
    int volume, pan, modified;
  } cases[] = {{"7", 0, 100, -1, 1}, {"10", 0, -1, 100, 1}, {"7", 480, -1, -1, 0}, {"11", 0, -1, -1, 0},
               {"3 + 4", 0, 100, -1, 1}};
  for (const Case& c : cases) {
    CTrack* t = song.seq->GetTrack(0);
    // All cases share one track, so the last case's result is wiped. -1 then shows that a field
    // was not written.
    t->m_nVolume = t->m_nPan = -1;
    song.seq->SetNow(c.now);
    CWidget* w = Make(kKindSlider);
    w->GetPrimaryAction().SetAction(CAction::kController, "1", c.controller, "", 0, 0);
    // Cleared after the widget is set up, so the count covers the SetValue below and nothing
    // before it.
    host.modified = 0;
    w->SetValue(100, TRUE, nullptr, 0);
    EXPECT_EQ(t->m_nVolume, c.volume) << c.controller << " at " << c.now;
    EXPECT_EQ(t->m_nPan, c.pan) << c.controller << " at " << c.now;
    EXPECT_EQ(host.modified, c.modified) << c.controller << " at " << c.now;
    delete w;
  }
}

TEST_F(Model, TrackTextsGiveNumbersAndIndexesWithinTheSongsTracks) {
  // Numbers are held to 1..256 and the index is one less: "300" gives 256 and 255, while "0" and
  // "-4" both give 1 and 0. An empty text and "*" name no single track and give -1 twice.
  struct Case {
    const char* text;
    int number, index;
  } cases[] = {{"300", 256, 255}, {"0", 1, 0}, {"3", 3, 2}, {"-4", 1, 0}, {"1 + 1", 2, 1}, {"", -1, -1},
               {"*", -1, -1}};
  CWidget* w = Make(kKindKnob);
  for (const Case& c : cases) {
    w->SetTrack(c.text);
    EXPECT_EQ(w->GetTrackNumber(), c.number) << c.text;
    EXPECT_EQ(w->GetTrackIndex(), c.index) << c.text;
  }
  // Port-bound: the port binding's value, no track.
  w->SetPort("5");
  EXPECT_EQ(w->GetTrackNumber(), -1);
  EXPECT_EQ(w->GetPort(), 5);
  // Having no track number doesn't disable the widget when a port is bound in its place.
  EXPECT_TRUE(w->GetCtl()->m_bEnabled);
  // Track and port replace each other: setting a track drops port 5, and the port is read from the
  // track again.
  w->SetTrack("3");
  EXPECT_EQ(w->GetPort(), 1);  // the port of track 3 (index 2)
  w->SetTrack("2");
  EXPECT_EQ(w->GetPort(), 0);
}

TEST_F(Model, ANumberTrackOrPortGetsItsNodeWhenAskedLinkedAsAnInput) {
  CWidget* w = Make(kKindKnob);
  // Links are counted from 1, not 0. A type of 0 is returned for a node that is not linked, which
  // the check after SetTrack("Lane") relies on.
  auto linkType = [&](CDependent* d) {
    for (int h = 1; h <= w->GetLinkCount(); ++h) {
      CDependent::EDependencyType t{};
      if (w->GetLink(h, &t) == d) return t;
    }
    return CDependent::EDependencyType(0);
  };
  w->SetTrack("3");
  EXPECT_EQ(w->GetTrackIndex(), 2);
  CDependent* track = w->GetTrackBinding();
  ASSERT_NE(track, nullptr);
  EXPECT_TRUE(track->IsConstant());
  EXPECT_EQ(track->GetValue(), 3);
  // Asking again returns the same node, so repeated calls don't pile up inputs.
  EXPECT_EQ(w->GetTrackBinding(), track);
  EXPECT_EQ(linkType(track), CDependent::kInput);
  EXPECT_EQ(w->GetPortBinding(), nullptr);
  // Another text lets the node go; a name is its alias.
  w->SetTrack("Lane");
  // The old node may be gone by now, so its pointer is compared as an address and not followed.
  EXPECT_EQ(linkType(track), CDependent::EDependencyType(0));
  // Alias lookup ignores case: "lane" finds the alias made as "Lane".
  EXPECT_EQ(w->GetTrackBinding(), panel->FindAlias("lane"));
  w->SetPort("7");
  EXPECT_EQ(w->GetTrackBinding(), nullptr);
  ASSERT_NE(w->GetPortBinding(), nullptr);
  EXPECT_EQ(w->GetPortBinding()->GetValue(), 7);
  EXPECT_EQ(w->GetPort(), 7);
  w->SetPort("8");
  EXPECT_EQ(w->GetPort(), 8);
  EXPECT_EQ(w->GetPortBinding()->GetValue(), 8);
  delete w;
}

TEST_F(Model, AnAliasNameBindsBothWaysAFormulaComputesAndAnExpressionOnlyFeeds) {
  CVariable* level = panel->GetAlias("Level");
  level->AddRef();  // the test's own hold
  CWidget* plain = Make(kKindSlider);
  CWidget* formula = Make(kKindSlider);
  CWidget* feed = Make(kKindSlider);
  // The text's form decides the binding. A bare name binds the alias itself, "name = expression"
  // makes a formula that computes into its alias, and an expression alone feeds the widget without
  // having an alias to write to.
  plain->SetAlias("Vol");
  formula->SetAlias("Vol2 = Level * 2");
  feed->SetAlias("Level * 2");
  CVariable* vol = panel->FindAlias("VOL");
  ASSERT_NE(vol, nullptr);
  EXPECT_EQ(plain->GetAliasBinding(), vol);
  EXPECT_EQ(formula->GetAliasBinding()->GetKind(), CDependent::kFormula);
  EXPECT_EQ(formula->GetAliasVariable(), panel->FindAlias("Vol2"));
  EXPECT_EQ(feed->GetAliasBinding()->GetKind(), CDependent::kExpression);

  // 20 * 2 reaches both computed widgets, and Vol2 as well, since the formula's result is stored
  // in its alias.
  level->SetValue(20, TRUE, nullptr, 0);
  EXPECT_EQ(formula->GetValue(), 40);
  EXPECT_EQ(feed->GetValue(), 40);
  EXPECT_EQ(panel->FindAlias("Vol2")->GetValue(), 40);

  vol->SetValue(33, TRUE, nullptr, 0);
  EXPECT_EQ(plain->GetValue(), 33);
  plain->SetValue(44, TRUE, nullptr, 0);
  EXPECT_EQ(vol->GetValue(), 44);
  // Moving a formula's widget writes the formula's alias, not its inputs.
  formula->SetValue(50, TRUE, nullptr, 0);
  EXPECT_EQ(panel->FindAlias("Vol2")->GetValue(), 50);
  EXPECT_EQ(level->GetValue(), 20);
  // The expression has no target alias, so moving this widget changes nothing upstream and Level
  // stays at 20.
  feed->SetValue(60, TRUE, nullptr, 0);
  EXPECT_EQ(level->GetValue(), 20);
  level->Release();
}

TEST_F(Model, TwoWidgetsOfOneAliasMoveTogetherWithoutEcho) {
  CWidget* a = Make(kKindSlider);
  CWidget* b = Make(kKindSlider);
  a->SetAlias("Level");
  b->SetAlias("level");
  a->GetPrimaryAction().SetAction(CAction::kController, "1", "1", "", 0, 0);
  b->GetPrimaryAction().SetAction(CAction::kController, "1", "2", "", 0, 0);
  // The value runs from a through the alias to b, and each sends its own action once. A second
  // send by a would mean that b's change had come back to it.
  a->SetValue(70, TRUE, nullptr, 0);
  EXPECT_EQ(b->GetValue(), 70);
  EXPECT_EQ(SentBy(a->GetPrimaryAction()), 1);
  EXPECT_EQ(SentBy(b->GetPrimaryAction()), 1);
  // The alias keeps the spelling it was first made with, whatever case later texts use.
  EXPECT_STREQ(panel->FindAlias("LEVEL")->GetName(), "Level");
}

TEST_F(Model, AnAliasVariableLivesWhileAWidgetReferencesIt) {
  CWidget* a = Make(kKindSlider);
  CWidget* b = Make(kKindSlider);
  a->SetAlias("Shared");
  b->SetAlias("Shared");
  a->SetAlias(nullptr);
  ASSERT_NE(panel->FindAlias("Shared"), nullptr);
  // A null text and an empty one both unbind. This releases the last reference, and the alias goes
  // with it.
  b->SetAlias("");
  EXPECT_EQ(panel->FindAlias("Shared"), nullptr);
  // A text that does not compile leaves no binding and no alias behind.
  a->SetAlias("Lost + ");
  EXPECT_EQ(a->GetAliasBinding(), nullptr);
  EXPECT_EQ(panel->FindAlias("Lost"), nullptr);
}

TEST_F(Model, ATrackNumberThatIsAnAliasRechecksTheTrackWhenTheAliasChanges) {
  CVariable* n = panel->GetAlias("TrackNo");
  n->AddRef();
  // Set before the widget is bound, so that the binding starts on a track the song has.
  n->SetValue(1, FALSE, nullptr, 0);
  CWidget* w = Make(kKindKnob);
  w->SetTrack("TrackNo");
  EXPECT_TRUE(w->GetCtl()->m_bEnabled);
  // Nothing calls SetTrack again: the changed alias alone makes the widget check its track. The
  // song has no track 5, so it is disabled, and 3 enables it again.
  n->SetValue(5, TRUE, nullptr, 0);
  EXPECT_FALSE(w->GetCtl()->m_bEnabled);
  n->SetValue(3, TRUE, nullptr, 0);
  EXPECT_TRUE(w->GetCtl()->m_bEnabled);
  delete w;
  n->Release();
}

TEST_F(Model, AChainIsBroughtUpToDateOnceASweepApartAndTheActionSendsOnce) {
  CVariable* in = panel->GetAlias("In");
  in->AddRef();
  CWidget* w = Make(kKindSlider);
  w->SetAlias("In + 1");
  w->GetPrimaryAction().SetAction(CAction::kController, "1", "5", "", 0, 0);
  in->SetValue(9, TRUE, nullptr, 0);
  EXPECT_EQ(w->GetValue(), 10);
  // One entry, and it carries 10: the action waits until the widget holds In + 1, so no earlier
  // value goes out.
  ASSERT_EQ(SentLog().size(), 1u);
  EXPECT_EQ(SentLog()[0].value, 10);
  // The same value again: nothing.
  EXPECT_EQ(in->SetValue(9, TRUE, nullptr, 0), 0);
  EXPECT_EQ(SentLog().size(), 1u);
  in->Release();
}

TEST_F(Model, RemovingAnInputTwiceFindsNothingTheSecondTime) {
  CVariable* v = panel->GetAlias("X");
  v->AddRef();
  CWidget* w = Make(kKindKnob);
  w->AddInput(v, CDependent::kInput);
  // One reference is the test's own and the other comes from the link.
  EXPECT_EQ(v->GetRefCount(), 2);
  w->RemoveInput(v);
  EXPECT_EQ(v->GetRefCount(), 1);
  // A link has two ends, and both must be gone. RemoveLink returns 0 when it finds nothing to
  // remove.
  EXPECT_EQ(w->RemoveLink(v), 0);
  EXPECT_EQ(v->RemoveLink(w), 0);
  v->Release();
}

TEST_F(Model, IdsStartAtOneAndAreNeverReused) {
  CWidget* a = Make(kKindKnob);
  CWidget* b = Make(kKindKnob);
  DWORD root = panel->GetRoot()->GetId();
  DWORD ia = a->GetId(), ib = b->GetId();
  EXPECT_EQ(root, 1u);
  EXPECT_EQ(ia, 2u);
  EXPECT_EQ(ib, 3u);
  delete a;
  // The root has 1 and the widgets 2 and 3. Deleting 2 doesn't free its number, so the next widget
  // gets 4.
  EXPECT_EQ(Make(kKindKnob)->GetId(), 4u);
  // An id of 0 asks for a fresh one, here 5, instead of being stored.
  b->SetId(0);
  EXPECT_EQ(b->GetId(), 5u);
}

// ---------------------------------------------------------------------------
// Groups

TEST_F(Model, GroupMembersMoveOverTheirOwnRanges) {
  CWidget* a = Make(kKindSlider, 0, 127);
  CWidget* b = Make(kKindSlider, 0, 63);
  a->AddToGroup(b, TRUE);
  // The count includes the widget itself, so a widget on its own counts 1.
  EXPECT_EQ(a->GetGroupCount(), 2);
  // Positions are scaled by 63/127 and cut down to whole numbers: 64 gives 31.7 and so 31, 2 gives
  // 0.99 and so 0, and 3 gives 1.49 and so 1.
  struct Case {
    int to, other;
  } cases[] = {{127, 63}, {64, 31}, {0, 0}, {1, 0}, {2, 0}, {3, 1}};
  for (const Case& c : cases) {
    a->SetValue(c.to, TRUE, nullptr, 0);
    a->MoveGroup(c.to, FALSE, TRUE);
    EXPECT_EQ(b->GetValue(), c.other) << c.to;
  }
}

TEST_F(Model, AMemberJoiningAtADifferentPlaceKeepsItsPlaceOfTheTravel) {
  CWidget* a = Make(kKindSlider, 0, 100);
  CWidget* b = Make(kKindSlider, 0, 100);
  CWidget* c = Make(kKindSlider, 0, 100);
  a->AddToGroup(b, TRUE);
  // The values must be in place before c joins, because the fit is worked out from where the
  // members stand at that moment.
  a->SetValue(50);
  b->SetValue(50);
  c->SetValue(25);
  a->AddToGroup(c, TRUE);
  // c stands where a stands on the travel: a at 50 of 0..100, c at 25 of 0..50.
  EXPECT_EQ(c->m_nGroupLo, 0);
  EXPECT_EQ(c->m_nGroupHi, 50);
  // The top of a's travel takes c to the top of its fitted span, 50, and not to its own maximum of
  // 100.
  a->MoveGroup(100, FALSE, TRUE);
  EXPECT_EQ(c->GetValue(), 50);
}

TEST_F(Model, RemovingTheMemberThatPinnedTheGroupRefitsTheOthers) {
  CWidget* a = Make(kKindSlider, 0, 127);
  CWidget* b = Make(kKindSlider, 0, 127);
  CWidget* c = Make(kKindSlider, 0, 127);
  a->SetValue(64);
  b->SetValue(100);
  c->SetValue(64);
  a->AddToGroup(c, TRUE);
  // b stands further up than a and c: it reaches the top of its range first
  // and pins the group's high end there; the others' travel is cut short.
  a->AddToGroup(b, TRUE);
  EXPECT_EQ(c->m_nGroupHi, 81);
  EXPECT_EQ(b->m_nGroupLo, 0);
  EXPECT_EQ(b->m_nGroupHi, 127);
  EXPECT_EQ(a->m_nGroupLo, 0);
  EXPECT_EQ(a->m_nGroupHi, 81);  // 127 * 64 / 100
  a->MoveGroup(81, FALSE, TRUE);
  EXPECT_EQ(b->GetValue(), 127);
  // The refit on removal starts from the current values. With a and c level again at 64, nothing
  // but b shortens their travel.
  a->SetValue(64);
  b->SetValue(100);
  c->SetValue(64);
  EXPECT_TRUE(a->RemoveFromGroup(b, TRUE));
  EXPECT_EQ(b->GetGroupCount(), 1);
  EXPECT_EQ(a->GetGroupCount(), 2);
  // Without b, a and c get their whole travel back.
  EXPECT_EQ(a->m_nGroupHi, 127);
  EXPECT_EQ(c->m_nGroupHi, 127);
  // b has already left the ring, so a second removal reports FALSE.
  EXPECT_FALSE(a->RemoveFromGroup(b, TRUE));
}

TEST_F(Model, ReversedGroupRangesAreNormalisedOnJoining) {
  CWidget* a = Make(kKindSlider, 0, 127);
  CWidget* b = Make(kKindSlider, 0, 127);
  CWidget* c = Make(kKindSlider, 0, 127);
  b->JoinGroup(a, FALSE);
  // The ranges are turned round by hand, low above high. As both members run backwards when c
  // joins, all are swapped: 127..0 becomes 0..127 and 100..20 becomes 20..100.
  a->m_nGroupLo = 127, a->m_nGroupHi = 0;
  b->m_nGroupLo = 100, b->m_nGroupHi = 20;
  a->AddToGroup(c, FALSE);
  EXPECT_EQ(a->m_nGroupLo, 0);
  EXPECT_EQ(a->m_nGroupHi, 127);
  EXPECT_EQ(b->m_nGroupLo, 20);
  EXPECT_EQ(b->m_nGroupHi, 100);
  // One member running with its control keeps the others as they are.
  b->m_nGroupLo = 100, b->m_nGroupHi = 20;
  // a now runs 0..127, so the group is not wholly reversed and b keeps its 100..20.
  a->NormalizeGroupDirection();
  EXPECT_EQ(b->m_nGroupLo, 100);
}

TEST_F(Model, ARadioGroupReturnsTheOthersToTheirRestValuesEachRepaintedOnce) {
  CountingWindow window;
  panel->SetWindowLink(&window);
  CWidget* b[3];
  for (int i = 0; i < 3; ++i) {
    // The buttons stand 30 apart so that the repaint requests, which the window counts by
    // rectangle, can be told from one another.
    b[i] = Make(kKindButton, 0, 127, nullptr, 30 * i, 0);
    b[i]->SetValue(0);
  }
  b[0]->AddToRadioGroup(b[1]);
  b[0]->AddToRadioGroup(b[2]);
  b[0]->m_nRadioRestValue = 0;
  EXPECT_EQ(b[0]->GetRadioCount(), 3);
  b[1]->SetValue(127, TRUE, nullptr, 0);
  // Pressing b[2] sends b[1] back to 0, so when b[0] is pressed below just one other button has
  // anything to change.
  b[2]->SetValue(127, TRUE, nullptr, 0);
  EXPECT_EQ(b[1]->GetValue(), 0);
  window.repaints.clear();
  b[0]->SetValue(127, TRUE, nullptr, 0);
  EXPECT_EQ(b[1]->GetValue(), 0);
  EXPECT_EQ(b[2]->GetValue(), 0);
  EXPECT_EQ(window.RepaintsOf(b[0]), 1);
  EXPECT_EQ(window.RepaintsOf(b[2]), 1);
  EXPECT_EQ(window.RepaintsOf(b[1]), 0);  // at its rest value already
  // The window is a local of this test while the panel belongs to the fixture, so the link is cut
  // before the window goes.
  panel->SetWindowLink(nullptr);
}

TEST_F(Model, ACloneJoinsItsSourcesGroupsRightAfterIt) {
  CWidget* a = Make(kKindSlider);
  CWidget* b = Make(kKindSlider);
  CWidget* r = Make(kKindButton);
  a->AddToGroup(b, TRUE);
  a->AddToRadioGroup(r);
  a->SetAlias("Fader");
  a->SetValue(33);
  CWidget* c = a->Clone(nullptr);
  // The groups are rings of next pointers. The clone goes in directly behind its source, which
  // turns a, b into a, c, b.
  EXPECT_EQ(a->m_pGroupNext, c);
  EXPECT_EQ(c->m_pGroupNext, b);
  EXPECT_EQ(a->m_pRadioNext, c);
  EXPECT_EQ(c->m_pRadioNext, r);
  EXPECT_EQ(c->GetParent(), a->GetParent());
  EXPECT_EQ(c->GetValue(), 33);
  // The clone shares the alias binding but has a control of its own, so the two follow one value
  // and can still look different.
  EXPECT_EQ(c->GetAliasBinding(), a->GetAliasBinding());
  EXPECT_NE(c->GetCtl(), a->GetCtl());
  // A widget alone makes a clone alone.
  CWidget* lone = Make(kKindKnob)->Clone(nullptr);
  EXPECT_EQ(lone->GetGroupCount(), 1);
  EXPECT_EQ(lone->GetRadioCount(), 1);
  // Deleting a member closes its rings behind it.
  delete c;
  EXPECT_EQ(a->m_pGroupNext, b);
  EXPECT_EQ(a->m_pRadioNext, r);
}

TEST_F(Model, AValueChangeAsksForOneRepaintAndNeverPaints) {
  CountingWindow window;
  panel->SetWindowLink(&window);
  CWidget* w = Make(kKindMeter, 0, 127, nullptr, 40, 40);
  window.repaints.clear();
  // Each step differs from the one before, so 50 changes make 50 requests. Merging them into one
  // paint is left to the window.
  for (int v = 1; v <= 50; ++v) w->SetValue(v, TRUE, nullptr, 0);
  EXPECT_EQ(window.RepaintsOf(w), 50);
  // An unchanged value asks nothing.
  w->SetValue(50, TRUE, nullptr, 0);
  EXPECT_EQ(window.RepaintsOf(w), 50);
  panel->SetWindowLink(nullptr);
}

TEST_F(Model, AnAliasHeldOnlyByAnExpressionGoesWithIt) {
  CExpression* e = nullptr;
  ASSERT_TRUE(CExpression::Parse(panel.get(), "Solo + 1", &e));
  CVariable* v = panel->FindAlias("Solo");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->GetRefCount(), 2);  // the code's reference and the link's
  // The caller owns the parsed expression. Deleting it drops both references, and the alias ends
  // with the last.
  delete e;
  EXPECT_EQ(panel->FindAlias("Solo"), nullptr);
  // A checked text leaves nothing behind either.
  EXPECT_TRUE(CExpression::Parse(panel.get(), "Ghost * 2", nullptr));
  EXPECT_EQ(panel->FindAlias("Ghost"), nullptr);
}

TEST_F(Model, RebuildingThePanelKeepsTheAliasTheRootIsBoundThrough) {
  panel->GetRoot()->SetTrack("Lane");
  CVariable* lane = panel->FindAlias("Lane");
  ASSERT_NE(lane, nullptr);
  // GetAlias makes the alias if it is missing, and nothing takes a reference to this one, so the
  // rebuild clears it away. Lane survives because the root's track binding holds it.
  panel->GetAlias("Unused");
  ASSERT_TRUE(panel->BuildDefaultPanel({0}));
  EXPECT_EQ(panel->FindAlias("Lane"), lane);
  EXPECT_EQ(panel->GetRoot()->GetTrackBinding(), lane);
  EXPECT_EQ(panel->FindAlias("Unused"), nullptr);
  // The binding still works after the rebuild: track number 2 arrives at the root as index 1.
  lane->SetValue(2, TRUE, nullptr, 0);
  EXPECT_EQ(panel->GetRoot()->GetTrackIndex(), 1);
}

TEST_F(Model, GroupArithmeticOnHostileValuesWrapsAndNeverDividesByZero) {
  // MapValue takes v from a..b to c..d as c + (v - a) * (d - c) / (b - a). An empty source range
  // returns c, here 7. With the divisor of -1, 0x7FFFFFFF * 2 wraps to -2, which gives 2. 100000 *
  // 100000 wraps to 1410065408.
  struct Case {
    int v, a, b, c, d, want;
  } cases[] = {{64, 0, 127, 0, 63, 31},
               {5, 3, 3, 7, 9, 7},                      // an empty source range
               {5, 0, 10, 4, 4, 4},                     // an empty target range
               {0x7FFFFFFF, 0, -1, 0, 2, 2},            // a divisor of -1
               {100000, 0, 1, 0, 100000, 1410065408}};  // the product wraps
  for (const Case& c : cases) EXPECT_EQ(MapValue(c.v, c.a, c.b, c.c, c.d), c.want) << c.v;
  // The distance between these limits doesn't fit in an int, and b's group range below is empty.
  // The exact result is left open: b merely has to stay within -5..5.
  CWidget* a = Make(kKindSlider, 0x7FFFFFF0, -0x7FFFFFF0);
  CWidget* b = Make(kKindSlider, -5, 5);
  a->SetValue(0x7FFFFFF0);
  a->m_nGroupLo = 0x7FFFFFF0;
  a->m_nGroupHi = -0x7FFFFFF0;
  b->m_nGroupLo = b->m_nGroupHi = 3;
  a->AddToGroup(b, TRUE);
  a->FitGroupLows();
  a->FitGroupHighs();
  a->MoveGroup(-0x7FFFFFF0, FALSE, TRUE);
  EXPECT_GE(b->GetValue(), -5);
  EXPECT_LE(b->GetValue(), 5);
}

TEST_F(Model, GroupingTheSelectionFitsEveryMemberAtItsPlaceOfTheTravel) {
  CWidget* a = Make(kKindSlider, 0, 100, nullptr, 0, 0);
  CWidget* b = Make(kKindSlider, 0, 100, nullptr, 30, 0);
  CWidget* c = Make(kKindSlider, 0, 100, nullptr, 60, 0);
  a->SetValue(50);
  b->SetValue(50);
  c->SetValue(25);
  // The order of selection matters: a is selected first and becomes the member the others are
  // fitted to.
  for (CWidget* w : {a, b, c}) panel->ToggleSelect(w);
  panel->GroupSelection(FALSE);
  EXPECT_EQ(a->GetGroupCount(), 3);
  // The second joins the first alone and spans its range; the third stands
  // where the first stands: half way.
  EXPECT_EQ(b->m_nGroupHi, 100);
  EXPECT_EQ(c->m_nGroupHi, 50);
  a->SetValue(100, TRUE, nullptr, 0);
  a->MoveGroup(100, FALSE, TRUE);
  EXPECT_EQ(b->GetValue(), 100);
  EXPECT_EQ(c->GetValue(), 50);
  // Grouped again, the ring is made afresh around the first.
  panel->GroupSelection(FALSE);
  // Still 3: the members leave their old ring before they join again, so none is counted twice.
  EXPECT_EQ(a->GetGroupCount(), 3);
}
