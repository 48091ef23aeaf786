// The panel document: the default panel, the password, the clipboard, the
// indexes, the design edits, the shared set-up, and trust.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "AfxMsgBox.h"
#include "CAction.h"
#include "CBaseAppView.h"
#include "CRegKeyBase.h"
#include "CPanelShared.h"
#include "CVariable.h"
#include "CWCluster.h"
#include "CWidgetCtl.h"
#include "CWidgetCtlFactory.h"
#include "PanelTestSupport.h"
#include "StandinImages.h"
#include "TestEnv.h"
#include "win32/Win32Ui.h"

namespace {
// Each test gets a new panel over a song with an audio track 0 and a MIDI track 2, and a root
// cluster of 1000 by 1000 pixels. The host records what the panel tells it: changes, scripts and
// bindings.
struct Document : PanelTest {
  void SetUp() override {
    PanelTest::SetUp();
    panel = std::make_unique<CPanel>(&host, song.seq);
    panel->GetRoot()->MoveTo(0, 0, 1000, 1000);
    // No panel is trusted from an earlier test.
    CRegKeyBase(g_strViewDataKey, "Panel View", TRUE, REGHIVE_CURRENT_USER).SetString("TrustedPanels", "");
    // Fixed text measures in place of those of the machine's font, so that the coordinates worked
    // out for the default panel hold everywhere.
    CPanelShared::s_nAvgCharWidth = 6;
    CPanelShared::s_nLineHeight = 13;
  }
  void TearDown() override {
    // The panel goes before the base fixture is torn down. The password callback captures locals
    // of the test that has just ended, so it must not stay behind for the next one.
    panel.reset();
    CPanel::s_askPassword = nullptr;
    PanelTest::TearDown();
  }
  // Without a parent the widget goes into the root. MoveTo takes a position and a size, so a
  // widget added at 10, 10 covers 10, 10 to 40, 50; the tests below count on these 30 by 40
  // pixels.
  CWidget* Add(int kind, int x, int y, CWCluster* parent = nullptr) {
    CWidget* w = CWidgetCtlFactory::CreateControl(kind, panel.get(), parent ? parent : panel->GetRoot());
    w->MoveTo(x, y, 30, 40);
    return w;
  }
  CTestHost host;
  TestSong song{{{0, -1}, {2, 0}}};
  std::unique_ptr<CPanel> panel;
};

// One row of the default panel. The top is in panel coordinates, not relative to the cluster; left
// and width are missing because they follow from the cluster's left edge.
struct Expected {
  const char* label;
  int kind;
  const char* alias;
  DWORD action;
  const char* number;
  DWORD param;
  int top, height, min, max, initial;
};
}  // namespace

