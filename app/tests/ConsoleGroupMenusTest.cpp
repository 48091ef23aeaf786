// The console's group menus and the group properties dialog, offscreen: a
// control's right click shows the "&Group" swatches with its group checked,
// the menu commands join and ungroup and mark the song modified, and the
// dialog edits a group's type and its members' start and end values.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <memory>
#include <string>
#include <vector>

#include "AfxImageCompare.h"
#include "AfxMsgBox.h"
#include "CBaseApp.h"
#include "CBaseManageGroupsDlg.h"
#include "CMenu.h"
#include "ConsoleControlTestSupport.h"
#include "ConsoleGroupTestSupport.h"
#include "ConsoleKitRes.h"

using fmtest::CEchoButton;
using fmtest::CEchoFader;
using fmtest::CStandInConsole;
using fmtest::CStandInSong;
using fmtest::NormalRange;

namespace {

using Range = std::pair<float, float>;

// Counts what the console's commands and the dialog ask of a group.
class CWatchedGroup : public CBaseConsoleGroupMgr {
public:
  CWatchedGroup(EGroupType t, const char* name, int index, CBaseConsoleView* v, COLORREF c)
      : CBaseConsoleGroupMgr(t, name, index, v, c) {}
  BOOL AddControl(CBaseConsoleControl* c) override {
    m_log += "add ";
    return CBaseConsoleGroupMgr::AddControl(c);
  }
  BOOL RemoveControl(CBaseConsoleControl* c, BOOL reset) override {
    m_log += reset ? "remove+reset " : "remove ";
    return CBaseConsoleGroupMgr::RemoveControl(c, reset);
  }
  // The entry is written before the base call, so the removes and adds that the base makes while
  // changing the type come after it: "type0 remove+reset remove+reset add add ". Calls made by the
  // dialog itself stand before the type entry. The number is the enum value, as in type0 for
  // Absolute, type1 for Relative and type2 for Custom.
  BOOL SetType(EGroupType t) override {
    m_log += "type" + std::to_string((int)t) + " ";
    m_bInSetType = true;
    const BOOL r = CBaseConsoleGroupMgr::SetType(t);
    m_bInSetType = false;
    return r;
  }
  // Every entry ends in a space and the tests compare the whole string, so both the order and the
  // number of calls count. Clear it after preparing members, or their adds show up in the expected
  // text.
  std::string m_log;
  bool m_bInSetType = false;
};

// A fader of the console that shows as a window on its strip.
class CShownFader : public CEchoFader {
public:
  CShownFader(float value) : CEchoFader(0, 127, value) {}
};

class ConsoleGroupMenus : public ::testing::Test {
protected:
  void SetUp() override {
    AfxEnsureApplication();
    ASSERT_TRUE(m_frame.CreateEx(0, nullptr, "console", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    m_view = new CStandInConsole;
    // In MFC, AddView also points the view at its document. It is the modified flag of this song
    // that the menu tests read.
    m_song.AddView(m_view);
    ASSERT_TRUE(m_view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &m_frame, 0xE900));
    // Group C is watched.
    delete m_view->m_faderGroups.GetAt(2);
    // The new group takes the same slot, type, name and colour as the one just deleted, so index 2
    // still behaves as group C. Until SetAt below, the array holds a pointer to a deleted object;
    // nothing may ask for group C in between.
    m_watched = new CWatchedGroup(CBaseConsoleGroupMgr::Absolute, "C", 2, m_view, CBaseConsoleView::kFaderGroupColors[2]);
    m_view->m_faderGroups.SetAt(2, m_watched);
    // The two faders share id 541 and differ only by strip number, 1 and 2. The button sits on the
    // first fader's strip with an id of its own.
    m_view->Register(&m_fader, 0, 1, 541);
    m_view->Register(&m_other, 0, 2, 541);
    m_view->Register(&m_button, 0, 1, 539);
    // Register has already made this strip, so Strip returns the existing one. The fader's parent
    // window and its m_pStrip are therefore the same object, which lets a right press on the
    // window find its control.
    CBaseConsoleStrip* strip = m_view->Strip(0, 1);
    ASSERT_TRUE(strip->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 250), m_view, 100));
    // Only this fader gets a window. The other fader and the button are driven by direct calls to
    // the view.
    ASSERT_TRUE(m_fader.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 50, 146), strip, 541));
    // Whatever the preparation did to the flag is wiped, so a later TRUE comes from the command
    // under test.
    m_song.SetModifiedFlag(FALSE);
  }
  // The controls are members of the fixture and outlive the view, so they must leave their groups
  // while the view and its groups still exist. A control destroyed while it has a group calls that
  // group's RemoveControl.
  void TearDown() override {
    // Both hooks are global and may hold lambdas that refer to locals of the finished test, so
    // they must not stay set for the next one.
    AfxSetTrackPopupHook(nullptr);
    CDialog::SetModalHook(nullptr);
    for (CBaseConsoleControl* c : {(CBaseConsoleControl*)&m_fader, (CBaseConsoleControl*)&m_other,
                                   (CBaseConsoleControl*)&m_button}) {
      // The group is told first, because SetGroup(nullptr) only clears the control's own pointer
      // and would leave the control in the group's list.
      if (c->GetGroup()) c->GetGroup()->RemoveControl(c, FALSE);
      c->SetGroup(nullptr);
    }
    // The fader's window goes before the view, since its parent strip is owned by the view and
    // disappears with it.
    m_fader.DestroyWindow();
    m_view->DestroyWindow();   // the view deletes itself
    m_frame.DestroyWindow();
  }
  // The command chosen from the control's menu.
  void Choose(CBaseConsoleControl* c, UINT id, bool button = false) {
    // The hook stands in for the user's pick: the id it returns is taken as the chosen command, so
    // no menu waits for input. It is cleared again after the call, so a test that wants to inspect
    // a menu sets its own hook after calling Choose.
    AfxSetTrackPopupHook([id](HMENU, POINT, CWnd*) { return id; });
    if (button)
      m_view->OnButtonContextMenu(c, 10, 10);
    else
      m_view->OnControlContextMenu(c, 10, 10);
    AfxSetTrackPopupHook(nullptr);
  }

  CStandInSong m_song;
  CWnd m_frame;
  CStandInConsole* m_view = nullptr;
  CWatchedGroup* m_watched = nullptr;
  CShownFader m_fader{50}, m_other{100};
  CEchoButton m_button{0};
};

}  // namespace

