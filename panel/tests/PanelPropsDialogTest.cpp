// A widget's properties dialog: which widgets may change kind, a kind
// change keeping the widget's place, the checks at OK and their messages,
// the lists an action page offers, one undo step after OK and none after
// Cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <functional>
#include <vector>
#include <string>

#include "AfxCtrl.h"
#include "AfxImageCompare.h"
#include "AfxMsgBox.h"
#include "CDialog.h"
#include "CInstrument.h"
#include "CNameList.h"
#include "CRealNameList.h"
#include "CPanelUndoRecords.h"
#include "PanelDesignDialogs.h"
#include "PanelDialogsRes.h"
#include "PanelWindowTestSupport.h"

namespace {

// Fixture that drives the modal dialog from code. EditWidgetProperties does not return until the
// dialog closes, so a test sets a modal hook beforehand, and the hook changes the controls and
// then presses OK or Cancel.
class PanelProps : public PanelWindowTest {
 protected:
  void SetUp() override {
    PanelWindowTest::SetUp();
    panel->SetDesignMode(TRUE);
    AfxClearMessageBoxLog();
  }
  void TearDown() override {
    // A hook captures locals of its test by reference. A failed ASSERT can leave one installed, so
    // it is removed before anything else is torn down.
    CDialog::SetModalHook(nullptr);
    PanelWindowTest::TearDown();
  }
  // Opens the dialog on the widget, lets act change it, presses OK (and
  // Cancel when OK was refused). *refused tells which.
  BOOL Edit(CWidget* w, std::function<void(CDialog*)> act, bool* refused = nullptr) {
    // The hook has to end the dialog itself. A refused OK leaves the dialog visible, so Cancel
    // follows; without it the modal call would not come back.
    CDialog::SetModalHook([&](CDialog* d) {
      if (act) act(d);
      d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      const bool open = d->IsWindowVisible() != FALSE;
      if (refused) *refused = open;
      if (open) d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    const BOOL r = panel->EditWidgetProperties(pw.get(), w);
    // The hook refers to act and refused of this call, so it must not outlive it.
    CDialog::SetModalHook(nullptr);
    return r;
  }
  static CComboBox* Combo(CDialog* d, int id) { return static_cast<CComboBox*>(d->GetDlgItem(id)); }
  static void Choose(CDialog* d, int id, int index) {
    Combo(d, id)->SetCurSel(index);
    // CB_SETCURSEL sends no notification to the parent, so the selection change a user would cause
    // is sent by hand. Without it the dialog would not react to the new choice.
    d->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)Combo(d, id)->m_hWnd);
  }
  static void Type(CDialog* d, int id, const char* text) { d->GetDlgItem(id)->SetWindowText(text); }
  static void Click(CDialog* d, int id) {
    // BM_SETCHECK changes the mark only and does not report a click, hence the separate
    // BN_CLICKED.
    d->GetDlgItem(id)->SendMessage(BM_SETCHECK, BST_CHECKED, 0);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  }
  // The primary kind list offers the table from "<none>" on.
  static int PrimaryIndex(DWORD kind) {
    // Row 0 of the table is not in the primary list, so table row i is list entry i - 1. An
    // unknown kind gives -1, which as a combo box selection clears the list.
    for (int i = 1; i < GetActionKindCount(); ++i)
      if (GetActionKindRow(i).nKind == kind) return i - 1;
    return -1;
  }
  std::string LastMessage() const { return AfxMessageBoxLog().empty() ? "" : AfxMessageBoxLog().back().text; }
  // A member, so that it lasts through the whole test, in which a refused OK raises message boxes.
  CMessageBoxAnswer answer{IDOK};
};

}  // namespace