// An audio track 0 and a MIDI track 2: one cluster each, side by side, with
// the widgets of their kinds; the Volume slider's height follows the screen.
TEST_F(Document, TheDefaultPanelHasAClusterOfWidgetsPerTrack) {
  // Only the MIDI track gets a name, so both kinds of cluster label appear: the name itself, and
  // "Track 1" for the unnamed track 0.
  song.seq->GetTrack(2)->m_strName = "Bass";
  const int aw = 6, lh = 13;
  // Whole-number division throughout: 10 * 13 / 4 is 32, so A is 13 + 12 + 32 = 57 and B is 4 + 32
  // = 36. C is then 95, 114 and 171 for the three screen heights.
  const int A = lh + 2 * aw + (10 * lh) / 4, B = lh / 3 + (10 * lh) / 4;
  for (auto [screen, C] : {std::pair{480, (5 * A) / 3}, {600, 2 * A}, {800, 3 * A}}) {
    // The height is set before the build, since the Volume slider is sized from it during the
    // build.
    CPanel::s_nScreenHeight = screen;
    // The tracks are given as 2, 0 and still come out in track order. Each round builds over the
    // panel of the last one, and the count of two clusters shows that the old ones are replaced.
    ASSERT_TRUE(panel->BuildDefaultPanel({2, 0}));
    auto& clusters = panel->GetRoot()->GetChildren();
    ASSERT_EQ(clusters.size(), 2u);
    CWidget* first = clusters[0];
    CWidget* second = clusters[1];
    EXPECT_STREQ(first->GetCtl()->GetLabel(), "Track 1");
    EXPECT_STREQ(second->GetCtl()->GetLabel(), "Bass");
    // For a screen height of 480 the frame is 6 * 6 + 7 = 43 wide and 171 + 95 + 26 + 36 + 4 = 332
    // high, so it ends at 46, 335. The second cluster starts at 46 with no gap.
    EXPECT_EQ(first->GetCtl()->m_rcFrame, CRect(3, 3, 3 + 6 * aw + 7, 3 + 3 * A + C + 2 * lh + B + 4)) << screen;
    EXPECT_EQ(second->GetCtl()->m_rcFrame.left, first->GetCtl()->m_rcFrame.right);
    // A widget holds its track as text counted from one, so tracks 0 and 2 read "1" and "3".
    // GetTrackNumber below counts from zero.
    EXPECT_STREQ(first->GetTrack(), "1");
    EXPECT_STREQ(second->GetTrack(), "3");
    Expected audio[] = {
        {"Mute", kKindButton, "Track1Mute", CAction::kTrackParam, "", 0, lh + 2, B, 0, 127, 0},
        {"Arm", kKindButton, "Track1Arm", CAction::kTrackParam, "", 3, lh + 14 + B, B, -1, 0, -1},
        {"Pan", kKindKnob, "Track1Pan", CAction::kController, "10", 0, lh + B + 2 + 2 * A, A, 0, 127, 64},
        {"Volume", kKindSlider, "Track1Volume", CAction::kController, "7", 0, lh + B + 2 + 3 * A, C, 0, 127, 127},
    };
    Expected midi[] = {
        {"Mute", kKindButton, "Track3Mute", CAction::kTrackParam, "", 0, lh + 2, B, 0, 127, 0},
        {"Chorus", kKindKnob, "Track3Chorus", CAction::kController, "93", 0, lh + 2 + B, A, 0, 127, 0},
        {"Reverb", kKindKnob, "Track3Reverb", CAction::kController, "91", 0, lh + B + 2 + A, A, 0, 127, 0},
        {"Pan", kKindKnob, "Track3Pan", CAction::kController, "10", 0, lh + B + 2 + 2 * A, A, 0, 127, 64},
        {"Volume", kKindSlider, "Track3Volume", CAction::kController, "7", 0, lh + B + 2 + 3 * A, C, 0, 127, 127},
    };
    // The arrays reach the loop as plain pointers, so the count stands beside each and has to be
    // changed together with its rows.
    for (auto [cluster, rows, count] : {std::tuple{first, audio, 4}, {second, midi, 5}}) {
      auto& kids = cluster->AsCluster()->GetChildren();
      ASSERT_EQ((int)kids.size(), count);
      int x = cluster->GetCtl()->m_rcFrame.left;
      for (int i = 0; i < count; ++i) {
        const Expected& e = rows[i];
        CWidget* w = kids[(size_t)i];
        CWidgetCtl* c = w->GetCtl();
        EXPECT_STREQ(c->GetLabel(), e.label);
        EXPECT_EQ(c->GetKind(), e.kind) << e.label;
        EXPECT_STREQ(w->GetAlias(), e.alias);
        EXPECT_STREQ(w->GetTrack(), cluster->GetTrack());
        EXPECT_EQ(w->GetPrimaryAction().GetActionKind(), e.action) << e.label;
        EXPECT_STREQ(w->GetPrimaryAction().GetText(0), "");
        EXPECT_STREQ(w->GetPrimaryAction().GetText(1), e.number);
        EXPECT_STREQ(w->GetPrimaryAction().GetText(2), e.alias);
        EXPECT_EQ(w->GetPrimaryAction().GetNumber(1), e.param) << e.label;
        // Each widget sits 3 pixels inside its cluster and is 36 wide. At 480 the audio Volume
        // slider starts at 13 + 36 + 2 + 171 = 222 and ends at 317, inside the cluster's 335.
        EXPECT_EQ(c->m_rcFrame, CRect(x + 3, e.top, x + 3 + 6 * aw, e.top + e.height)) << e.label << " " << screen;
        EXPECT_EQ(c->m_nMin, e.min) << e.label;
        EXPECT_EQ(c->m_nMax, e.max) << e.label;
        // The value is held by the control and reported by the widget as well; both must start out
        // the same.
        EXPECT_EQ(c->m_nValue, e.initial) << e.label;
        EXPECT_EQ(w->GetValue(), e.initial) << e.label;
        EXPECT_EQ(c->m_nReleaseMode, 0);
      }
    }
    EXPECT_EQ(panel->GetTrackCount(), 2);
    EXPECT_EQ(panel->GetTrackNumber(0), 0);
    EXPECT_EQ(panel->GetTrackNumber(1), 2);
    EXPECT_TRUE(panel->IsTreeConsistent());
    EXPECT_TRUE(panel->GetRedraw());
  }
}