TEST_F(ConsoleGroupMenus, ARightClickOnAFaderShowsTheTwelveSwatchesWithItsGroupChecked) {
  Choose(&m_fader, ID_CONSOLE_GROUP_FIRST + 2);
  int tracked = 0;
  // Returning 0 means that nothing was chosen, so the group stays as it is. The lambda returns a
  // value, and the ASSERT macros of gtest work only in void functions; hence EXPECT_NE followed by
  // a plain return when the submenu is null.
  AfxSetTrackPopupHook([&](HMENU h, POINT, CWnd* owner) -> UINT {
    ++tracked;
    EXPECT_EQ(owner, m_view);
    CMenu* popup = CMenu::FromHandle(h);
    CString text;
    popup->GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(std::string(text.GetString()), "&Group");
    CMenu* swatches = popup->GetSubMenu(0);
    EXPECT_NE(swatches, nullptr);
    if (!swatches) return 0;
    EXPECT_EQ(swatches->GetMenuItemCount(), 12);
    for (int i = 0; i < 12; ++i) {
      const UINT id = ID_CONSOLE_GROUP_FIRST + (UINT)i;
      EXPECT_EQ(swatches->GetMenuItemID(i), id);
      // Comparing with i == 2 checks both sides: the swatch of group C is ticked and the other
      // eleven are not.
      EXPECT_EQ((swatches->GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED) != 0, i == 2) << i;
    }
    EXPECT_EQ(popup->GetMenuItemID(1), (UINT)ID_CONSOLE_UNGROUP);
    EXPECT_EQ(popup->GetMenuItemID(2), (UINT)ID_CONSOLE_GROUP_PROPS);
    return 0;
  });
  // The fader's right press reaches its strip, which asks the view.
  fmtest::Press(m_fader.AfxGetWidget(), QPoint(20, 60), Qt::NoModifier, Qt::RightButton);
  fmtest::Release(m_fader.AfxGetWidget(), QPoint(20, 60), Qt::RightButton);
  // Press and release together must open one menu, not one each.
  EXPECT_EQ(tracked, 1);
  EXPECT_EQ(m_view->m_pContextControl, &m_fader);
}

