// The assign-instruments dialog driven through its controls, over a host
// with two output ports and the map file in the settings folder.
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>

#include <functional>
#include <memory>

#include <string>
#include <vector>

#include "CAssignInstrumentsDlg.h"
#include "InsTestSupport.h"
#include "InstrumentFile.h"
#include "TestEnv.h"
#include "win32/Win32Settings.h"

namespace {

// Asks only whether the name exists, so a folder at that path counts too.
bool Exists(const std::string& p) { return access(p.c_str(), F_OK) == 0; }

// Stands in for the application: it names the ports, and it records messages and change notices so
// that a test can count them afterwards.
class FakeHost : public IInstrMgrHostApp {
 public:
  // With 16 channels to a port, two ports give the dialog 32 pairs to list.
  int GetOutputPortCount() override { return 2; }
  LPCSTR GetOutputPortName(int port) override { return port == 0 ? "Synth" : "Keys"; }
  void SetStatusText(LPCSTR, ...) override {}
  void ShowMessage(LPCSTR text) override { messages.push_back(text); }
  void InstrumentsChanged() override { ++changed; }
  std::vector<std::string> messages;
  int changed = 0;
};

// Each test starts with three named instruments beside the default one, an empty settings folder
// and the save flag set. m_host is the change sink from SetUp to TearDown.
class AssignInstrumentsDlgTest : public InstrumentState {
 protected:
  void SetUp() override {
    InstrumentState::SetUp();
    // A map file left by an earlier test would otherwise be read back on Cancel.
    fmtest::ClearSettingsDir();
    SeqSetInstrumentChangeSink(&m_host);
    // The flag is static and outlives a dialog, so a test that clears it would change the next
    // one.
    CAssignInstrumentsDlg::SetSaveFlag(TRUE);
    m_a = AddInstrument("Alpha");
    m_b = AddInstrument("Bravo");
    m_c = AddInstrument("Charlie");
  }
  void TearDown() override {
    // The hook, the define procedure and the sink are global. They are cleared here because the
    // sink points into this fixture, which is gone after the test.
    CDialog::SetModalHook(nullptr);
    CAssignInstrumentsDlg::SetDefineProc(nullptr);
    SeqSetInstrumentChangeSink(nullptr);
    InstrumentState::TearDown();
  }
  // Runs the dialog for a pair; the hook acts inside it and ends it.
  void Run(int port, int channel, std::function<void(CAssignInstrumentsDlg*)> act) {
    // The cast is unchecked, so no other kind of dialog may run while the hook is set. The act has
    // to press OK or Cancel itself, and its captures by reference stay valid because the run is
    // over before Run returns.
    CDialog::SetModalHook([&](CDialog* d) { act(static_cast<CAssignInstrumentsDlg*>(d)); });
    SeqRunAssignInstrumentsDlg(port, channel, nullptr);
    CDialog::SetModalHook(nullptr);
  }
  // Selects exactly the given pairs. An item is port * 16 + channel, so {0, 1} means channels 0
  // and 1 of port 0.
  static void SelectPairs(CAssignInstrumentsDlg* d, std::initializer_list<int> items) {
    // Index -1 addresses the whole list and clears it first; SetSel on its own adds to a multiple
    // selection.
    d->m_ports.SetSel(-1, FALSE);
    for (int i : items) d->m_ports.SetSel(i, TRUE);
    // A list box sends no LBN_SELCHANGE when code sets its selection, so the message is sent by
    // hand; without it the dialog would not follow.
    d->SendMessage(WM_COMMAND, MAKEWPARAM(8806, LBN_SELCHANGE), (LPARAM)d->m_ports.m_hWnd);
  }
  // Picks an instrument as a user's click would: selection first, then the notice. The name has to
  // be in the list, since a failed search gives -1, which clears the selection.
  static void Click(CAssignInstrumentsDlg* d, const char* name) {
    d->m_instruments.SetCurSel(d->m_instruments.FindStringExact(-1, name));
    d->SendMessage(WM_COMMAND, MAKEWPARAM(8807, LBN_SELCHANGE), (LPARAM)d->m_instruments.m_hWnd);
  }
  // The selected instrument's name, or an empty string when none is selected, as for pairs that
  // differ.
  static CString Shown(CAssignInstrumentsDlg* d) {
    CString s;
    int sel = d->m_instruments.GetCurSel();
    if (sel != LB_ERR) d->m_instruments.GetText(sel, s);
    return s;
  }
  // The id must belong to a control of the dialog, because the result of GetDlgItem is used
  // unchecked.
  static void Press(CDialog* d, int id) {
    d->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)d->GetDlgItem(id)->m_hWnd);
  }
  FakeHost m_host;
  CInstrument *m_a, *m_b, *m_c;
};