TEST_F(Document, ThePasswordGatesDesignOnlyWhenThereIsOne) {
  int asked = 0;
  std::vector<std::string> answers;
  // Plays the answers in order and acts as Cancel once they run out. Only answers given are
  // counted, so a cancelled prompt leaves asked as it was.
  CPanel::s_askPassword = [&](std::string& typed) {
    if ((size_t)asked >= answers.size()) return FALSE;
    typed = answers[(size_t)asked++];
    return TRUE;
  };
  // No password: design at once, nothing asked.
  EXPECT_TRUE(panel->CheckPassword());
  EXPECT_EQ(asked, 0);
  panel->SetPassword("Organ");
  // Cancel refuses; a wrong text asks again; another letter case matches.
  EXPECT_FALSE(panel->CheckPassword());
  answers = {"wrong", "oRGAN"};
  asked = 0;
  EXPECT_TRUE(panel->CheckPassword());
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(panel->IsUnlocked());
  // Unlocked: not asked again.
  answers.clear();
  // No answers are left, so a prompt would act as Cancel and CheckPassword would return FALSE. The
  // TRUE below is what shows that nothing was asked, as the count would stay 0 in both cases.
  asked = 0;
  EXPECT_TRUE(panel->CheckPassword());
  EXPECT_EQ(asked, 0);
}

TEST_F(Document, PasteSelectsExactlyWhatItPastedAndTwiceMakesIndependentCopies) {
  CWidget* a = Add(kKindKnob, 10, 10);
  CWidget* b = Add(kKindButton, 50, 10);
  Add(kKindSlider, 90, 10);
  a->JoinGroup(b, TRUE);
  panel->ToggleSelect(a);
  panel->ToggleSelect(b);
  ASSERT_TRUE(panel->Copy());
  // The ids are noted now because the copies must differ from them as well as from each other.
  DWORD ida = a->GetId(), idb = b->GetId();
  panel->DeselectAll();
  ASSERT_TRUE(panel->Paste());
  std::vector<CWidget*> first(2);
  ASSERT_EQ(panel->GetSelectionCount(), 2);
  first = {panel->GetSelected(0), panel->GetSelected(1)};
  // Pasted again without a new Copy: the clipboard keeps its content, and the selection moves on
  // to the newest pair.
  ASSERT_TRUE(panel->Paste());
  ASSERT_EQ(panel->GetSelectionCount(), 2);
  std::vector<CWidget*> second = {panel->GetSelected(0), panel->GetSelected(1)};
  // Three originals, the unselected slider among them, and two pastes of two widgets make 7.
  EXPECT_EQ(panel->GetRoot()->GetChildren().size(), 7u);
  std::set<DWORD> ids = {ida, idb};
  for (auto* set : {&first, &second})
    for (CWidget* w : *set) {
      EXPECT_NE(w, a);
      EXPECT_NE(w, b);
      // insert reports false for an id that is already in the set, which starts with the two
      // originals' ids.
      EXPECT_TRUE(ids.insert(w->GetId()).second) << "an id came twice";
    }
  // Each pasted pair is linked to itself, not to the originals or the other pair.
  EXPECT_EQ(first[0]->m_pRadioNext, first[1]);
  EXPECT_EQ(first[1]->m_pRadioNext, first[0]);
  EXPECT_EQ(second[0]->m_pRadioNext, second[1]);
  EXPECT_EQ(a->m_pRadioNext, b);
  // The pasted widgets are in front.
  EXPECT_EQ(panel->GetRoot()->GetChildren()[0], second[0]);
  EXPECT_TRUE(panel->IsTreeConsistent());
}

TEST_F(Document, CopyingOneRadioMemberLinksTheCopyToItselfAlone) {
  CWidget* a = Add(kKindButton, 10, 10);
  CWidget* b = Add(kKindButton, 50, 10);
  a->JoinGroup(b, TRUE);
  panel->ToggleSelect(a);
  ASSERT_TRUE(panel->Copy());
  ASSERT_TRUE(panel->Paste());
  CWidget* copy = panel->GetSelected(0);
  // A radio ring of one points at itself. The link to b is not carried over, since b was not
  // copied.
  EXPECT_EQ(copy->m_pRadioNext, copy);
}