TEST_F(ConsoleGroupMenus, JoiningItsOwnGroupUngroupsThenJoinsAndUngroupMarksTheSongModified) {
  Choose(&m_fader, ID_CONSOLE_GROUP_FIRST + 2);
  EXPECT_EQ(m_watched->m_log, "add ");
  EXPECT_TRUE(m_song.IsModified());
  EXPECT_EQ(m_fader.GetGroup(), m_watched);
  EXPECT_EQ(m_fader.GetCapColour(), CBaseConsoleView::kFaderGroupColors[2]);
  m_watched->m_log.clear();
  Choose(&m_fader, ID_CONSOLE_GROUP_FIRST + 2);
  // A control that is already a member goes through the same leave and join as a newcomer. The
  // count below shows that it is not listed twice.
  EXPECT_EQ(m_watched->m_log, "remove+reset add ");   // told both times
  EXPECT_EQ(m_watched->GetMemberCount(), 1);
  // To another group: out of C first.
  m_watched->m_log.clear();
  Choose(&m_fader, ID_CONSOLE_GROUP_FIRST + 4);
  // Group 4 is not a watched group, so its own add leaves no trace here; the log holds just the
  // departure from C.
  EXPECT_EQ(m_watched->m_log, "remove+reset ");
  EXPECT_EQ(m_fader.GetGroup(), m_view->m_faderGroups.GetAt(4));
  m_song.SetModifiedFlag(FALSE);
  Choose(&m_fader, ID_CONSOLE_UNGROUP);
  EXPECT_FALSE(m_fader.IsGrouped());
  // Membership is kept on both sides, as the control's pointer and the group's list, so each side
  // is checked.
  EXPECT_FALSE(m_view->m_faderGroups.GetAt(4)->HasControl(&m_fader));
  EXPECT_TRUE(m_song.IsModified());
  // Ungrouping a control in no group changes nothing.
  m_song.SetModifiedFlag(FALSE);
  Choose(&m_fader, ID_CONSOLE_UNGROUP);
  EXPECT_FALSE(m_song.IsModified());
}