TEST_F(AssignInstrumentsDlgTest, OpensOnItsPairAndListsPortsChannelsAndInstruments) {
  SeqSetInstrumentFor(1, 9, m_b);
  Run(1, 9, [&](CAssignInstrumentsDlg* d) {
    EXPECT_EQ(d->m_ports.GetCount(), 32);
    CString first, item;
    d->m_ports.GetText(0, first);
    EXPECT_EQ(first, "1: Synth / 1");
    ASSERT_EQ(d->m_ports.GetSelCount(), 1);
    int sel = -1;
    d->m_ports.GetSelItems(1, &sel);
    // Port 1, channel 9 is item 1 * 16 + 9 = 25. The text counts both from one, hence "2: Keys /
    // 10".
    EXPECT_EQ(sel, 25);
    d->m_ports.GetText(sel, item);
    EXPECT_EQ(item, "2: Keys / 10");
    // Sorted, with the default instrument of the set among them.
    std::vector<std::string> names;
    for (int i = 0; i < d->m_instruments.GetCount(); ++i) {
      CString s;
      d->m_instruments.GetText(i, s);
      names.push_back(s.GetString());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"<default>", "Alpha", "Bravo", "Charlie"}));
    EXPECT_EQ(Shown(d), "Bravo");
    // No define procedure is set in this test, and that is what keeps the button disabled.
    EXPECT_FALSE(d->GetDlgItem(8809)->IsWindowEnabled()) << "no instrument manager to open";
    EXPECT_EQ(d->IsDlgButtonChecked(8808), (UINT)BST_CHECKED);
    Press(d, IDCANCEL);
  });
}

TEST_F(AssignInstrumentsDlgTest, PairsWithDifferentInstrumentsShowNoneAndAClickAssignsBoth) {
  SeqSetInstrumentFor(0, 0, m_a);
  SeqSetInstrumentFor(0, 1, m_b);
  // The dialog opens on (0, 0) alone and so shows Alpha; only adding (0, 1) to the selection makes
  // the instruments differ.
  Run(0, 0, [&](CAssignInstrumentsDlg* d) {
    EXPECT_EQ(Shown(d), "Alpha");
    SelectPairs(d, {0, 1});
    EXPECT_EQ(Shown(d), "");
    Click(d, "Charlie");
    EXPECT_EQ(SeqGetInstrument(0, 0), m_c) << "an assignment takes effect at once";
    EXPECT_EQ(SeqGetInstrument(0, 1), m_c);
    EXPECT_EQ(Shown(d), "Charlie");
    d->CheckDlgButton(8808, BST_UNCHECKED);
    Press(d, IDOK);
  });
  EXPECT_EQ(SeqGetInstrument(0, 0), m_c);
  EXPECT_EQ(SeqGetInstrument(0, 1), m_c);
  // Two pairs changed but the count is one: the notice comes once for the OK, not once for each
  // pair. Setting pairs directly, as at the top of the test, does not count either.
  EXPECT_EQ(m_host.changed, 1) << "the views hear of the change";
  // The check box cleared: nothing written, and the next dialog starts cleared.
  EXPECT_FALSE(Exists(SeqGetInstrumentMapFile()));
  EXPECT_FALSE(CAssignInstrumentsDlg::GetSaveFlag());
  Run(0, 0, [&](CAssignInstrumentsDlg* d) {
    EXPECT_EQ(d->IsDlgButtonChecked(8808), (UINT)BST_UNCHECKED);
    Press(d, IDCANCEL);
  });
}