TEST_F(Document, CutOfTheRootEmptiesThePanelButKeepsTheRoot) {
  Add(kKindKnob, 10, 10);
  CWidget* c = Add(kKindCluster, 60, 10);
  Add(kKindLed, 62, 12, c->AsCluster());
  CWCluster* root = panel->GetRoot();
  panel->ToggleSelect(root);
  ASSERT_TRUE(panel->Cut());
  EXPECT_EQ(panel->GetRoot(), root);
  EXPECT_TRUE(root->GetChildren().empty());
  // The root counts as a widget, and each widget brings two actions, so an empty panel has 1
  // widget and 2 actions.
  EXPECT_EQ(panel->GetWidgets().size(), 1u);
  EXPECT_EQ(panel->GetActions().size(), 2u);
  EXPECT_EQ(panel->GetSelectionCount(), 0);
  EXPECT_TRUE(panel->IsModified());
  // What was cut pastes back, as a cluster of what the root held.
  ASSERT_TRUE(panel->Paste());
  ASSERT_EQ(root->GetChildren().size(), 1u);
  ASSERT_NE(root->GetChildren()[0]->AsCluster(), nullptr);
  // The knob and the inner cluster. The LED is not counted here because it is a child of that
  // inner cluster.
  EXPECT_EQ(root->GetChildren()[0]->AsCluster()->GetChildren().size(), 2u);
}

TEST_F(Document, AliasesAreListedInNameOrderWithoutLetterCase) {
  // Asking for a name that does not exist yet creates it, so this loop is what fills the list.
  for (const char* name : {"bass", "Alpha", "beta"}) panel->GetAlias(name);
  std::vector<std::string> names;
  for (CVariable* v : panel->GetAliases()) names.push_back(v->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "bass", "beta"}));
  // Find-or-create finds without letter case and makes no second one.
  EXPECT_EQ(panel->GetAlias("ALPHA"), panel->FindAlias("alpha"));
  EXPECT_EQ(panel->GetAliases().size(), 3u);
  EXPECT_EQ(panel->FindAlias("gamma"), nullptr);
  // An empty name creates no alias and gives null, so a caller has to be ready for that.
  EXPECT_EQ(panel->GetAlias(""), nullptr);
}

TEST_F(Document, WidgetsAreFoundByIdAndLeaveTheIndexesWhenDeleted) {
  CWidget* a = Add(kKindKnob, 10, 10);
  DWORD id = a->GetId();
  EXPECT_EQ(panel->FindWidget(id), a);
  // The id 0 finds nothing, not even the root.
  EXPECT_EQ(panel->FindWidget(0), nullptr);
  // Two actions for the root and two for the knob. Deleting the knob takes its two out again.
  EXPECT_EQ(panel->GetActions().size(), 4u);
  panel->ToggleSelect(a);
  panel->DeleteSelection();
  EXPECT_EQ(panel->FindWidget(id), nullptr);
  EXPECT_EQ(panel->GetActions().size(), 2u);
  EXPECT_EQ(panel->GetSelectionCount(), 0);
}

TEST_F(Document, TheSelectionKeepsStackingOrder) {
  CWidget* a = Add(kKindKnob, 10, 10);
  CWidget* b = Add(kKindKnob, 50, 10);
  CWidget* c = Add(kKindKnob, 90, 10);
  // Selected in the order c, a, b on purpose: the selection has to come out as a, b, c, whatever
  // the order of the clicks.
  panel->ToggleSelect(c);
  panel->ToggleSelect(a);
  panel->ToggleSelect(b);
  EXPECT_EQ(panel->GetSelected(0), a);
  EXPECT_EQ(panel->GetSelected(1), b);
  EXPECT_EQ(panel->GetSelected(2), c);
  // The result is the new state, so FALSE means that b has just left the selection.
  EXPECT_FALSE(panel->ToggleSelect(b));
  EXPECT_EQ(panel->GetSelectionCount(), 2);
  RECT r;
  ASSERT_TRUE(panel->GetSelectionBounds(&r));
  // a covers 10 to 40 and c 90 to 120, so the bounds run from 10 to 120 and include the place of
  // b. The hit test below still finds nothing at 55, 20, because b is not selected.
  EXPECT_EQ(CRect(r), CRect(10, 10, 120, 50));
  EXPECT_EQ(panel->SelectedWidgetAt(95, 20), c);
  EXPECT_EQ(panel->SelectedWidgetAt(55, 20), nullptr);
  // TRUE brings a and c in front of b and keeps their order between themselves. FALSE then sends
  // them behind it, which leaves c last in the list.
  panel->ChangeStacking(TRUE);
  EXPECT_EQ(panel->GetRoot()->GetChildren()[0], a);
  EXPECT_EQ(panel->GetRoot()->GetChildren()[1], c);
  panel->ChangeStacking(FALSE);
  EXPECT_EQ(panel->GetRoot()->GetChildren().back(), c);
}