TEST_F(PanelProps, AClusterWithChildrenAndTheRootKeepTheirKind) {
  CWCluster* full = MakeCluster(10, 10, 100, 100);
  Place(kKindKnob, 20, 20, 30, 30, full);
  CWCluster* empty = MakeCluster(110, 10, 150, 60);
  struct Case {
    const char* name;
    CWidget* w;
    bool enabled;
  } cases[] = {{"a cluster with children", full, false},
               {"the root", panel->GetRoot(), false},
               {"a cluster without children", empty, true},
               {"a knob", Place(kKindKnob, 160, 10, 30, 30), true}};
  for (const Case& c : cases) {
    // Starts as the opposite of what is expected, so the case fails if the dialog never opens and
    // the hook never runs.
    bool enabled = !c.enabled;
    CDialog::SetModalHook([&](CDialog* d) {
      enabled = d->GetDlgItem(IDC_WP_STYLE)->IsWindowEnabled() != FALSE;
      d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_FALSE(panel->EditWidgetProperties(pw.get(), c.w)) << c.name;
    CDialog::SetModalHook(nullptr);
    EXPECT_EQ(enabled, c.enabled) << c.name;
  }
  EXPECT_EQ(pw->GetUndo().GetCount(), 0) << "Cancel records nothing";
}

TEST_F(PanelProps, ASliderMadeAKnobKeepsItsIdPlaceGroupsAndColourAndUndoes) {
  CWCluster* box = MakeCluster(5, 5, 200, 140);
  CWidget* before = Place(kKindKnob, 10, 10, 30, 30, box);
  CWidget* slider = Place(kKindSlider, 50, 10, 30, 100, box);
  CWidget* after = Place(kKindButton, 90, 10, 30, 30, box);
  // With two members each, both the group and the radio ring lead from the slider straight back to
  // before. The knob must take over both links.
  before->AddToGroup(slider, FALSE);
  before->AddToRadioGroup(slider);
  slider->GetCtl()->m_clrFore = RGB(12, 34, 56);
  // A kind change puts another widget in the slider's place, so from here on the widget is looked
  // up by its id and the old pointer is not used again.
  const DWORD id = slider->GetId();
  ASSERT_TRUE(Edit(slider, [&](CDialog* d) {
    // The entries of the style list stand in the order of the kind values, so the kind serves as
    // the index.
    Choose(d, IDC_WP_STYLE, kKindKnob);
    Type(d, IDC_WP_LABEL, "Turned");
    Type(d, IDC_WP_X, "60");
    Type(d, IDC_WP_WIDTH, "40");
    Type(d, IDC_WP_HEIGHT, "40");
  }));
  CWidget* knob = panel->FindWidget(id);
  ASSERT_TRUE(knob);
  EXPECT_EQ(knob->GetCtl()->GetKind(), kKindKnob);
  EXPECT_EQ(knob->GetParent(), box);
  ASSERT_EQ(box->GetChildren().size(), 3u);
  EXPECT_EQ(box->GetChildren()[1], knob) << "in the slider's place among its siblings";
  EXPECT_EQ(box->GetChildren()[2], after);
  EXPECT_EQ(knob->GetGroupNext(), before);
  EXPECT_EQ(knob->GetRadioNext(), before);
  EXPECT_EQ(knob->GetCtl()->m_clrFore, RGB(12, 34, 56));
  EXPECT_STREQ(knob->GetCtl()->GetLabel(), "Turned");
  // X, width and height were typed and Y was left at 10, so the frame runs from (60, 10) to (60 +
  // 40, 10 + 40).
  EXPECT_EQ(knob->GetCtl()->m_rcFrame, CRect(60, 10, 100, 50));
  EXPECT_EQ(pw->GetUndo().GetUndoMenuText(), "&Undo Edit Widget Properties\tCtrl+Z");
  // One undo takes back the kind together with the frame, here 50, 10 and 30 x 100 again. The
  // widget is looked up anew after each step, since undo and redo may replace it.
  ASSERT_TRUE(pw->GetUndo().Undo());
  ASSERT_TRUE(panel->FindWidget(id));
  EXPECT_EQ(panel->FindWidget(id)->GetCtl()->GetKind(), kKindSlider);
  EXPECT_EQ(panel->FindWidget(id)->GetCtl()->m_rcFrame, CRect(50, 10, 80, 110));
  ASSERT_TRUE(pw->GetUndo().Redo());
  EXPECT_EQ(panel->FindWidget(id)->GetCtl()->GetKind(), kKindKnob);
}

TEST_F(PanelProps, TheChecksAtOkRefuseWithTheirMessages) {
  // An empty message means OK must be accepted, and "?" that it must be refused with some message
  // whose wording is not checked. Any other text must match exactly.
  struct Case {
    const char* name;
    std::function<void(CDialog*)> act;
    std::string message;  // empty: accepted
  } cases[] = {
      {"an initial value inside a reversed range",
       [](CDialog* d) { Type(d, IDC_WP_MIN, "100"), Type(d, IDC_WP_MAX, "0"), Type(d, IDC_WP_INITIAL, "50"); }, ""},
      {"an initial value above the range",
       [](CDialog* d) { Type(d, IDC_WP_MIN, "0"), Type(d, IDC_WP_MAX, "100"), Type(d, IDC_WP_INITIAL, "101"); },
       "Initial value must be between the Min and Max range values!"},
      {"a track parameter sent to a port",
       [](CDialog* d) {
         Click(d, IDC_WP_PORTMODE);
         Choose(d, IDC_WP_KIND, PrimaryIndex(CAction::kTrackParam));
         Type(d, IDC_WP_PARAM2, "3");
       },
       "The Kind of Action you have chosen requires a track assignment."},
      {"a note with no key",
       [](CDialog* d) {
         // This case and the next both leave the channel empty and differ only in the key, so the
         // refusal here is due to the missing key and not to the channel.
         Choose(d, IDC_WP_KIND, PrimaryIndex(CAction::kNote));
         Type(d, IDC_WP_CHANNEL, "");
         Type(d, IDC_WP_PARAM1, "");
         Type(d, IDC_WP_PARAM2, "100");
       },
       "?"},
      {"a note on an empty channel",
       [](CDialog* d) {
         Choose(d, IDC_WP_KIND, PrimaryIndex(CAction::kNote));
         Type(d, IDC_WP_CHANNEL, "");
         Type(d, IDC_WP_PARAM1, "60");
         Type(d, IDC_WP_PARAM2, "100");
       },
       ""},
      {"a system-exclusive pattern that does not read",
       [](CDialog* d) {
         // The data text opens and closes like a message but has "(1+)" in the middle, an
         // expression that breaks off.
         Choose(d, IDC_WP_KIND, PrimaryIndex(CAction::kSysxData));
         Type(d, IDC_WP_DATA, "0xF0 (1+) 0xF7");
       },
       "?"},
      {"both actions none and no track",
       [](CDialog* d) {
         Choose(d, IDC_WP_KIND, PrimaryIndex(CAction::kNoAction));
         Choose(d, IDC_WP_KIND + IDC_WP_RETURN, 1);
         // With no action on either side, an empty track is accepted.
         Type(d, IDC_WP_TRACK, "");
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CWidget* w = Place(kKindSlider, 10, 10, 30, 100);
    // The last case may have left a message in the log, which would be mistaken for one from this
    // case.
    AfxClearMessageBoxLog();
    bool refused = false;
    const BOOL ok = Edit(w, c.act, &refused);
    // A case passes in one of two ways: accepted with TRUE and an empty log, or refused with
    // FALSE, the dialog still open after OK and a message logged.
    EXPECT_EQ(ok, c.message.empty());
    EXPECT_EQ(refused, !c.message.empty());
    if (c.message == "?") EXPECT_FALSE(LastMessage().empty());
    else if (!c.message.empty()) EXPECT_EQ(LastMessage(), c.message);
    else EXPECT_TRUE(AfxMessageBoxLog().empty()) << LastMessage();
    delete w;
  }
}

TEST_F(PanelProps, OkAppliesTheRangeAndTheActionAndCancelChangesNothing) {
  CWidget* w = Place(kKindSlider, 10, 10, 30, 100);
  w->SetTrack("2");
  // The same changes are made twice, first ended by Cancel and then by OK, so any difference
  // between the two results comes from the button alone.
  const auto edit = [](CDialog* d) {
    Type(d, IDC_WP_MIN, "10");
    Type(d, IDC_WP_MAX, "20");
    Type(d, IDC_WP_INITIAL, "15");
    Choose(d, IDC_WP_KIND, PrimaryIndex(CAction::kController));
    Type(d, IDC_WP_CHANNEL, "3");
    Type(d, IDC_WP_PARAM1, "7");
    Type(d, IDC_WP_PARAM2, "Level");
    Type(d, IDC_WP_ALIAS, "Level");
  };
  CDialog::SetModalHook([&](CDialog* d) {
    edit(d);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_FALSE(panel->EditWidgetProperties(pw.get(), w));
  CDialog::SetModalHook(nullptr);
  // 127 is the upper end the slider had before the dialog; the typed 20 must not have reached it.
  EXPECT_EQ(w->GetCtl()->m_nMax, 127);
  EXPECT_EQ(pw->GetUndo().GetCount(), 0);

  ASSERT_TRUE(Edit(w, edit));
  EXPECT_EQ(w->GetCtl()->m_nMin, 10);
  EXPECT_EQ(w->GetCtl()->m_nMax, 20);
  EXPECT_EQ(w->GetValue(), 15);
  EXPECT_EQ(w->GetPrimaryAction().GetActionKind(), (DWORD)CAction::kController);
  // Text 1 of the action is the first parameter, the controller number.
  EXPECT_STREQ(w->GetPrimaryAction().GetText(1), "7");
  EXPECT_STREQ(w->GetAlias(), "Level");
  // The dialog was opened on a widget with track "2" and nobody touched that field, so OK must
  // write it back unchanged.
  EXPECT_STREQ(w->GetTrack(), "2");
  // All the fields together make a single step, and the cancelled pass before added none.
  EXPECT_EQ(pw->GetUndo().GetCount(), 1);
}

TEST_F(PanelProps, APatchChangeWithoutBanksOffersEveryBankNumber) {
  CWidget* w = Place(kKindSlider, 10, 10, 30, 100);
  int entries = 0;
  std::string third;
  CDialog::SetModalHook([&](CDialog* d) {
    Choose(d, IDC_WP_KIND, PrimaryIndex(CAction::kPatch));
    CComboBox* banks = Combo(d, IDC_WP_PARAM1);
    entries = banks->GetCount();
    CString t;
    // The bank numbers 0 to 16383 fill the last 16384 entries, after any aliases and at most one
    // other entry. Counting from the end skips these: with 16385 entries the index is 3, which
    // holds number 2.
    banks->GetLBText(entries - 16384 + 2, t);
    third = t.GetString();
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  // The result is not checked, since the hook always cancels. What counts is what it gathered from
  // the list.
  panel->EditWidgetProperties(pw.get(), w);
  CDialog::SetModalHook(nullptr);
  // 16384 is 128 * 128, every value a bank number of two 7-bit halves can have.
  EXPECT_GE(entries, 16384);
  EXPECT_LE(entries, 16384 + 1 + (int)panel->GetAliases().size());
  EXPECT_EQ(third, "2");
}

TEST_F(PanelProps, AChosenControllerNameStoresItsNumberAndAnAliasKeepsItsText) {
  // The engine's default instrument and lists, made here when no engine made
  // them, go again at the end.
  const bool made = SeqGetDefaultInstrument() == nullptr;
  ASSERT_TRUE(SeqCreateDefaultNameLists());
  CInstrument* inst = SeqGetDefaultInstrument();
  ASSERT_TRUE(inst);
  // Kept so that the instrument can be given its own list back. names is a local object, and the
  // instrument must not be left pointing at it when the test returns.
  CNameList* old = inst->GetControllerNames();
  CRealNameList names(128, "Test controllers", nullptr);
  names.SetName(0, "Bank");
  names.SetName(1, "Modulation");
  names.SetName(2, "Breath");
  inst->SetControllerNames(&names);
  // Asking for the alias makes it known to the panel, so that the controller list offers it beside
  // the names.
  panel->GetAlias("Depth");
  struct Case {
    const char* choose;
    const char* stored;
  } cases[] = {{"Breath", "2"}, {"Depth", "Depth"}};
  // "Breath" is name 2 of the test list, so the action stores "2". "Depth" is an alias and not a
  // name, so its text is stored as it is.
  for (const Case& c : cases) {
    CWidget* w = Place(kKindSlider, 10, 10, 30, 100);
    ASSERT_TRUE(Edit(w, [&](CDialog* d) {
      Choose(d, IDC_WP_KIND, PrimaryIndex(CAction::kController));
      CComboBox* list = Combo(d, IDC_WP_PARAM1);
      // A start of -1 searches the whole list from its first entry, and a text that is not found
      // gives -1.
      const int i = (int)list->SendMessage(CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)c.choose);
      ASSERT_GE(i, 0) << c.choose;
      Choose(d, IDC_WP_PARAM1, i);
      Type(d, IDC_WP_PARAM2, "Level");
    })) << c.choose;
    EXPECT_STREQ(w->GetPrimaryAction().GetText(1), c.stored);
    delete w;
  }
  // Put back before the instruments are destroyed and before names goes out of scope.
  inst->SetControllerNames(old);
  if (made) {
    SeqDestroyInstruments();
    SeqDestroyNameLists();
  }
}

// The dialog as it shows a slider, and a system-exclusive action, against
// its references.
TEST_F(PanelProps, TheDialogMatchesItsReferencesForASliderAndASysxAction) {
  // Screens with a doubled pixel ratio have references of their own, since the grabbed picture has
  // twice the width and height there.
  const bool doubled = qApp && qApp->devicePixelRatio() > 1.5;
  struct Case {
    const char* name;
    std::function<void(CDialog*)> act;
  } cases[] = {
      {"widget-props-slider", nullptr},
      {"widget-props-sysx",
       [](CDialog* d) {
         Choose(d, IDC_WP_KIND, PrimaryIndex(CAction::kSysxData));
         Type(d, IDC_WP_DATA, "0xF0 0x43 0x10 Value 0xF7");
       }},
  };
  for (const Case& c : cases) {
    CWidget* w = Place(kKindSlider, 10, 10, 30, 100);
    w->GetCtl()->SetLabelText("Slider");
    // This text stays if the hook never runs, so a dialog that does not open fails the comparison
    // with an empty result.
    std::string result = "not shown";
    CDialog::SetModalHook([&](CDialog* d) {
      if (c.act) c.act(d);
      // The changes made by act may still wait to be drawn, so the dialog is repainted and pending
      // messages are handled before the picture is taken.
      d->Invalidate(TRUE);
      d->UpdateWindow();
      AfxPumpMessages();
      const std::string path = std::string(FM_TEST_DATA_DIR) + "/" + c.name + (doubled ? "@2x.png" : ".png");
      const QImage shot = d->AfxGrab();
      // The last argument grows with the picture, one for every 400 pixels: a shot of 400 x 300
      // gives 300, and one of twice the width and height 1200.
      result = AfxCompareWithReference(shot, path, 16, shot.width() * shot.height() / 400);
      d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    panel->EditWidgetProperties(pw.get(), w);
    CDialog::SetModalHook(nullptr);
    EXPECT_EQ(result, "") << c.name;
    delete w;
  }
}

// Installed in the panel window, a double click in design mode opens the
// properties and a right release in use mode the assignment.
TEST_F(PanelProps, TheWindowOpensThePropertiesAndTheAssignmentOnceInstalled) {
  InstallPanelDesignDialogs();
  CWidget* w = Place(kKindKnob, 20, 20, 40, 40);
  std::vector<std::string> opened;
  CDialog::SetModalHook([&](CDialog* d) {
    CString caption;
    d->GetWindowText(caption);
    // Only the full properties dialog has the style list, so its presence tells the two dialogs
    // apart even though their captions are the same.
    opened.push_back(caption.GetString() + std::string(d->GetDlgItem(IDC_WP_STYLE) ? " (full)" : " (small)"));
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  Mouse(WM_LBUTTONDBLCLK, 30, 30, MK_LBUTTON);
  // A double click ends with the button going up, so the window gets that message too before the
  // mode changes.
  Mouse(WM_LBUTTONUP, 30, 30);
  panel->SetDesignMode(FALSE);
  Mouse(WM_RBUTTONUP, 30, 30);
  CDialog::SetModalHook(nullptr);
  EXPECT_EQ(opened, std::vector<std::string>({"Widget Properties (full)", "Widget Properties (small)"}));
  EXPECT_TRUE(panel->FindWidget(w->GetId()));
  // The installed dialogs are held in static members and would still be there for the tests that
  // run after this one.
  CPanelWindow::s_assignDialog = nullptr;
  CPanelWindow::s_propertiesDialog = nullptr;
  CPanelWindow::s_bitmapDialog = nullptr;
  CPanelWindow::s_colorDialog = nullptr;
}