TEST_F(AssignInstrumentsDlgTest, OkWithSaveWritesTheMapFileForTheNextRun) {
  Run(1, 0, [&](CAssignInstrumentsDlg* d) {
    Click(d, "Bravo");
    Press(d, IDOK);
  });
  ASSERT_TRUE(Exists(SeqGetInstrumentMapFile()));
  // Dropping the assignment in memory first means that Bravo can only come back from the file.
  SeqClearInstrumentFor(1, 0);
  ASSERT_TRUE(SeqReadInstrumentMap(SeqGetInstrumentMapFile().c_str()));
  EXPECT_EQ(SeqGetInstrument(1, 0), m_b);
  // Double-clicking an instrument is OK.
  Run(1, 1, [&](CAssignInstrumentsDlg* d) {
    Click(d, "Alpha");
    d->SendMessage(WM_COMMAND, MAKEWPARAM(8807, LBN_DBLCLK), (LPARAM)d->m_instruments.m_hWnd);
  });
  EXPECT_EQ(SeqGetInstrument(1, 1), m_a);
  // One notice for each of the two runs that ended in OK; clearing a pair and reading the map
  // added none.
  EXPECT_EQ(m_host.changed, 2);
  EXPECT_TRUE(m_host.messages.empty());
  // A map file that cannot be written is said; the run keeps the change.
  ASSERT_EQ(remove(SeqGetInstrumentMapFile().c_str()), 0);
  // A folder in the file's place makes the write fail whatever rights the user running the tests
  // has.
  ASSERT_EQ(mkdir(SeqGetInstrumentMapFile().c_str(), 0700), 0);
  Run(1, 2, [&](CAssignInstrumentsDlg* d) {
    Click(d, "Charlie");
    Press(d, IDOK);
  });
  EXPECT_EQ(SeqGetInstrument(1, 2), m_c);
  ASSERT_EQ(m_host.messages.size(), 1u);
  EXPECT_EQ(m_host.messages[0], "The instrument assignments could not be saved for the next session.");
  rmdir(SeqGetInstrumentMapFile().c_str());
}