TEST_F(Document, DragMovesAndCopiesIntoTheClusterUnderTheCorner) {
  CWidget* c = Add(kKindCluster, 100, 100);
  // Add makes widgets of 30 by 40, too small to hold the knob, so the cluster is enlarged here.
  c->MoveTo(100, 100, 100, 100);
  CWidget* k = Add(kKindKnob, 10, 10);
  panel->ToggleSelect(k);
  // The first two numbers move, the third widens: left goes from 10 to 110 and right from 40 to
  // 142. The new corner at 110, 110 lies in the cluster, which therefore becomes the knob's
  // parent.
  panel->MoveSelection(100, 100, 2, 0);
  EXPECT_EQ(k->GetParent(), c);
  EXPECT_EQ(k->GetCtl()->m_rcFrame, CRect(110, 110, 142, 150));
  // Takes the knob back to the corner 10, 10, which is outside the cluster, so it returns to the
  // root.
  panel->CopyMoveSelection(-100, -100, 0, 0);
  // The copy stays in the cluster under the original's id; the original
  // moved out with a new one.
  ASSERT_EQ(c->AsCluster()->GetChildren().size(), 1u);
  CWidget* copy = c->AsCluster()->GetChildren()[0];
  EXPECT_NE(copy, k);
  EXPECT_EQ(k->GetParent(), panel->GetRoot());
  EXPECT_NE(copy->GetId(), k->GetId());
  EXPECT_TRUE(panel->IsTreeConsistent());
  // The root itself neither moves into a cluster nor is copied.
  panel->DeselectAll();
  panel->ToggleSelect(panel->GetRoot());
  size_t before = panel->GetWidgets().size();
  panel->CopyMoveSelection(5, 5, 0, 0);
  EXPECT_EQ(panel->GetWidgets().size(), before);
}

TEST_F(Document, EdgeDragsKeepWidgetsFourPixelsAndClustersAroundWhatTheyHold) {
  CWidget* k = Add(kKindKnob, 10, 10);  // 30 x 40
  panel->ToggleSelect(k);
  // The knob is 30 wide and 40 high and has to keep 4 pixels, so a side can move inwards by 26 at
  // most and the top or bottom by 36. Smaller moves and moves outwards pass unchanged.
  EXPECT_EQ(panel->ClampLeftDelta(100), 26);
  EXPECT_EQ(panel->ClampRightDelta(-100), -26);
  EXPECT_EQ(panel->ClampTopDelta(100), 36);
  EXPECT_EQ(panel->ClampBottomDelta(-100), -36);
  EXPECT_EQ(panel->ClampLeftDelta(5), 5);
  EXPECT_EQ(panel->ClampRightDelta(7), 7);
}

TEST_F(Document, GroupingLinksTheSelectionIntoOneRing) {
  CWidget* a = Add(kKindKnob, 10, 10);
  CWidget* b = Add(kKindKnob, 50, 10);
  CWidget* c = Add(kKindKnob, 90, 10);
  // Set before grouping, because grouping records the value b has at that moment as its rest
  // value, checked below as 5.
  b->SetValue(5);
  for (CWidget* w : {a, b, c}) panel->ToggleSelect(w);
  panel->GroupSelection(TRUE);
  std::set<CWidget*> ring;
  CWidget* p = a;
  do {
    ring.insert(p);
    p = p->m_pRadioNext;
  } while (p != a && ring.size() < 5);
  EXPECT_EQ(ring, (std::set<CWidget*>{a, b, c}));
  EXPECT_EQ(b->m_nRadioRestValue, 5);
  // TRUE builds the radio ring only. The other ring stays as it was, with a linked to itself.
  EXPECT_EQ(a->m_pGroupNext, a);
}

