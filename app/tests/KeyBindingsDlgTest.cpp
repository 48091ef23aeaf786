// The Key Bindings dialog in the started program: the list it opens on, the
// MIDI switch and trigger taken on OK, Bind, Unbind and Zap All with Cancel
// undoing them, computer keys and MIDI notes selecting their entries, and a
// binding saved for the next start.
#include <functional>

#include "AppTestSupport.h"
#include "CKeyBindings.h"
#include "CKeyBindingsDlg.h"
#include "CPanelCommandCatalogue.h"
#include "CRegKey.h"
#include "CTarvelinDocTemplate.h"
#include "KeyBindingsRes.h"
#include "TarvelinRes.h"
#include "TestEnv.h"

using apptest::ShellTest;

namespace {
// Opens the Key Bindings dialog through the frame's command and checks the binding tables, list
// texts and registry values that come out of it. Edit installs a modal hook and runs a test's body
// while the dialog is up; the helpers set a control and then send the notification a user's action
// would cause. The tests look at the same CKeyBindings object the dialog changes, so a binding can
// be checked before OK or Cancel. Registry values a test depends on are written before Start, and
// a restart shows what was saved.
constexpr DWORD kUnbound = CKeyBindings::kUnbound;
// The command's row, stored as a slot's value. The computer slot of Ctrl+Q also has index 16,
// counting from Ctrl+A at 0, so the two uses of 16 below are unrelated.
constexpr int kRowPlay = 16;

void Click(CWnd* d, int id) { d->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)d->GetDlgItem(id)->m_hWnd); }

CListBox* List(CWnd* d, int id) { return static_cast<CListBox*>(d->GetDlgItem(id)); }

// Setting the selection from code sends no LBN_SELCHANGE, so it is sent by hand; without it the
// dialog would not follow the new entry.
void SelectList(CWnd* d, int id, int index) {
  List(d, id)->SetCurSel(index);
  d->SendMessage(WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), (LPARAM)List(d, id)->m_hWnd);
}

// Looks a target up by its item data, not its text, and gives -1 when the list has no such value.
int FindTarget(CWnd* d, DWORD value) {
  CListBox* t = List(d, IDC_KB_TARGETS);
  for (int i = 0; i < t->GetCount(); ++i)
    if ((DWORD)t->GetItemData(i) == value) return i;
  return -1;
}

CString Text(CListBox* l, int i) {
  CString s;
  l->GetText(i, s);
  return s;
}

class KeyBindingsDlgTest : public ShellTest {
 protected:
  // The note function and the Control key state are global and would carry over into the next
  // test, so they are put back even when a test stops half way.
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    CKeyBindingsDlg::s_pfnGetLastRemoteNote = &SeqGetLastRemoteNote;
    AfxSetAsyncKeyState(VK_CONTROL, false);
    ShellTest::TearDown();
  }
  // Runs the dialog through its command with the body inside it.
  void Edit(std::function<void(CKeyBindingsDlg*)> body) {
    bool ran = false;
    CDialog::SetModalHook([&](CDialog* d) {
      ran = true;
      // Lets messages posted while the dialog opened arrive before the body looks at its controls.
      AfxPumpMessages();
      // Another kind of dialog arrives as null, which is why the bodies check the pointer first.
      body(dynamic_cast<CKeyBindingsDlg*>(d));
    });
    // Sent, not posted: the call returns only after the dialog has closed, so the references
    // captured by the hook stay valid throughout.
    Frame()->SendMessage(WM_COMMAND, ID_OPTIONS_KEYBINDINGS, 0);
    CDialog::SetModalHook(nullptr);
    EXPECT_TRUE(ran);
  }
};
}  // namespace

