// The instrument manager's dialog offscreen: Enter and Escape end a label
// edit before they close, Close writes MASTER.INS into the settings folder
// (a fresh engine reads back what was edited) and tells the program, a
// folder that cannot be written keeps the dialog open with its path, the
// context menu opens only on an item, imports take what the file defines,
// and the small dialogs keep their ranges.
#include <QTest>
#include <filesystem>
#include <functional>
#include <fstream>

#include "AfxCtrl.h"
#include "AfxImageCompare.h"
#include "CAssignInstrumentsDlg.h"
#include "CBankNumberDlg.h"
#include "CImportInstrumentsDlg.h"
#include "CInstrumentNodes.h"
#include "CInstrumentTreeDlg.h"
#include "CMenu.h"
#include "CPatchNumberDlg.h"
#include "InstrMgrRes.h"
#include "InstrMgrTestSupport.h"

using namespace instrmgrtest;

namespace {

// A button's click; IDCANCEL, which the manager has no button for, as the
// Escape key sends it.
void Press(CWnd* d, int id) {
  // Without such a button the command goes out with a null window handle, which is how IDCANCEL is
  // sent here. SendMessage returns after the command has been handled, so callers can check its
  // effect at once.
  CWnd* button = d->GetDlgItem(id);
  d->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)(button ? button->m_hWnd : nullptr));
}

// The key to the window, given the focus in the active dialog, as the user
// types it.
void Key(CWnd* dlg, CWnd* target, Qt::Key key) {
  // Qt reports a focus widget just for the active window, so the dialog is activated before the
  // target takes the focus. If there still is none, the key goes to the target's own widget.
  QApplication::setActiveWindow(dlg->AfxGetWidget());
  target->SetFocus();
  QWidget* w = QApplication::focusWidget();
  if (!w) w = target->AfxGetWidget();
  ASSERT_NE(w, nullptr);
  QTest::keyClick(w, key);
  // Lets work queued by the key finish before the caller looks at the dialog.
  AfxPumpMessages();
}