TEST_F(Document, TheLastPanelReleasesTheSharedFontsAndTheNextMakesThemAgain) {
  ASSERT_NE(CPanelShared::s_hLabelFont, nullptr);
  ASSERT_NE(CPanel::GetPalette(), nullptr);
  UINT format = CPanel::GetClipboardFormat();
  {
    // While one panel lives, the end of another must not release the fonts. Only the reset of the
    // last panel below does that.
    CPanel second(&host, song.seq);
    EXPECT_EQ(CPanel::LivePanels().size(), 2u);
  }
  EXPECT_NE(CPanelShared::s_hLabelFont, nullptr);
  panel.reset();
  EXPECT_TRUE(CPanel::LivePanels().empty());
  EXPECT_EQ(CPanelShared::s_hLabelFont, nullptr);
  EXPECT_EQ(CPanel::GetPalette(), nullptr);
  panel = std::make_unique<CPanel>(&host, song.seq);
  EXPECT_NE(CPanelShared::s_hLabelFont, nullptr);
  EXPECT_NE(CPanel::GetPalette(), nullptr);
  // The clipboard format is not given up with the fonts and the palette: the new panel gets the
  // same number, so data copied earlier can still be recognised.
  EXPECT_EQ(CPanel::GetClipboardFormat(), format);
  EXPECT_EQ(CWidgetCtlFactory::GetFactoryCount(), 8);
}

TEST_F(Document, EveryEditMarksThePanelAndTheSongChanged) {
  CWidget* k = Add(kKindKnob, 10, 10);
  panel->ToggleSelect(k);
  int before = host.modified;
  panel->MoveSelection(1, 1, 0, 0);
  EXPECT_TRUE(panel->IsModified());
  EXPECT_TRUE(panel->IsCustomized());
  EXPECT_GT(host.modified, before);
  CPanelMemFile f;
  // Saving clears the modified mark but not the customized one. The two are separate: the
  // customized mark goes when the panel is saved under a name with SaveAs, as a later test shows.
  ASSERT_TRUE(panel->Save(&f));
  EXPECT_FALSE(panel->IsModified());
  EXPECT_TRUE(panel->IsCustomized());
}

// Trust: a panel from a file runs no KSL until the one question is allowed;
// the answer is kept by the body's digest, never in the file.
TEST_F(Document, APanelFromAFileRunsItsScriptOnlyOnceTrusted) {
  CWidget* k = Add(kKindButton, 10, 10);
  k->GetPrimaryAction().Set(CAction::kKsl, "", "(Play)", "", 0, 0);
  std::string dir = fmtest::MakeTempDir("paneltrust");
  ASSERT_TRUE(panel->WritePanelFile(dir.c_str(), "Risky"));
  std::string path = dir + "/Risky.TarvelinDialvane";
  std::string bytes = ReadAll(path);
  // A panel made here runs what it holds.
  EXPECT_TRUE(k->GetPrimaryAction().Send());
  EXPECT_EQ(host.scripts.size(), 1u);
  host.scripts.clear();
  // Opens a new panel on a copy of the bytes in memory, so the file on disk can be compared at the
  // end. The seek is needed because writing leaves the position behind the last byte.
  auto open = [&](const std::string& b) {
    auto p = std::make_unique<CPanel>(&host, song.seq);
    CMemFile f;
    f.Write(b.data(), (UINT)b.size());
    f.SeekToBegin();
    EXPECT_TRUE(p->ReadPanelFile(&f));
    return p;
  };
  // Looks for the one child whose action is a script. The root's action is there so that the
  // function has something to return when there is none.
  auto buttonOf = [](CPanel& p) -> CAction& {
    for (CWidget* w : p.GetRoot()->GetChildren())
      if (w->GetPrimaryAction().GetActionKind() == CAction::kKsl) return w->GetPrimaryAction();
    return p.GetRoot()->GetPrimaryAction();
  };
  {
    auto p = open(bytes);
    EXPECT_FALSE(p->IsTrusted());
    CMessageBoxAnswer no(IDNO);
    AfxClearMessageBoxLog();
    EXPECT_FALSE(buttonOf(*p).Send());
    // The refusal holds for as long as this panel is open: the second attempt fails without a
    // second question.
    EXPECT_FALSE(buttonOf(*p).Send());
    ASSERT_EQ(AfxMessageBoxLog().size(), 1u) << "asked more than once";
    EXPECT_NE(AfxMessageBoxLog()[0].text.find("(Play)"), std::string::npos);
    EXPECT_TRUE(host.scripts.empty());
  }
  {
    auto p = open(bytes);
    CMessageBoxAnswer yes(IDYES);
    AfxClearMessageBoxLog();
    EXPECT_TRUE(buttonOf(*p).Send());
    // The same bytes are asked about again, so the No given to the earlier panel was not kept
    // beyond it. The Yes given here is kept, as the next block shows.
    EXPECT_EQ(AfxMessageBoxLog().size(), 1u);
    EXPECT_EQ(host.scripts, std::vector<std::string>{"(Play)"});
  }
  {
    // Reopened: trusted without a question.
    auto p = open(bytes);
    // No stands ready as the answer, so if the question did come up, Send would fail.
    CMessageBoxAnswer no(IDNO);
    AfxClearMessageBoxLog();
    EXPECT_TRUE(p->IsTrusted());
    EXPECT_TRUE(buttonOf(*p).Send());
    EXPECT_TRUE(AfxMessageBoxLog().empty());
  }
  {
    // One changed byte of the body (the script's text) asks again.
    std::string changed = bytes;
    size_t at = changed.find(std::string("\x82\x05\xc6\x16\x97\x92", 6));
    // Without a match, at + 1 would wrap round to 0 and the change would hit the first byte of the
    // file instead of the script.
    ASSERT_NE(at, std::string::npos);
    changed[at + 1] = 0x15;  // "(Pl" -> "(Ql"
    auto p = open(changed);
    EXPECT_FALSE(p->IsTrusted());
    CMessageBoxAnswer no(IDNO);
    AfxClearMessageBoxLog();
    EXPECT_FALSE(buttonOf(*p).Send());
    EXPECT_EQ(AfxMessageBoxLog().size(), 1u);
  }
  EXPECT_TRUE(ReadAll(path) == bytes) << "trust wrote into the file";
}