TEST_F(KeyBindingsDlgTest, OpensOnTheMidiListWhenMidiKeysAreOnAndOkWithComputerShownSwitchesThemOff) {
  {
    CRegKey root("", TRUE, REGHIVE_CURRENT_USER);
    // Has to be stored before Start, since the bindings take the switch over while the program
    // starts.
    root.SetDword("RemoteControl", 1);
  }
  ASSERT_TRUE(Start());
  CKeyBindings* kb = GetKeyBindings();
  EXPECT_EQ(kb->m_bRemoteControl, 1);
  Edit([&](CKeyBindingsDlg* d) {
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(kb->m_bInDialog, 1);
    EXPECT_EQ(d->IsDlgButtonChecked(IDC_KB_MIDI), 1u);
    // One line for each MIDI note, 0 to 127.
    EXPECT_EQ(List(d, IDC_KB_KEYS)->GetCount(), 128);
    EXPECT_EQ(List(d, IDC_KB_KEYS)->GetCurSel(), 24);
    EXPECT_EQ(d->IsDlgButtonChecked(IDC_KB_ENABLED), 1u);
    // The Computer list, Enabled still checked, then OK.
    d->CheckRadioButton(IDC_KB_COMPUTER, IDC_KB_MIDI, IDC_KB_COMPUTER);
    // CheckRadioButton only moves the mark; the click is what makes the dialog swap the list.
    Click(d, IDC_KB_COMPUTER);
    EXPECT_EQ(List(d, IDC_KB_KEYS)->GetCount(), 62);
    // The column before the tab is blank for an unbound key and "*" for a bound one.
    EXPECT_EQ(std::string(Text(List(d, IDC_KB_KEYS), 16).GetString()), " \tCtrl+Q");
    // With Save off, OK changes the running bindings without the dialog being asked to store them.
    d->CheckDlgButton(IDC_KB_SAVE, 0);
    Click(d, IDOK);
  });
  EXPECT_EQ(kb->m_bInDialog, 0);
  EXPECT_EQ(kb->m_bRemoteControl, 0) << "closed with the Computer list shown";
  EXPECT_EQ(kb->m_nKeyType, CKeyBindings::KEYTYPE_COMPUTER);
}

TEST_F(KeyBindingsDlgTest, BindUnbindAndZapActAtOnceAndCancelRestoresEverySlot) {
  ASSERT_TRUE(Start());
  CKeyBindings* kb = GetKeyBindings();
  // Two slots are bound beforehand, so that Bind without a target and Unbind each have something
  // to remove and Cancel has something to bring back.
  kb->m_aComputerKeys[1] = kRowPlay;
  kb->m_aComputerKeys[2] = kRowPlay;
  DWORD before[CKeyBindings::kComputerKeys];
  std::memcpy(before, kb->m_aComputerKeys, sizeof before);
  Edit([&](CKeyBindingsDlg* d) {
    ASSERT_NE(d, nullptr);
    // Ctrl+A to Play.
    SelectList(d, IDC_KB_KEYS, 0);
    int play = FindTarget(d, kRowPlay);
    ASSERT_GE(play, 0);
    EXPECT_EQ(std::string(Text(List(d, IDC_KB_TARGETS), play).GetString()), "Realtime | Play");
    SelectList(d, IDC_KB_TARGETS, play);
    Click(d, IDC_KB_BIND);
    EXPECT_EQ(kb->m_aComputerKeys[0], (DWORD)kRowPlay) << "at once";
    EXPECT_EQ(std::string(Text(List(d, IDC_KB_KEYS), 0).GetString()), "*\tCtrl+A");
    // Ctrl+B with no target: Bind unbinds.
    SelectList(d, IDC_KB_KEYS, 1);
    EXPECT_EQ(List(d, IDC_KB_TARGETS)->GetCurSel(), play) << "its target shown";
    // Clears the target without a notification, so Bind finds nothing chosen when it is pressed.
    List(d, IDC_KB_TARGETS)->SetCurSel(-1);
    Click(d, IDC_KB_BIND);
    EXPECT_EQ(kb->m_aComputerKeys[1], kUnbound);
    // Unbind Ctrl+C.
    SelectList(d, IDC_KB_KEYS, 2);
    Click(d, IDC_KB_UNBIND);
    EXPECT_EQ(kb->m_aComputerKeys[2], kUnbound);
    EXPECT_EQ(List(d, IDC_KB_NONE)->GetCurSel(), 0);
    Click(d, IDC_KB_ZAP);   // the box answers OK
    for (DWORD v : kb->m_aComputerKeys) EXPECT_EQ(v, kUnbound);
    Click(d, IDCANCEL);
  });
  // Slots 1 and 2 must be back at Play after being unbound and zapped, and slot 0 at whatever it
  // held before it was bound.
  for (int i = 0; i < CKeyBindings::kComputerKeys; ++i) EXPECT_EQ(kb->m_aComputerKeys[i], before[i]) << i;
}

