// "Module Manager" of the track console: every strip listed with its
// in-layout check; the kind buttons select and then deselect their kind;
// the space bar checks every selected item when one is unchecked and
// unchecks them otherwise; OK shows and hides the strips, Cancel changes
// nothing; the dialog against its reference picture.
#include "TarvConsoleTestSupport.h"

#include <functional>
#include <string>
#include <vector>

#include "AfxImageCompare.h"
#include "CDialog.h"
#include "CManageTracksDlg.h"
#include "ConsoleRes.h"

namespace {

using consoletest::TarvConsoleTest;

// Runs the module dialog modally while a hook plays the user. Console builds the starting layout,
// and Run installs the hook, opens the dialog and returns the code it closed with. The steps
// passed to Run click buttons, press keys and read the list while the dialog is up, and have to
// finish with OK or Cancel to let the modal call return. What the dialog did to the strips and the
// document is checked after that.
class TarvConsoleModules : public TarvConsoleTest {
protected:
  // Three MIDI strips, track 2's out of the layout.
  CTarvConsoleView* Console() {
    for (int n : {1, 2, 3}) Track(n, 0, n)->m_strName = "Track " + std::to_string(n);
    CTarvConsoleView* v = Open();
    if (!v) return nullptr;
    // The layout flag and the window's visibility are separate, so both are set by hand before the
    // list is rebuilt and the strips are arranged from it.
    v->FindTrackStrip(2)->bInLayout = FALSE;
    v->FindTrackStrip(2)->strip->ShowWindow(SW_HIDE);
    v->RebuildLayoutList();
    v->LayoutStrips();
    return v;
  }
  INT_PTR Run(CTarvConsoleView* v, const std::function<void(CManageTracksDlg*)>& steps) {
    // The hook takes whatever dialog opens modally, and the cast relies on that being the module
    // manager.
    CDialog::SetModalHook([&](CDialog* d) { steps(static_cast<CManageTracksDlg*>(d)); });
    const INT_PTR r = v->RunModuleManager();
    // The hook is static and refers to this call's locals, so it must not outlive the call.
    CDialog::SetModalHook(nullptr);
    return r;
  }
  // SendMessage returns after the handler has run, so the list can be read straight after a click.
  static void Click(CDialog* d, int id) { d->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  static void Space(CManageTracksDlg* d) { d->m_list.SendMessage(WM_KEYDOWN, VK_SPACE, 0); }
  static std::vector<int> Checks(CManageTracksDlg* d) {
    std::vector<int> out;
    for (int i = 0; i < d->m_list.GetCount(); ++i) out.push_back(d->m_list.GetCheck(i));
    return out;
  }
  static std::vector<int> Selected(CManageTracksDlg* d) {
    std::vector<int> out;
    // GetSel can also return a negative error code; the comparison leaves plain 0 or 1.
    for (int i = 0; i < d->m_list.GetCount(); ++i) out.push_back(d->m_list.GetSel(i) > 0);
    return out;
  }
  static std::vector<BOOL> InLayout(CTarvConsoleView* v) {
    std::vector<BOOL> out;
    for (int n : {1, 2, 3}) out.push_back(v->FindTrackStrip(n)->bInLayout);
    return out;
  }
};

TEST_F(TarvConsoleModules, TheListShowsTheLayoutAndTheMidiButtonAndSpaceCheckAndUncheckTheKind) {
  CTarvConsoleView* v = Console();
  ASSERT_NE(nullptr, v);
  // Cleared after the console is built, so that a set flag later can only come from the dialog.
  m_doc->SetModifiedFlag(FALSE);
  const INT_PTR r = Run(v, [&](CManageTracksDlg* d) {
    ASSERT_EQ(3, d->m_list.GetCount());
    for (int i = 0; i < 3; ++i) {
      CString s;
      d->m_list.GetText(i, s);
      EXPECT_EQ("Track " + std::to_string(i + 1), std::string(s.GetString()));
    }
    // Items count from 0 and tracks from 1: the unchecked item 1 is track 2.
    EXPECT_EQ((std::vector<int>{1, 0, 1}), Checks(d));
    Click(d, IDC_TOGGLE_MIDI);
    EXPECT_EQ((std::vector<int>{1, 1, 1}), Selected(d));
    Space(d);
    EXPECT_EQ((std::vector<int>{1, 1, 1}), Checks(d)) << "one was unchecked: all checked";
    // No selected item is unchecked any more, so the same key now clears all three.
    Space(d);
    EXPECT_EQ((std::vector<int>{0, 0, 0}), Checks(d));
    Click(d, IDOK);
  });
  EXPECT_EQ(IDOK, r);
  EXPECT_EQ((std::vector<BOOL>{FALSE, FALSE, FALSE}), InLayout(v));
  for (int n : {1, 2, 3}) EXPECT_FALSE(v->FindTrackStrip(n)->strip->IsWindowVisible()) << n;
  EXPECT_TRUE(v->m_layoutStrips.IsEmpty());
  EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(TarvConsoleModules, AKindButtonSelectsThenDeselectsAndCancelChangesNothing) {
  CTarvConsoleView* v = Console();
  ASSERT_NE(nullptr, v);
  m_doc->SetModifiedFlag(FALSE);
  // The song has MIDI strips alone, so the audio and mains buttons find nothing to select on
  // either click.
  struct Case {
    int button;
    std::vector<int> first, second;
  } cases[] = {{IDC_TOGGLE_MIDI, {1, 1, 1}, {0, 0, 0}}, {IDC_TOGGLE_AUDIO, {0, 0, 0}, {0, 0, 0}},
               {IDC_TOGGLE_MAINS, {0, 0, 0}, {0, 0, 0}}};
  for (const Case& c : cases) {
    const INT_PTR r = Run(v, [&](CManageTracksDlg* d) {
      // With item 0 deselected, the first click on the MIDI button has something left to select.
      d->m_list.SetSel(0, FALSE);
      Click(d, c.button);
      EXPECT_EQ(c.first, Selected(d)) << c.button;
      Click(d, c.button);
      EXPECT_EQ(c.second, Selected(d)) << c.button;
      // A check changed, then Cancel.
      d->m_list.SetCheck(1, 1);
      Click(d, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, r);
    // Track 2 was checked in the dialog, yet it stays out of the layout and hidden.
    EXPECT_EQ((std::vector<BOOL>{TRUE, FALSE, TRUE}), InLayout(v));
    EXPECT_FALSE(v->FindTrackStrip(2)->strip->IsWindowVisible());
    EXPECT_FALSE(m_doc->IsModified());
  }
}

TEST_F(TarvConsoleModules, TheDialogMatchesItsReference) {
  CTarvConsoleView* v = Console();
  ASSERT_NE(nullptr, v);
  QImage img;
  Run(v, [&](CManageTracksDlg* d) {
    // Gives the picture a selected row beside the checked and unchecked ones.
    d->m_list.SetSel(2, TRUE);
    // Paints the dialog and its controls now, as the grab that follows takes what is on them. The
    // grab has to happen inside the steps, while the window still exists.
    d->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    AfxPumpMessages();
    img = d->AfxGrab();
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(AfxCompareWithReference(img, std::string(FM_TEST_DATA_DIR) + "/console-module-manager.png", 8, 40), "");
}

}  // namespace