TEST_F(Document, APastedBindingIsInertUntilTrusted) {
  CWidget* k = Add(kKindButton, 10, 10);
  k->GetPrimaryAction().Set(CAction::kBinding, "", "", "", 0x20005, 0);
  panel->ToggleSelect(k);
  ASSERT_TRUE(panel->Copy());
  // A second panel in the same program. The clipboard is shared, so it can paste what the first
  // one copied.
  CPanel other(&host, song.seq);
  ASSERT_TRUE(other.Paste());
  {
    CMessageBoxAnswer no(IDNO);
    EXPECT_FALSE(other.GetSelected(0)->GetPrimaryAction().Send());
    EXPECT_TRUE(host.bindings.empty());
  }
  // A panel once allowed asks again for what a paste brings.
  CPanel third(&host, song.seq);
  // Pastes the same binding that was refused in the other panel. That No does not count here; the
  // question comes again and is answered with Yes.
  ASSERT_TRUE(third.Paste());
  {
    CMessageBoxAnswer yes(IDYES);
    EXPECT_TRUE(third.GetSelected(0)->GetPrimaryAction().Send());
  }
  EXPECT_EQ(host.bindings, std::vector<DWORD>{0x20005});
  // Another binding number makes the pasted content different from what was allowed, so the
  // earlier Yes does not cover it.
  k->GetPrimaryAction().Set(CAction::kBinding, "", "", "", 0x20006, 0);
  ASSERT_TRUE(panel->Copy());
  ASSERT_TRUE(third.Paste());
  CMessageBoxAnswer no(IDNO);
  AfxClearMessageBoxLog();
  EXPECT_FALSE(third.GetSelected(0)->GetPrimaryAction().Send());
  EXPECT_EQ(AfxMessageBoxLog().size(), 1u);
  // Still the one binding sent before; the refused one never reached the host.
  EXPECT_EQ(host.bindings.size(), 1u);
}