TEST_F(KeyBindingsDlgTest, AStoredControllerTriggerOpensOnItsControllerWithTheNoteOff) {
  {
    CRegKey key("Bindings", TRUE, REGHIVE_CURRENT_USER);
    key.SetDword("Version", 100);
    // A stored trigger of 128 or more means a controller: 192 - 128 = 64, the controller the combo
    // opens on. Smaller values are note numbers.
    key.SetDword("Shift", 192);
  }
  ASSERT_TRUE(Start());
  Edit([&](CKeyBindingsDlg* d) {
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->IsDlgButtonChecked(IDC_KB_SHIFT_CONTROLLER), 1u);
    auto* combo = static_cast<CComboBox*>(d->GetDlgItem(IDC_KB_CONTROLLER));
    // Entries 0 to 120, so an entry's index is its controller number.
    EXPECT_EQ(combo->GetCount(), 121);
    EXPECT_EQ(combo->GetCurSel(), 64);
    // Only the field belonging to the chosen kind of trigger is enabled, and the two swap when the
    // kind changes.
    EXPECT_FALSE(d->GetDlgItem(IDC_KB_SHIFT_NOTE)->IsWindowEnabled());
    EXPECT_TRUE(combo->IsWindowEnabled());
    // Back to a key trigger: the note edit comes on.
    d->CheckRadioButton(IDC_KB_SHIFT_KEY, IDC_KB_SHIFT_CONTROLLER, IDC_KB_SHIFT_KEY);
    Click(d, IDC_KB_SHIFT_KEY);
    EXPECT_TRUE(d->GetDlgItem(IDC_KB_SHIFT_NOTE)->IsWindowEnabled());
    EXPECT_FALSE(combo->IsWindowEnabled());
    // No click follows, so OK has to take the trigger from the checked button and the combo's
    // selection as they stand.
    d->CheckRadioButton(IDC_KB_SHIFT_KEY, IDC_KB_SHIFT_CONTROLLER, IDC_KB_SHIFT_CONTROLLER);
    combo->SetCurSel(7);
    d->CheckDlgButton(IDC_KB_SAVE, 0);
    Click(d, IDOK);
  });
  // Controller 7 is kept with 128 added, as 135, the same form in which the 192 above was stored.
  EXPECT_EQ(GetKeyBindings()->m_nShift, 7 + 128);
  EXPECT_EQ(GetKeyBindings()->m_bShiftIsController, 1);
}

namespace {
int g_learnedNote = -1;
// Hands a note out once: it is reset to -1 after being read, so a later tick gets FALSE and the
// key is left untouched.
BOOL FakeLastNote(int* key) {
  if (g_learnedNote < 0) return FALSE;
  if (key) *key = g_learnedNote;
  g_learnedNote = -1;
  return TRUE;
}
}  // namespace

TEST_F(KeyBindingsDlgTest, ComputerKeysAndMidiNotesSelectTheirEntries) {
  ASSERT_TRUE(Start());
  GetKeyBindings()->m_aComputerKeys[16] = kRowPlay;  // bound to a command: still selects
  // Replaces the dialog's source of played notes, so the test can supply one without a MIDI
  // device.
  CKeyBindingsDlg::s_pfnGetLastRemoteNote = &FakeLastNote;
  Edit([&](CKeyBindingsDlg* d) {
    ASSERT_NE(d, nullptr);
    CListBox* keys = List(d, IDC_KB_KEYS);
    keys->SetFocus();
    AfxSetAsyncKeyState(VK_CONTROL, true);
    MSG msg{keys->m_hWnd, WM_KEYDOWN, 'Q', 1, 0, {}};
    EXPECT_FALSE(GetKeyBindings()->TranslateKey(&msg)) << "in the dialog the key goes on to the list";
    // TranslateKey let the key pass, so the test delivers it to the list itself, as the message
    // loop would, with Control still held.
    keys->SendMessage(WM_KEYDOWN, 'Q', 1);
    AfxSetAsyncKeyState(VK_CONTROL, false);
    EXPECT_EQ(keys->GetCurSel(), 16);
    EXPECT_EQ(List(d, IDC_KB_TARGETS)->GetCurSel(), FindTarget(d, kRowPlay));
    // MIDI: a note played selects its key on the next tick.
    d->CheckRadioButton(IDC_KB_COMPUTER, IDC_KB_MIDI, IDC_KB_MIDI);
    Click(d, IDC_KB_MIDI);
    keys->SetFocus();
    // Set only after the MIDI list is shown; the timer message below makes the dialog ask for the
    // note, and 60 selects entry 60.
    g_learnedNote = 60;
    d->SendMessage(WM_TIMER, 1);
    EXPECT_EQ(keys->GetCurSel(), 60);
    Click(d, IDCANCEL);
  });
}