// The tests work through the modal hook: DoModal calls it with the open dialog, the hook does what
// a user would and closes it, and results are kept in locals for the checks that follow.
class InstrumentTreeDlgTest : public InstrMgrTest {
 protected:
  void TearDown() override {
    // The hook holds references to the finished test's locals, so it must not stay installed for
    // the next one.
    CDialog::SetModalHook(nullptr);
    InstrMgrTest::TearDown();
  }
  // Gives null for a dialog of another class, which hooks that see several dialogs use to tell
  // them apart.
  static CInstrumentTreeDlg* Dlg(CDialog* d) { return dynamic_cast<CInstrumentTreeDlg*>(d); }
  static HTREEITEM SynthItem(CInstrumentTreeDlg* d) {
    return Child(d->m_instrTree, d->m_instrTree.GetRootItem(), "Test Synth");
  }
  static bool Exists(const std::string& p) { return std::filesystem::exists(p); }
  std::string WriteIns(const char* name, const std::string& text) {
    const std::string path = fmtest::MakeTempDir("ins") + "/" + name;
    // Binary mode keeps the line ends as given. The stream is a temporary, so the file is complete
    // and closed when the statement ends.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

}  // namespace

// Sends Return twice, first to an open label edit and then to the tree, and notes after the first
// whether the dialog is still open and whether the file exists.
TEST_F(InstrumentTreeDlgTest, EnterEndsTheLabelEditFirstAndThenWritesAndCloses) {
  const std::string master = SeqGetUserInstrumentFile();
  // The file has to be absent at the start, or its existence later would prove nothing.
  ASSERT_FALSE(Exists(master));
  // The starting values are the opposite of what is expected, so a hook that did not run would
  // fail the test.
  bool openAfterFirst = false, writtenAfterFirst = true;
  std::string renamed;
  CInstrumentTreeDlg dlg(synth);
  CDialog::SetModalHook([&](CDialog* d) {
    CInstrumentTreeDlg* m = Dlg(d);
    // A failed ASSERT leaves the lambda, not the test, so the checks after DoModal still run.
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->m_instrTree.GetSelectedItem(), SynthItem(m)) << "the instrument asked for is selected";
    EXPECT_FALSE(d->GetDlgItem(IDC_INSTRTREE_HELP)->IsWindowEnabled()) << "no help pages to open yet";
    m->m_instrTree.SetFocus();
    CEdit* edit = m->m_instrTree.EditLabel(SynthItem(m));
    ASSERT_NE(edit, nullptr);
    edit->SetWindowText("Renamed Synth");
    Key(d, edit, Qt::Key_Return);
    // Noted inside the hook, because after DoModal returns the dialog can no longer be asked.
    openAfterFirst = d->m_hWnd && d->IsWindowVisible();
    writtenAfterFirst = Exists(master);
    renamed = synth->GetName();
    Key(d, &m->m_instrTree, Qt::Key_Return);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(openAfterFirst) << "the first Enter only ends the edit";
  EXPECT_FALSE(writtenAfterFirst);
  EXPECT_EQ(renamed, "Renamed Synth");
  EXPECT_TRUE(Exists(master)) << "the second Enter writes";
  // The rename alone tells the program nothing; the one call comes with the closing that writes
  // the file.
  EXPECT_EQ(host.changed, 1);
  ASSERT_FALSE(host.status.empty());
  EXPECT_EQ(host.status[0], "Writing " + master + "...");
}

// Makes a finished rename and an unfinished new instrument, then sends Escape twice. The first
// ends the edit, the second the dialog.
TEST_F(InstrumentTreeDlgTest, EscapeDropsTheEditAndThenClosesWritingNothing) {
  bool newGone = false, openAfterFirst = false;
  int instruments = 0;
  CInstrumentTreeDlg dlg;
  CDialog::SetModalHook([&](CDialog* d) {
    CInstrumentTreeDlg* m = Dlg(d);
    // A rename that stays in memory.
    TypeLabel(m->m_instrTree, SynthItem(m), "Kept In Memory");
    // Counted after the rename and before Add, so it is the number to which the engine must
    // return.
    instruments = SeqGetInstruments()->GetSize();
    auto* root = dynamic_cast<CNodeRootInstruments*>(CTreeViewNode::FromItem(&m->m_instrTree, m->m_instrTree.GetRootItem()));
    root->Add();
    ASSERT_NE(m->m_instrTree.GetEditControl(), nullptr);
    Key(d, m->m_instrTree.GetEditControl(), Qt::Key_Escape);
    // Both the row and the engine's object must be gone; checking the row alone would miss an
    // instrument left behind.
    newGone = !Child(m->m_instrTree, m->m_instrTree.GetRootItem(), "<type new name>") &&
              SeqGetInstruments()->GetSize() == instruments;
    openAfterFirst = d->m_hWnd && d->IsWindowVisible();
    Key(d, &m->m_instrTree, Qt::Key_Escape);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(newGone) << "the new instrument goes with its edit";
  EXPECT_TRUE(openAfterFirst);
  EXPECT_FALSE(Exists(SeqGetUserInstrumentFile()));
  EXPECT_EQ(host.changed, 0) << "no view is told";
  // Cancel leaves out the file and the notice to the program but does not undo edits already made
  // in the engine.
  EXPECT_STREQ(synth->GetName(), "Kept In Memory");
}

// Edits a bank number and a patch name in the dialog, closes it with OK, and compares the engine's
// text before and after a complete rebuild from the written file.
TEST_F(InstrumentTreeDlgTest, WhatIsClosedReadsBackEqualInAFreshEngine) {
  // Set before the dialog is made, so that the row "2 = Piano" is there to be edited.
  synth->SetPatchNames(2, piano);
  synth->SetNoteNames(2, 9, drums);
  CInstrumentTreeDlg dlg;
  CDialog::SetModalHook([&](CDialog* d) {
    CInstrumentTreeDlg* m = Dlg(d);
    HTREEITEM banks = Child(m->m_instrTree, SynthItem(m), "Patch Names for Banks");
    TypeLabel(m->m_instrTree, Child(m->m_instrTree, banks, "2 = Piano"), "7 = Piano");
    HTREEITEM pianoList = Child(m->m_namesTree, Child(m->m_namesTree, nullptr, "Patch Names"), "Piano");
    TypeLabel(m->m_namesTree, Child(m->m_namesTree, pianoList, "1 = Upright"), "1 = Upright Bright");
    Press(d, IDOK);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  // This text is the yardstick: it is taken from the edited engine and must come out the same once
  // the file has been read back.
  const std::string edited = SeqFormatInstrumentFile();
  EXPECT_NE(edited.find("Patch[7]=Piano"), std::string::npos);
  EXPECT_EQ(edited.find("Patch[2]=Piano"), std::string::npos);
  EXPECT_NE(edited.find("1=Upright Bright"), std::string::npos);
  // From here on the fixture's pointers to the synthesizer and its lists no longer point to live
  // objects, so the rest of the test works on text alone.
  SeqDestroyInstruments();
  SeqDestroyNameLists();
  // The default lists are made again before reading, the same starting point that SetUp gives each
  // test.
  ASSERT_TRUE(SeqCreateDefaultNameLists());
  CInstrumentFileReport report;
  ASSERT_TRUE(SeqReadInstrumentFile(SeqGetUserInstrumentFile().c_str(), &report));
  EXPECT_EQ(report.GetCount(), 0);
  EXPECT_EQ(SeqFormatInstrumentFile(), edited);
}

// Presses OK twice in one run of the dialog, once with the file's path blocked and once with it
// free.
TEST_F(InstrumentTreeDlgTest, AFileThatCannotBeWrittenIsReportedAndTheDialogStays) {
  const std::string master = SeqGetUserInstrumentFile();
  // A folder where the file should go: nothing can replace it.
  std::filesystem::create_directories(master);
  bool stayed = false;
  CInstrumentTreeDlg dlg;
  CDialog::SetModalHook([&](CDialog* d) {
    Press(d, IDOK);
    stayed = d->m_hWnd && d->IsWindowVisible();
    // The folder is empty, so remove can take it away, and the second press finds the path free.
    std::filesystem::remove(master);
    Press(d, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(stayed);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find(master), std::string::npos) << host.messages[0];
  EXPECT_EQ(host.changed, 1) << "told once, when it was written";
  // Asks for a regular file, since the folder from the start of the test would satisfy a plain
  // check for existence.
  EXPECT_TRUE(std::filesystem::is_regular_file(master));
}

// Replaces the popup with a hook that counts menus and copies their texts, then asks for a menu at
// two points of the instrument tree.
TEST_F(InstrumentTreeDlgTest, TheContextMenuOpensOnItemsOnly) {
  std::vector<std::string> shown;
  int menus = 0;
  AfxSetTrackPopupHook([&](HMENU h, POINT, CWnd*) -> UINT {
    ++menus;
    CMenu* menu = CMenu::FromHandle(h);
    for (int i = 0; i < (int)menu->GetMenuItemCount(); ++i) {
      CString text;
      menu->GetMenuString((UINT)i, text, MF_BYPOSITION);
      // Separators have no text and are left out, so the expected list holds the commands alone.
      if (!text.IsEmpty()) shown.push_back(text.GetString());
    }
    // Returning 0 stands for a menu closed without a choice, so no command is carried out.
    return 0;
  });
  CInstrumentTreeDlg dlg;
  CDialog::SetModalHook([&](CDialog* d) {
    CInstrumentTreeDlg* m = Dlg(d);
    ASSERT_NE(m, nullptr) << d->m_nIDHelp;
    CRect client;
    m->m_instrTree.GetClientRect(&client);
    // A point just above the bottom edge lies below the few rows the tree has here.
    // ShowContextMenu takes screen coordinates, hence the conversion of both points.
    CPoint empty(client.left + 5, client.bottom - 3);
    m->m_instrTree.ClientToScreen(&empty);
    m->ShowContextMenu(empty);
    EXPECT_EQ(menus, 0) << "empty space has no menu";
    CRect row;
    // TRUE asks for the rectangle of the label alone, so its center is sure to lie on the item.
    ASSERT_TRUE(m->m_instrTree.GetItemRect(SynthItem(m), &row, TRUE));
    CPoint on = row.CenterPoint();
    m->m_instrTree.ClientToScreen(&on);
    m->ShowContextMenu(on);
    Press(d, IDCANCEL);
  });
  dlg.DoModal();
  AfxSetTrackPopupHook(nullptr);
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(shown, (std::vector<std::string>{"New Instrument\tIns", "Delete\tDel", "Edit...\tF2", "Expand\tRight",
                                             "Expand All", "Collapse\tLeft", "Collapse All", "Export..."}));
}

// Runs three imports in one dialog: a file with lists but no instruments, a file with two
// instruments of which one is chosen, and a file that does not exist.
TEST_F(InstrumentTreeDlgTest, AnImportTakesWhatTheFileDefinesAndNothingElse) {
  const std::string none = WriteIns("lists.ins", ".Patch Names\n[Only Lists]\n0=Zero\n");
  const std::string both = WriteIns("synths.ins",
                                    ".Patch Names\n[Imported Bank]\n0=Imported Zero\n"
                                    ".Instrument Definitions\n[Imported Synth]\nPatch[*]=Imported Bank\n"
                                    "[Other Synth]\nPatch[*]=Imported Bank\n");
  std::vector<std::string> before, afterNone, afterBoth;
  BOOL noneImported = TRUE;
  CInstrumentTreeDlg dlg;
  CDialog::SetModalHook([&](CDialog* d) {
    // ImportFile opens its own modal dialog, so the hook is entered again while its first call is
    // still running. This branch serves that inner dialog and returns before the code for the
    // manager.
    if (dynamic_cast<CImportInstrumentsDlg*>(d)) {
      auto* list = (CListBox*)d->GetDlgItem(IDC_IMPORTINSTR_LIST);
      list->SetSel(list->FindStringExact(-1, "Imported Synth"), TRUE);
      // Selecting from code sends no LBN_SELCHANGE, so the message is sent by hand to let the
      // dialog take note of the choice.
      d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_IMPORTINSTR_LIST, LBN_SELCHANGE), (LPARAM)list->m_hWnd);
      Press(d, IDOK);
      return;
    }
    CInstrumentTreeDlg* m = Dlg(d);
    before = Labels(m->m_instrTree, m->m_instrTree.GetRootItem());
    noneImported = m->ImportFile(none.c_str());
    afterNone = Labels(m->m_instrTree, m->m_instrTree.GetRootItem());
    EXPECT_TRUE(m->ImportFile(both.c_str()));
    afterBoth = Labels(m->m_instrTree, m->m_instrTree.GetRootItem());
    EXPECT_FALSE(m->ImportFile((none + ".missing").c_str())) << "a file that cannot be read";
    Press(d, IDCANCEL);
  });
  dlg.DoModal();
  EXPECT_FALSE(noneImported);
  // The exact comparison also shows that the missing file adds no message of its own here.
  EXPECT_EQ(host.messages, (std::vector<std::string>{"File does not contain any instrument definitions"}));
  EXPECT_EQ(afterNone, before) << "the trees stay as they were";
  EXPECT_EQ(afterBoth, (std::vector<std::string>{"Imported Synth", "Test Synth"})) << "only the chosen one";
  EXPECT_EQ(CInstrumentTreeDlg::s_strLastFolder, both.substr(0, both.find_last_of('/')));
}

// Types numbers at and just beyond the limits into both dialogs: -1 to 16383 for the bank, -1 to
// 127 for the patch. An accepted number closes the dialog, a refused one keeps it open.
TEST_F(InstrumentTreeDlgTest, TheNumberDialogsKeepTheirRanges) {
  struct Case {
    bool bank;
    const char* typed;
    bool ok;
  } cases[] = {{true, "-1", true},   {true, "0", true},    {true, "16383", true}, {true, "-2", false},
               {true, "16384", false}, {false, "-1", true},   {false, "127", true},
               {false, "128", false}, {false, "-2", false}};
  for (const Case& c : cases) {
    // Answers a message box raised by a refused number, so that the loop does not wait for a user.
    CMessageBoxAnswer ok(IDOK);
    bool stayed = false;
    CDialog::SetModalHook([&](CDialog* d) {
      d->SetDlgItemText(c.bank ? IDC_BANKNUMBER_VALUE : IDC_PATCHNUMBER_VALUE, c.typed);
      Press(d, IDOK);
      stayed = d->m_hWnd && d->IsWindowVisible();
      // A dialog that refused its number is still modal and is cancelled here so that DoModal can
      // return.
      if (stayed) Press(d, IDCANCEL);
    });
    int result = 0, value = 0;
    if (c.bank) {
      CBankNumberDlg dlg;
      result = (int)dlg.DoModal();
      value = dlg.m_nBank.m_nValue;
    } else {
      CPatchNumberDlg dlg;
      result = (int)dlg.DoModal();
      value = dlg.m_nPatch.m_nValue;
    }
    EXPECT_EQ(result == IDOK, c.ok) << c.typed;
    EXPECT_EQ(stayed, !c.ok) << c.typed;
    if (c.ok) {
      EXPECT_EQ(value, std::atoi(c.typed)) << c.typed;
    }
  }
}

// Watches the OK button follow the selection, then checks which names come back and in what order.
TEST_F(InstrumentTreeDlgTest, TheImportChoiceNeedsASelection) {
  CNameStringArray names;
  for (const char* n : {"Zeta", "Alpha", "Mid"}) names.Add(n);
  bool okAtFirst = true, okWithOne = false, okAfterDeselect = true;
  CDialog::SetModalHook([&](CDialog* d) {
    auto* list = (CListBox*)d->GetDlgItem(IDC_IMPORTINSTR_LIST);
    // Reports a changed selection as a user's click would; SetSel by itself sends no notification.
    auto changed = [&] {
      d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_IMPORTINSTR_LIST, LBN_SELCHANGE), (LPARAM)list->m_hWnd);
    };
    okAtFirst = d->GetDlgItem(IDOK)->IsWindowEnabled();
    list->SetSel(0, TRUE);
    changed();
    okWithOne = d->GetDlgItem(IDOK)->IsWindowEnabled();
    list->SetSel(0, FALSE);
    changed();
    okAfterDeselect = d->GetDlgItem(IDOK)->IsWindowEnabled();
    // The names were added as Zeta, Alpha, Mid, and the list shows Alpha, Mid, Zeta. Selecting row
    // 2 before row 0 shows that the result follows the rows, not the order of selection.
    list->SetSel(2, TRUE);
    list->SetSel(0, TRUE);
    changed();
    Press(d, IDOK);
  });
  // The array serves both ways: it goes in with three names and holds the two chosen ones after
  // OK.
  CImportInstrumentsDlg dlg(&names);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_FALSE(okAtFirst);
  EXPECT_TRUE(okWithOne);
  EXPECT_FALSE(okAfterDeselect);
  ASSERT_EQ(names.GetSize(), 2);
  EXPECT_STREQ(names.GetAt(0), "Alpha") << "in the list's order";
  EXPECT_STREQ(names.GetAt(1), "Zeta");
}

// The hook is entered for the assign dialog first, and its Define button opens the manager, which
// enters the hook again from inside that Press.
TEST_F(InstrumentTreeDlgTest, DefineInTheAssignDialogOpensTheManagerOnItsInstrument) {
  InstallInstrumentManager();
  // The dialog is run below for the same pair 0, 0, so this is the instrument on which the manager
  // should open.
  SeqSetInstrumentFor(0, 0, synth);
  std::string selected;
  bool managerOpened = false;
  CDialog::SetModalHook([&](CDialog* d) {
    if (CInstrumentTreeDlg* m = Dlg(d)) {
      managerOpened = true;
      selected = m->m_instrTree.GetItemText(m->m_instrTree.GetSelectedItem()).GetString();
      Press(d, IDCANCEL);
      return;
    }
    QApplication::setActiveWindow(d->AfxGetWidget());
    ASSERT_TRUE(d->GetDlgItem(8809)->IsWindowEnabled()) << "De&fine... is offered";
    // Returns after the manager has been closed again, so the next line cancels the assign dialog.
    Press(d, 8809);
    Press(d, IDCANCEL);
  });
  SeqRunAssignInstrumentsDlg(0, 0, nullptr);
  // The define procedure and the assignment would outlast this test, so both are taken back before
  // the results are checked.
  CAssignInstrumentsDlg::SetDefineProc(nullptr);
  SeqClearInstrumentFor(0, 0);
  EXPECT_TRUE(managerOpened);
  EXPECT_EQ(selected, "Test Synth");
}

// Opens the parts of both trees that the fixture fills, takes a picture of the dialog and compares
// it with a stored one.
TEST_F(InstrumentTreeDlgTest, BothTreesExpandedMatchTheirReference) {
  synth->SetPatchNames(0, piano);
  synth->SetNoteNames(0, 9, drums);
  bool grabbed = false;
  CInstrumentTreeDlg dlg(synth);
  CDialog::SetModalHook([&](CDialog* d) {
    CInstrumentTreeDlg* m = Dlg(d);
    CTreeViewNode::FromItem(&m->m_instrTree, SynthItem(m))->ExpandAll();
    CTreeViewNode::FromItem(&m->m_namesTree, Child(m->m_namesTree, nullptr, "Patch Names"))->ExpandAll();
    CTreeViewNode::FromItem(&m->m_namesTree, Child(m->m_namesTree, nullptr, "Bank Select Methods"))->ExpandAll();
    // Selecting comes after the expanding, so the picture has a known row selected.
    CTreeViewNode::FromItem(&m->m_instrTree, SynthItem(m))->Select();
    // Pending layout and painting must be done before the picture is taken.
    AfxPumpMessages();
    // A screen with a pixel ratio above 1.5 gives a larger picture and so has a reference of its
    // own.
    const bool doubled = qApp && qApp->devicePixelRatio() > 1.5;
    const std::string ref = std::string(FM_TEST_DATA_DIR) + (doubled ? "/instrument-trees@2x.png" : "/instrument-trees.png");
    // An empty string means that the pictures match; otherwise its text appears in the failure.
    EXPECT_EQ(AfxCompareWithReference(d->AfxGrab(), ref, 16, 120), "");
    // The comparison sits in the hook, so this flag shows that it was reached.
    grabbed = true;
    Press(d, IDCANCEL);
  });
  dlg.DoModal();
  EXPECT_TRUE(grabbed);
}

// Runs the four commands through the context menu in an order where each starts from the state the
// one before it left, and reads the expanded flags of the item and everything below it.
TEST_F(InstrumentTreeDlgTest, TheMenusExpandAndCollapseItemsAndAllTheirDescendants) {
  synth->SetPatchNames(0, piano);
  synth->SetNoteNames(0, 9, drums);
  CInstrumentTreeDlg dlg(synth);
  CDialog::SetModalHook([&](CDialog* d) {
    CInstrumentTreeDlg* m = Dlg(d);
    CTreeCtrl& tree = m->m_instrTree;
    HTREEITEM item = SynthItem(m);
    // Every item below, with its expanded state.
    auto states = [&](HTREEITEM from) {
      std::vector<bool> out;
      // A std::function gives the lambda a name by which it can call itself.
      std::function<void(HTREEITEM)> walk = [&](HTREEITEM h) {
        for (HTREEITEM c = tree.GetChildItem(h); c; c = tree.GetNextSiblingItem(c)) {
          if (tree.GetChildItem(c)) out.push_back((tree.GetItemState(c, TVIS_EXPANDED) & TVIS_EXPANDED) != 0);
          walk(c);
        }
      };
      walk(from);
      return out;
    };
    auto choose = [&](UINT cmd) {
      // The hook returns the command as if the user had picked it, and it is removed again once
      // the menu has been handled.
      AfxSetTrackPopupHook([cmd](HMENU, POINT, CWnd*) -> UINT { return cmd; });
      CRect row;
      ASSERT_TRUE(tree.GetItemRect(item, &row, TRUE));
      CPoint on = row.CenterPoint();
      tree.ClientToScreen(&on);
      m->ShowContextMenu(on);
      AfxSetTrackPopupHook(nullptr);
      AfxPumpMessages();
    };
    auto expanded = [&](HTREEITEM h) { return (tree.GetItemState(h, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; };
    choose(CInstrumentTreeDlg::kCmdExpandAll);
    EXPECT_TRUE(expanded(item));
    std::vector<bool> all = states(item);
    // An empty vector would equal the expected one below, so the comparison needs at least one
    // expandable descendant.
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all, std::vector<bool>(all.size(), true)) << "every descendant with children is expanded";
    choose(CInstrumentTreeDlg::kCmdCollapseAll);
    EXPECT_FALSE(expanded(item));
    all = states(item);
    EXPECT_EQ(all, std::vector<bool>(all.size(), false)) << "and collapsed again, children first";
    // Collapse All has just closed every level, so a descendant opened by plain Expand would show
    // up in the flags.
    choose(CInstrumentTreeDlg::kCmdExpand);
    EXPECT_TRUE(expanded(item));
    all = states(item);
    EXPECT_EQ(all, std::vector<bool>(all.size(), false)) << "Expand opens one level";
    choose(CInstrumentTreeDlg::kCmdCollapse);
    EXPECT_FALSE(expanded(item));
    EXPECT_EQ(tree.GetSelectedItem(), item);
    Press(d, IDCANCEL);
  });
  dlg.DoModal();
}