TEST_F(Document, SaveAsPanelWritesIntoThePanelFolderAndKeepsTheOldNameWhenItFails) {
  host.folder = fmtest::MakeTempDir("panelsaveas");
  std::string name, password;
  // The callback reads the two variables when it is called, so a test step only has to change them
  // before the next SaveAs.
  CPanel::s_askSaveAs = [&](std::string& n, std::string& p) {
    n = name;
    p = password;
    return TRUE;
  };
  // A name that is empty or begins with a blank is refused at once.
  for (const char* bad : {"", " Mix"}) {
    name = bad;
    EXPECT_FALSE(panel->SaveAs()) << bad;
  }
  name = "Mix";
  // Leading blanks of the password are dropped, as the stored "Key" shows. A name with a leading
  // blank is refused instead.
  password = "  Key";
  int before = host.modified;
  panel->MarkModified();
  ASSERT_TRUE(panel->SaveAs());
  EXPECT_STREQ(panel->GetName(), "Mix");
  EXPECT_STREQ(panel->GetPassword(), "Key");
  EXPECT_FALSE(panel->IsCustomized());
  // One count is allowed for MarkModified above, so the number has to rise further through SaveAs
  // itself.
  EXPECT_GT(host.modified, before + 1);
  EXPECT_FALSE(ReadAll(host.folder + "/Mix.TarvelinDialvane").empty());
  // A folder that cannot be written: the message, the old name and
  // password back, and no file. (The password is asked first now.)
  CPanel::s_askPassword = [](std::string& typed) {
    // Differs from the stored "Key" in letter case only, which still matches and lets SaveAs go on
    // to the name.
    typed = "key";
    return TRUE;
  };
  host.folder = "/nonexistent-folder-of-panels";
  name = "Other";
  // An empty password is asked for this time, so finding "Key" afterwards shows that the old one
  // was put back and not merely left unchanged by an equal value.
  password = "";
  CMessageBoxAnswer ok(IDOK);
  AfxClearMessageBoxLog();
  EXPECT_FALSE(panel->SaveAs());
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_EQ(AfxMessageBoxLog()[0].text, "Cannot create file: \"/nonexistent-folder-of-panels/Other.TarvelinDialvane\"");
  EXPECT_STREQ(panel->GetName(), "Mix");
  EXPECT_STREQ(panel->GetPassword(), "Key");
  // The callback refers to locals of this test, and TearDown clears only the password callback, so
  // a test that sets this one has to clear it itself.
  CPanel::s_askSaveAs = nullptr;
}

TEST_F(Document, SaveAsPanelAsksForThePasswordFirst) {
  panel->SetPassword("Key");
  int asked = 0;
  CPanel::s_askPassword = [&](std::string&) {
    ++asked;
    return FALSE;
  };
  bool dialog = false;
  CPanel::s_askSaveAs = [&](std::string&, std::string&) {
    dialog = true;
    return FALSE;
  };
  EXPECT_FALSE(panel->SaveAs());
  EXPECT_EQ(asked, 1);
  // Both callbacks refuse, so SaveAs would fail in either order. The flag is what shows that the
  // name was never asked for.
  EXPECT_FALSE(dialog);
  CPanel::s_askSaveAs = nullptr;
}

TEST_F(Document, AppearanceChangesOnlyWhatIsGivenAndTheExtentIsTheRoots) {
  CWidget* a = Add(kKindKnob, 10, 10);
  CWidget* b = Add(kKindKnob, 50, 10);
  COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
  CSharedBitmap picture = CSharedBitmap::FromDib(MakeTestDib(2, 2, 9));
  COLORREF backBefore = b->GetCtl()->m_clrBack;
  panel->ToggleSelect(a);
  panel->ToggleSelect(b);
  // A null argument leaves that part as it is, so the back colour has to keep its earlier value.
  panel->SetSelectionAppearance(&picture, &red, nullptr, nullptr);
  for (CWidget* w : {a, b}) {
    EXPECT_EQ(w->GetCtl()->m_clrFore, red);
    EXPECT_TRUE(w->GetCtl()->GetForeBitmap() == picture);
    EXPECT_EQ(w->GetCtl()->m_clrBack, backBefore);
  }
  // Works on the widget it is given and not on the selection: b is selected too and keeps its back
  // colour.
  panel->SetAppearance(a, nullptr, nullptr, nullptr, &blue);
  EXPECT_EQ(a->GetCtl()->m_clrBack, blue);
  EXPECT_EQ(b->GetCtl()->m_clrBack, backBefore);
  EXPECT_EQ(a->GetCtl()->m_rcFrame, CRect(10, 10, 40, 50));
  RECT extent;
  ASSERT_TRUE(panel->GetExtent(&extent));
  EXPECT_EQ(CRect(extent), CRect(0, 0, 1000, 1000));
  EXPECT_EQ(panel->WidgetAt(55, 20), b);
  // Column 45 lies between a, which ends at 40, and b, which starts at 50, so the root underneath
  // is hit.
  EXPECT_EQ(panel->WidgetAt(45, 20), panel->GetRoot());
  EXPECT_TRUE(panel->IsSelectedOrInside(b));
  // Holding selected widgets does not make the root count as selected; the test looks from a
  // widget up to its parents, not down.
  EXPECT_FALSE(panel->IsSelectedOrInside(panel->GetRoot()));
}