TEST_F(ConsoleGroupMenus, AButtonsMenuOffersTheButtonGroupsUngroupAndRemoteControl) {
  Choose(&m_button, ID_CONSOLE_BTN_GROUP_FIRST + 1, true);
  EXPECT_EQ(m_button.GetGroup(), m_view->m_btnGroups.GetAt(1));
  EXPECT_TRUE(m_song.IsModified());
  AfxSetTrackPopupHook([&](HMENU h, POINT, CWnd*) -> UINT {
    CMenu* popup = CMenu::FromHandle(h);
    CString text;
    popup->GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(std::string(text.GetString()), "&Group");
    CMenu* groups = popup->GetSubMenu(0);
    EXPECT_NE(groups, nullptr);
    if (!groups) return 0;
    EXPECT_EQ(groups->GetMenuItemCount(), 12);
    CString name;
    // Position 11 is the last of the twelve entries, counted from 0.
    groups->GetMenuString(11, name, MF_BYPOSITION);
    EXPECT_EQ(std::string(name.GetString()), "X");
    EXPECT_TRUE(groups->GetMenuState(ID_CONSOLE_BTN_GROUP_FIRST + 1, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(groups->GetMenuState(ID_CONSOLE_BTN_GROUP_FIRST, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_EQ(popup->GetMenuItemID(1), (UINT)ID_CONSOLE_BTN_UNGROUP);
    EXPECT_EQ(popup->GetMenuItemID(2), 0u);   // a separator
    EXPECT_EQ(popup->GetMenuItemID(3), (UINT)ID_CONSOLE_REMOTE_CONTROL);
    // This time the hook picks a command, so the same OnButtonContextMenu call that shows the menu
    // also ungroups the button.
    return ID_CONSOLE_BTN_UNGROUP;
  });
  // Joining the group above has set the flag, so it is cleared here to let the ungroup prove that
  // it sets it again.
  m_song.SetModifiedFlag(FALSE);
  m_view->OnButtonContextMenu(&m_button, 5, 5);
  EXPECT_FALSE(m_button.IsGrouped());
  EXPECT_TRUE(m_song.IsModified());
}

TEST_F(ConsoleGroupMenus, GroupPropertiesOpensOnTheControlsGroupManageGroupsOnTheFirst) {
  Choose(&m_fader, ID_CONSOLE_GROUP_FIRST + 2);
  std::vector<std::string> captions;
  // One hook serves both dialogs. It notes the caption and then cancels, so that DoModal returns
  // instead of waiting for a user.
  CDialog::SetModalHook([&](CDialog* d) {
    CString c;
    d->GetWindowText(c);
    captions.push_back(c.GetString());
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  Choose(&m_fader, ID_CONSOLE_GROUP_PROPS);
  m_view->SendMessage(WM_COMMAND, ID_CONSOLE_MANAGE_GROUPS, 0);
  // The caption tells which group the dialog opened on: C for the fader that was right-clicked, A
  // for the command that has no control to go by.
  EXPECT_EQ(captions, (std::vector<std::string>{"Group C Properties", "Group A Properties"}));
}

TEST_F(ConsoleGroupMenus, GroupPropertiesMarksTheSongModifiedOnOkOnly) {
  // Neither pass edits anything, so OK marks the song even when the values are as before.
  for (int answer : {IDCANCEL, IDOK}) {
    m_song.SetModifiedFlag(FALSE);
    CDialog::SetModalHook([answer](CDialog* d) { d->SendMessage(WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0); });
    m_view->SendMessage(WM_COMMAND, ID_CONSOLE_MANAGE_GROUPS, 0);
    EXPECT_EQ(m_song.IsModified(), answer == IDOK) << answer;
  }
}

TEST_F(ConsoleGroupMenus, TheZoomPopupModeReachesEveryZoomFaderOfTheStrips) {
  CBaseConsoleZoomFader zoom(0.0f, 127.0f, 0.0f, 127.0f, 64.0f, 64.0f, FALSE, FALSE, "", "", TRUE, 0, 0, FALSE, FALSE,
                             FALSE, FALSE, 1.0f, 0, FALSE, 0, FALSE);
  m_view->Register(&zoom, 0, 1, 560);
  m_view->AddStrip(m_view->Strip(0, 1));
  // The flag is tried at FALSE and then at TRUE, so a fader that merely kept the mode it was built
  // with would fail one of the two checks.
  m_view->m_bZoomPopup = FALSE;
  m_view->ApplyZoomPopupMode();
  EXPECT_FALSE(zoom.m_bPopupMode);
  m_view->m_bZoomPopup = TRUE;
  m_view->ApplyZoomPopupMode();
  EXPECT_TRUE(zoom.m_bPopupMode);
  // The zoom fader is a local, while the strip and the console keep plain pointers to it. All of
  // them must be dropped before the test ends. The pop_back below is right only because the zoom
  // fader was the last control registered on this strip.
  m_view->RemoveStrip(m_view->Strip(0, 1));
  m_view->Forget(&zoom);
  m_view->Strip(0, 1)->m_controls.pop_back();
}

// ---- the dialog

namespace {

class ConsoleGroupsDialog : public ConsoleGroupMenus {
protected:
  // The members a, b (and c) of group C, of the type, at these values.
  void Members(CBaseConsoleGroupMgr::EGroupType type, std::vector<std::tuple<CEchoFader*, float, Range>> members) {
    // The type is written straight to the field, because SetType would rejoin members and add to
    // the log. It must be set before the adds, since AddControl works out the ranges by type;
    // under Custom the ranges given here are kept.
    m_watched->m_eType = type;
    for (auto& [f, v, r] : members) {
      f->SetPos(v, FALSE);
      f->SetNormalRange(r.first, r.second);
      f->SetGroup(m_watched);
      m_watched->AddControl(f);
    }
    m_watched->m_log.clear();
  }
  // Runs the dialog on group C with the steps; its answer.
  int Run(std::function<void(CBaseManageGroupsDlg*)> steps) {
    // The cast holds as long as the dialog made below is the only one that runs modally during the
    // steps. The hook refers to the local steps, so it is cleared before returning.
    CDialog::SetModalHook([&](CDialog* d) { steps(static_cast<CBaseManageGroupsDlg*>(d)); });
    CBaseManageGroupsDlg dlg(&m_view->m_faderGroups, m_view->m_nFaderGroups, m_view, m_watched);
    const int r = (int)dlg.DoModal();
    CDialog::SetModalHook(nullptr);
    return r;
  }
  static void Click(CDialog* d, int id) { d->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  // In Windows, LB_SETCURSEL does not notify the parent, so LBN_SELCHANGE is sent by hand. Without
  // it the dialog would neither take over the edits nor show the newly selected member.
  static void Select(CBaseManageGroupsDlg* d, int i) {
    d->m_list.SetCurSel(i);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GROUP_MEMBERS, LBN_SELCHANGE), (LPARAM)d->m_list.m_hWnd);
  }
  // A line is the name, the start and the end with tabs between them; for a control without a name
  // it begins with the tab.
  static std::string Line(CBaseManageGroupsDlg* d, int i) {
    CString s;
    d->m_list.GetText(i, s);
    return s.GetString();
  }
  static std::string Text(CDialog* d, int id) {
    CString s;
    d->GetDlgItemText(id, s);
    return s.GetString();
  }
  CEchoFader m_third{0, 127, 0};
};

}  // namespace

TEST_F(ConsoleGroupsDialog, SwapTurnsAMemberRoundKeepingItsPlaceFromTheOtherEnd) {
  m_fader.SetName("Vol 1");
  Members(CBaseConsoleGroupMgr::Custom, {{&m_fader, 40, {10, 100}}});
  const int r = Run([&](CBaseManageGroupsDlg* d) {
    EXPECT_EQ(Line(d, 0), "Vol 1\t10\t100");
    Click(d, IDC_GROUP_SWAP);
    CBaseManageGroupsDlg::CGroupMemberValues* v = d->GetMemberValues(0);
    EXPECT_EQ(v->m_fStart, 100);
    EXPECT_EQ(v->m_fEnd, 10);
    // The value keeps its distance from the start: 40 is 30 above 10, so after the swap it is 30
    // below 100, which is 70.
    EXPECT_EQ(v->m_fValue, 70);
    EXPECT_EQ(Line(d, 0), "Vol 1\t100\t10");
    EXPECT_EQ(Text(d, IDC_GROUP_START), "100");
    EXPECT_EQ(Text(d, IDC_GROUP_END), "10");
    Click(d, IDOK);
  });
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(NormalRange(&m_fader), Range(100, 10));
  EXPECT_EQ(m_fader.GetValue(), 70);
}

TEST_F(ConsoleGroupsDialog, ATypedStartTakenOverByAnotherSelectionClampsTheValue) {
  Members(CBaseConsoleGroupMgr::Custom, {{&m_fader, 20, {10, 100}}, {&m_other, 64, {0, 127}}});
  Run([&](CBaseManageGroupsDlg* d) {
    d->SetDlgItemText(IDC_GROUP_START, "30");
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GROUP_START, EN_CHANGE), 0);
    EXPECT_TRUE(d->m_bEditsChanged);
    // Changing the selection is what takes the typed text over into member 0. Its value of 20 then
    // lies below the new start and is raised to 30.
    Select(d, 1);
    EXPECT_EQ(d->GetMemberValues(0)->m_fValue, 30);
    EXPECT_EQ(Line(d, 0), "\t30\t100");
    EXPECT_EQ(Text(d, IDC_GROUP_START), "0");   // the second member's now
    Click(d, IDOK);
  });
  EXPECT_EQ(m_fader.GetValue(), 30);
  // Source 0 tells this apart from a move carried over by the group, which arrives with source 1.
  EXPECT_EQ(m_fader.GetValueSource(), 0);
  EXPECT_EQ(NormalRange(&m_fader), Range(30, 100));
  // The type is still Custom, and SetType with the current type rejoins nobody. The removes before
  // it and the adds after it are therefore the dialog's own.
  EXPECT_EQ(m_watched->m_log, "remove+reset remove+reset type2 add add ");
}

TEST_F(ConsoleGroupsDialog, AnEditNotTakenOverIsDroppedBySwitchingTypeTakenOverOnesStay) {
  Members(CBaseConsoleGroupMgr::Custom, {{&m_fader, 20, {10, 100}}, {&m_other, 64, {0, 127}}});
  Run([&](CBaseManageGroupsDlg* d) {
    d->SetDlgItemText(IDC_GROUP_END, "90");
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GROUP_END, EN_CHANGE), 0);
    Select(d, 1);   // taken over
    d->SetDlgItemText(IDC_GROUP_START, "5");
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GROUP_START, EN_CHANGE), 0);
    Click(d, IDC_GROUP_RELATIVE);   // not taken over
    EXPECT_FALSE(d->GetDlgItem(IDC_GROUP_MEMBERS)->IsWindowEnabled());
    Click(d, IDC_GROUP_CUSTOM);
    // The end of 90 was stored when the selection moved on. The start of 5 was still only text in
    // the edit when the type changed, so the second member shows its old 0 below.
    EXPECT_EQ(Line(d, 0), "\t10\t90");
    EXPECT_EQ(Line(d, 1), "\t0\t127");
    Click(d, IDOK);
  });
  EXPECT_EQ(NormalRange(&m_fader), Range(10, 90));
  EXPECT_EQ(NormalRange(&m_other), Range(0, 127));
}