TEST_F(KeyBindingsDlgTest, ABindingSavedInTheDialogRunsAndShowsInTheMenusAfterARestart) {
  ASSERT_TRUE(Start());
  Edit([&](CKeyBindingsDlg* d) {
    ASSERT_NE(d, nullptr);
    SelectList(d, IDC_KB_KEYS, 16);  // Ctrl+Q
    SelectList(d, IDC_KB_TARGETS, FindTarget(d, kRowPlay));
    Click(d, IDC_KB_BIND);
    EXPECT_EQ(d->IsDlgButtonChecked(IDC_KB_SAVE), 1u) << "Save starts checked";
    Click(d, IDOK);
  });
  Stop();
  ASSERT_TRUE(Start());
  CRegKey key("Bindings", FALSE, REGHIVE_CURRENT_USER);
  // The value's name is K and the slot index, and its data is the command's row; both happen to be
  // 16 here.
  EXPECT_EQ(key.GetDword("K16", 0), (DWORD)kRowPlay);
  EXPECT_EQ(key.GetDword("Version", 0), 100u);
  EXPECT_EQ(GetKeyBindings()->m_aComputerKeys[16], (DWORD)kRowPlay);
  ASSERT_NE(GetDocTemplate()->OpenDocumentFile(nullptr), nullptr);  // Play needs a song
  AfxPumpMessages();
  int plays = 0;
  // Counts the command instead of listening for sound, so the check rests on the key reaching the
  // command.
  Frame()->OnCommandId(ID_TRANSPORT_PLAY, [&] { plays++; });
  AfxSetAsyncKeyState(VK_CONTROL, true);
  MSG msg{Frame()->m_hWnd, WM_KEYDOWN, 'Q', 1, 0, {}};
  EXPECT_TRUE(app->PreTranslateMessage(&msg));
  AfxSetAsyncKeyState(VK_CONTROL, false);
  // The counter is read only after the queue is empty, in case the key's command was posted.
  AfxPumpMessages();
  EXPECT_EQ(plays, 1);
  // The Transport menu's Play item shows the key once its popup has opened and closed.
  CMenu* bar = Frame()->GetMenu();
  CMenu* transport = nullptr;
  // Finds the popup by the command it holds, so the order of the menus on the bar doesn't matter.
  for (int i = 0; i < bar->GetMenuItemCount() && !transport; ++i)
    if (CMenu* sub = bar->GetSubMenu(i))
      for (int k = 0; k < sub->GetMenuItemCount(); ++k)
        if (sub->GetMenuItemID(k) == ID_TRANSPORT_PLAY) transport = sub;
  ASSERT_NE(transport, nullptr);
  Frame()->SendMessage(WM_INITMENUPOPUP, (WPARAM)transport->m_hMenu, 0);
  // Flags of 0xFFFF with no menu handle is how Windows reports that a menu has closed.
  Frame()->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  CString text;
  transport->GetMenuString(ID_TRANSPORT_PLAY, text, MF_BYCOMMAND);
  EXPECT_NE(std::string(text.GetString()).find("Ctrl+Q"), std::string::npos) << text.GetString();
}

TEST_F(KeyBindingsDlgTest, ThePanelChooserListsButtonsAndCommandsAndNoChoiceIsUnbound) {
  ASSERT_TRUE(Start());
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 200, 200), Frame(), 4242));
  CPanelCommandCatalogue::FillList(&combo, kRowPlay);
  CString text;
  combo.GetLBText(0, text);
  EXPECT_STREQ(text, "--- Standard Buttons ---");
  combo.GetLBText(1, text);
  EXPECT_STREQ(text, "OK");
  // The heading takes index 0 and the standard buttons follow from index 1, so Cancel's row value
  // is found at 4.
  EXPECT_EQ((DWORD)combo.GetItemData(4), (DWORD)CKeyBindings::kRowCancel);
  ASSERT_GE(combo.GetCurSel(), 0);
  combo.GetLBText(combo.GetCurSel(), text);
  EXPECT_STREQ(text, "Realtime | Play");
  DWORD value = 0;
  CPanelCommandCatalogue::GetSelected(&combo, &value);
  EXPECT_EQ(value, (DWORD)kRowPlay);
  // A value that is not listed selects nothing, and nothing chosen is unbound.
  combo.ResetContent();
  // A binding to a file has a value of its own that matches no listed button or command.
  CPanelCommandCatalogue::FillList(&combo, CKeyBindings::MakeFileBinding(CKeyBindings::kKindKsl, "x.ksl"));
  EXPECT_EQ(combo.GetCurSel(), -1);
  CPanelCommandCatalogue::GetSelected(&combo, &value);
  // The variable still held Play's row from before, so this also proves that GetSelected writes
  // the value when nothing is chosen.
  EXPECT_EQ(value, kUnbound);
  for (int i = 0; i < combo.GetCount(); ++i) {
    combo.GetLBText(i, text);
    // Menu texts can hold an "&" for the access key and a tab before the shortcut; the chooser has
    // to show names without either.
    EXPECT_EQ(std::string(text.GetString()).find('&'), std::string::npos) << text.GetString();
    EXPECT_EQ(std::string(text.GetString()).find('\t'), std::string::npos) << text.GetString();
  }
  combo.DestroyWindow();
}