TEST_F(AssignInstrumentsDlgTest, CancelReadsTheMapFileAgainAndPairsItDoesNotNameKeepTheirClick) {
  // The file names (0, 0) Alpha and (0, 1) Bravo. Since it was saved,
  // (0, 0) became Charlie and (0, 2) Bravo in this run; (0, 3) has no entry.
  SeqSetInstrumentFor(0, 0, m_a);
  SeqSetInstrumentFor(0, 1, m_b);
  // Fixes what the file says; the two assignments after it exist in memory only.
  ASSERT_TRUE(SeqSaveInstrumentMap());
  SeqSetInstrumentFor(0, 0, m_c);
  SeqSetInstrumentFor(0, 2, m_b);
  Run(0, 0, [&](CAssignInstrumentsDlg* d) {
    SelectPairs(d, {0, 1, 2, 3});
    Click(d, "Charlie");
    // Checked before Cancel, to show that the clicks had really taken effect and that the values
    // found afterwards are Cancel's work.
    EXPECT_EQ(SeqGetInstrument(0, 1), m_c);
    EXPECT_EQ(SeqGetInstrument(0, 3), m_c);
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(SeqGetInstrument(0, 0), m_a) << "the file's instrument, not the one the dialog opened with";
  EXPECT_EQ(SeqGetInstrument(0, 1), m_b);
  EXPECT_EQ(SeqGetInstrument(0, 2), m_c) << "the file does not name it: the click stays";
  EXPECT_EQ(SeqGetInstrument(0, 3), m_c);
  // Cancel sends no change notice, even though it put two pairs back.
  EXPECT_EQ(m_host.changed, 0);
  // Without a map file Cancel keeps every click.
  ASSERT_EQ(remove(SeqGetInstrumentMapFile().c_str()), 0);
  Run(1, 5, [&](CAssignInstrumentsDlg* d) {
    Click(d, "Alpha");
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(SeqGetInstrument(1, 5), m_a);
  EXPECT_FALSE(Exists(SeqGetInstrumentMapFile())) << "Cancel writes nothing";
}

TEST_F(AssignInstrumentsDlgTest, HelpAsksTheMainWindowForTheDialogsTopic) {
  CWinApp* app = AfxGetApp();
  std::unique_ptr<CWinApp> own;
  // An application object may already exist in the test program. If not, one is made here, and own
  // keeps it alive until the end of the test.
  if (!app) {
    own = std::make_unique<CWinApp>("AssignTest");
    app = own.get();
  }
  CWnd main;
  ASSERT_TRUE(main.CreateEx(0, "MainWnd", "m", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  std::vector<LPARAM> asked;
  // Records the topic asked for and returns TRUE to say that the help request was handled.
  main.OnMessage(WM_COMMANDHELP, [&](WPARAM, LPARAM l) {
    asked.push_back(l);
    return (LRESULT)TRUE;
  });
  CWnd* before = app->m_pMainWnd;
  app->m_pMainWnd = &main;
  bool open = false;
  Run(0, 0, [&](CAssignInstrumentsDlg* d) {
    Press(d, 57670);
    // Looked at between Help and Cancel, since the dialog is closed by the time Run returns.
    open = ::IsWindow(d->m_hWnd) && d->IsWindowVisible();
    Press(d, IDCANCEL);
  });
  // The application must not keep a pointer to main, which is destroyed next and is local to this
  // test.
  app->m_pMainWnd = before;
  main.DestroyWindow();
  EXPECT_EQ(asked, (std::vector<LPARAM>{0x20000 + 953}));
  EXPECT_TRUE(open) << "the dialog stays open beside its help";
}

TEST_F(AssignInstrumentsDlgTest, DefineOpensTheManagerAndRefillsTheInstruments) {
  // The define procedure is given as a lambda without captures, so it can reach only statics. They
  // are set to null first, because statics keep their values if the test runs again in the same
  // process.
  static CInstrument* s_first;
  static CInstrument* s_made;
  s_first = nullptr;
  s_made = nullptr;
  CAssignInstrumentsDlg::SetDefineProc([](CInstrument* first, CWnd*) {
    s_first = first;
    s_made = new CInstrument("Delta");
    SeqAddInstrument(SeqGetInstruments(), s_made);
  });
  SeqSetInstrumentFor(0, 4, m_c);
  // Puts (0, 4) as Charlie in the map file, which is what Cancel goes back to at the end.
  ASSERT_TRUE(SeqSaveInstrumentMap());
  Run(0, 4, [&](CAssignInstrumentsDlg* d) {
    ASSERT_TRUE(d->GetDlgItem(8809)->IsWindowEnabled());
    // Qt gives keyboard focus only within the active window, so the focus check below needs this.
    QApplication::setActiveWindow(d->AfxGetWidget());
    Press(d, 8809);
    EXPECT_EQ(s_first, m_c) << "the manager opens on the shown instrument";
    EXPECT_NE(d->m_instruments.FindStringExact(-1, "Delta"), LB_ERR);
    CString cancel;
    d->GetDlgItemText(IDCANCEL, cancel);
    // After the manager has been open, the button no longer reads as one that undoes everything,
    // but it keeps the id IDCANCEL.
    EXPECT_EQ(cancel, "Close");
    // Refilling the list must not lose the selection.
    EXPECT_EQ(Shown(d), "Charlie");
    EXPECT_TRUE(d->m_ports.AfxGetWidget()->hasFocus());
    Click(d, "Delta");
    EXPECT_EQ(SeqGetInstrument(0, 4), s_made);
    Press(d, IDCANCEL);
  });
  // Though labelled "Close", the button still reads the map file again and so takes back the click
  // on Delta.
  EXPECT_EQ(SeqGetInstrument(0, 4), m_c);
}

}  // namespace