TEST_F(ConsoleGroupsDialog, OkOnARelativeGroupRestoresEachRangeAndRejoins) {
  m_watched->m_eType = CBaseConsoleGroupMgr::Relative;
  m_fader.SetPos(64, FALSE);
  m_other.SetPos(32, FALSE);
  for (CEchoFader* f : {(CEchoFader*)&m_fader, (CEchoFader*)&m_other}) {
    f->SetGroup(m_watched);
    m_watched->AddControl(f);
  }
  m_watched->m_log.clear();
  Run([&](CBaseManageGroupsDlg* d) {
    EXPECT_EQ(d->m_list.GetCount(), 0);   // no custom fields for Relative
    EXPECT_FALSE(d->GetDlgItem(IDC_GROUP_SWAP)->IsWindowEnabled());
    Click(d, IDOK);
  });
  EXPECT_EQ(m_watched->m_log, "remove+reset remove+reset type1 add add ");
  EXPECT_EQ(NormalRange(&m_fader), Range(0, 127));
  // The ratio is 2 to 1, so when the first fader is at its top of 127 the second is at 127 * 32 /
  // 64 = 63.5.
  EXPECT_EQ(NormalRange(&m_other), Range(0, 63.5f));
  EXPECT_EQ(m_watched->GetMember(0), &m_fader);
  EXPECT_EQ(m_watched->GetMember(1), &m_other);
}

TEST_F(ConsoleGroupsDialog, CustomToAbsoluteRunsOnlySetType) {
  Members(CBaseConsoleGroupMgr::Custom, {{&m_fader, 50, {20, 90}}, {&m_other, 100, {95, 105}}});
  Run([&](CBaseManageGroupsDlg* d) {
    EXPECT_EQ(d->m_list.GetCount(), 2);
    Click(d, IDC_GROUP_ABSOLUTE);
    EXPECT_EQ(d->m_list.GetCount(), 0);
    EXPECT_EQ(Text(d, IDC_GROUP_START), "");
    Click(d, IDOK);
  });
  // With a real change of type, SetType does the leaving and rejoining, and the dialog adds no
  // round of its own.
  EXPECT_EQ(m_watched->m_log, "type0 remove+reset remove+reset add add ");
  EXPECT_EQ(m_watched->GetType(), CBaseConsoleGroupMgr::Absolute);
  // The values are 50 and 100, a distance of 50 that Absolute keeps. The first can rise only to
  // 127 - 50 = 77 and the second can fall only to 50. The custom ranges play no part any more.
  EXPECT_EQ(NormalRange(&m_fader), Range(0, 77));
  EXPECT_EQ(NormalRange(&m_other), Range(50, 127));
}

TEST_F(ConsoleGroupsDialog, AStartOutOfRangeShowsTheRangeMessageAndKeepsTheOldValue) {
  Members(CBaseConsoleGroupMgr::Custom, {{&m_fader, 40, {10, 100}}});
  // The out-of-range message is answered with OK from here, and the log is emptied so that its
  // front entry belongs to this test.
  CMessageBoxAnswer answer(IDOK);
  AfxClearMessageBoxLog();
  Run([&](CBaseManageGroupsDlg* d) {
    d->SetDlgItemText(IDC_GROUP_START, "128");
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GROUP_START, EN_CHANGE), 0);
    // 128 is one above the top of the range, so the number held stays at 10 although the edit
    // showed 128.
    EXPECT_EQ(d->m_start.GetInt(), 10);
    Click(d, IDCANCEL);
  });
  // ASSERT stops the test here, because front() on an empty log would be undefined.
  ASSERT_FALSE(AfxMessageBoxLog().empty());
  EXPECT_EQ(AfxMessageBoxLog().front().text, "Please enter a value from 0 through 127");
  EXPECT_EQ(NormalRange(&m_fader), Range(10, 100));
  EXPECT_TRUE(m_watched->m_log.empty());   // Cancel leaves the group alone
}

TEST_F(ConsoleGroupsDialog, LooksAsItsReference) {
  m_fader.SetName("Vol 1");
  m_other.SetName("Vol 2");
  Members(CBaseConsoleGroupMgr::Custom, {{&m_fader, 40, {10, 100}}, {&m_other, 64, {127, 0}}});
  // The edits' spin buttons as the program's screen fonts size them,
  // whichever test ran before.
  const int aveChar = g_nAveCharWidth, line = g_nLineHeight;
  // These are globals shared by all tests, so they are set before the dialog is built and put back
  // afterwards.
  g_nAveCharWidth = 7;
  g_nLineHeight = 16;
  QImage img;
  Run([&](CBaseManageGroupsDlg* d) {
    // RDW_UPDATENOW paints at once, children included, so the grab below does not catch a
    // half-drawn dialog. The image must be taken inside the steps, while the dialog is still open.
    d->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    img = d->AfxGrab();
    Click(d, IDCANCEL);
  });
  g_nAveCharWidth = aveChar;
  g_nLineHeight = line;
  EXPECT_EQ(AfxCompareWithReference(img, std::string(FM_TEST_DATA_DIR) + "/console-group-dialog.png", 8, 40), "");
}
