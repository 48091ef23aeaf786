// The Window Layouts dialog on a song: the list of the layout folder, Add
// with its name rule and replace question, Delete, Rename (onto another
// layout, and by case only) and the options kept as set.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "AppTestSupport.h"
#include "CRegKey.h"
#include "CSinglePropDlg.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CWindowLayoutsDlg.h"
#include "KeyBindingsRes.h"
#include "TestEnv.h"
#include "TransportRes.h"
#include "ViewLayout.h"

using apptest::BoxTexts;
using apptest::ShellTest;

namespace {
// Sends what a button sends its dialog when clicked. SendMessage returns after the handler is
// done, so a prompt opened by the click has been answered by then. The dialog must have a control
// with this id, as its handle is read without a check.
void Click(CWnd* d, int id) { d->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)d->GetDlgItem(id)->m_hWnd); }

bool Exists(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0;
}

// Gives each test a running program, a new song and an empty layout folder of its own, so the list
// shows just what the test put there.
class WindowLayoutsDlgTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(Start());
    m_doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    ASSERT_NE(m_doc, nullptr);
    AfxPumpMessages();
    m_dir = fmtest::MakeTempDir("layouts");
    app->m_pathLayouts.SetCurrent(m_dir.c_str());
  }
  // The hook and the option are global and would otherwise carry over into the next test.
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    g_bOnLoadCloseOld = TRUE;
    ShellTest::TearDown();
  }
  std::string File(const char* name) const { return m_dir + "/" + name + ".TarvelinWindowLayout"; }
  // Runs the dialog; a name prompt inside it is answered with the next name.
  void Run(std::function<void(CWindowLayoutsDlg*)> body) {
    // One hook serves both levels: the layouts dialog runs `body`, and a click in there that opens
    // a name prompt comes back here to be answered. So `m_answerName` has to be set before the
    // click. Each body ends by clicking IDOK or IDCANCEL to close the dialog.
    CDialog::SetModalHook([this, body](CDialog* d) {
      if (auto* ask = dynamic_cast<CSinglePropDlg*>(d)) {
        ask->SetDlgItemText(IDC_SINGLE_VALUE, m_answerName.c_str());
        Click(ask, IDOK);
        return;
      }
      if (auto* dlg = dynamic_cast<CWindowLayoutsDlg*>(d)) body(dlg);
    });
    RunWindowLayouts(m_doc);
    CDialog::SetModalHook(nullptr);
  }
  std::vector<std::string> Entries(CWindowLayoutsDlg* d) {
    std::vector<std::string> out;
    auto* list = static_cast<CListBox*>(d->GetDlgItem(IDC_WL_LIST));
    for (int i = 0; i < list->GetCount(); ++i) {
      CString s;
      list->GetText(i, s);
      out.push_back(s.GetString());
    }
    return out;
  }
  CTarvelinDoc* m_doc = nullptr;
  std::string m_dir, m_answerName;
};
}  // namespace

// Both entries carry the layout extension, so nothing but their being a directory or a dot file
// can keep them out of the list.
TEST_F(WindowLayoutsDlgTest, AnEmptyFolderListsNothingAndLoadIsOff) {
  std::filesystem::create_directory(m_dir + "/Sub.TarvelinWindowLayout");
  fmtest::WriteFile(m_dir + "/.hidden.TarvelinWindowLayout", "x");
  Run([&](CWindowLayoutsDlg* d) {
    EXPECT_TRUE(Entries(d).empty()) << "directories and dot files are no layouts";
    EXPECT_FALSE(d->GetDlgItem(IDOK)->IsWindowEnabled());
    Click(d, IDCANCEL);
  });
}

TEST_F(WindowLayoutsDlgTest, AddAsksBeforeReplacingAndRefusesNamesThatAreNoBareNames) {
  ASSERT_TRUE(SaveWindowLayoutFile(m_doc, File("Mixing").c_str()));
  AfxClearMessageBoxLog();
  Run([&](CWindowLayoutsDlg* d) {
    EXPECT_EQ(Entries(d), std::vector<std::string>({"Mixing"}));
    // The spaces around the name are dropped, which makes it the existing "Mixing" and brings up
    // the replace question.
    m_answerName = "  Mixing ";
    Click(d, IDC_WL_ADD);
    m_answerName = "Tracking";
    Click(d, IDC_WL_ADD);
    for (const char* bad : {"a.b", "a/b", "x:y"}) {
      m_answerName = bad;
      Click(d, IDC_WL_ADD);
    }
    EXPECT_EQ(Entries(d), std::vector<std::string>({"Mixing", "Tracking"}));
    Click(d, IDCANCEL);
  });
  std::vector<std::string> boxes = BoxTexts();
  // One question for "Mixing" and one refusal for each of the three bad names; "Tracking" is new
  // and is added without a box.
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0], "Replace existing layout? : \"Mixing\"");
  EXPECT_EQ(boxes[1], "Invalid name: \"a.b\"");
  EXPECT_EQ(boxes[2], "Invalid name: \"a/b\"");
  EXPECT_TRUE(Exists(File("Tracking")));
  // Taken as a path, "a/b" would have named a file in a folder below the layout folder.
  EXPECT_FALSE(Exists(m_dir + "/a/b.TarvelinWindowLayout"));
}

TEST_F(WindowLayoutsDlgTest, RenameReplacesAfterAskingAndACaseChangeKeepsTheFile) {
  ASSERT_TRUE(SaveWindowLayoutFile(m_doc, File("mix").c_str()));
  ASSERT_TRUE(SaveWindowLayoutFile(m_doc, File("Other").c_str()));
  fmtest::WriteFile(File("Other"), "the old one");
  AfxClearMessageBoxLog();
  Run([&](CWindowLayoutsDlg* d) {
    auto* list = static_cast<CListBox*>(d->GetDlgItem(IDC_WL_LIST));
    list->SetCurSel(list->FindStringExact(-1, "mix"));
    // Changing just the case must not count as a clash with the layout itself: no box is expected
    // for this rename, and the two boxes checked below belong to the later steps.
    m_answerName = "Mix";
    Click(d, IDC_WL_RENAME);
    EXPECT_EQ(Entries(d), std::vector<std::string>({"Mix", "Other"}));
    // The list has changed with the rename, so the row is looked up again under its new name.
    list->SetCurSel(list->FindStringExact(-1, "Mix"));
    m_answerName = "Other";
    Click(d, IDC_WL_RENAME);
    EXPECT_EQ(Entries(d), std::vector<std::string>({"Other"}));
    // Delete asks, then the list is empty.
    list->SetCurSel(0);
    Click(d, IDC_WL_DELETE);
    EXPECT_TRUE(Entries(d).empty());
    Click(d, IDCANCEL);
  });
  std::vector<std::string> boxes = BoxTexts();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "Replace existing layout? : \"Other\"") << "named after the new layout";
  EXPECT_EQ(boxes[1], "Delete Layout? : \"Other\"");
  EXPECT_FALSE(Exists(File("mix")));
  EXPECT_FALSE(Exists(File("Other")));
}

TEST_F(WindowLayoutsDlgTest, RenameKeepsTheFileAndLoadChoosesIt) {
  ASSERT_TRUE(SaveWindowLayoutFile(m_doc, File("mix").c_str()));
  std::string bytes = fmtest::ReadFile(File("mix"));
  Run([&](CWindowLayoutsDlg* d) {
    // The test selects no row itself: Rename must work on the one layout in the list, and IDOK
    // must then choose it under its new name.
    m_answerName = "Mix";
    Click(d, IDC_WL_RENAME);
    Click(d, IDOK);
    EXPECT_EQ(std::string(d->m_strName.GetString()), "Mix");
    EXPECT_EQ(d->m_nKind, CWindowLayoutsDlg::kKindLayout);
  });
  EXPECT_EQ(fmtest::ReadFile(File("Mix")), bytes);
  // This holds on a file system that tells upper from lower case; elsewhere "mix" would still find
  // "Mix".
  EXPECT_FALSE(Exists(File("mix")));
}

TEST_F(WindowLayoutsDlgTest, AnOptionSetInTheDialogStaysAfterClose) {
  Run([&](CWindowLayoutsDlg* d) {
    EXPECT_EQ(d->IsDlgButtonChecked(IDC_WL_CLOSE_OLD), 1u);
    // CheckDlgButton changes the mark without notifying the dialog, so the click message after it
    // is what makes the dialog take the option over.
    d->CheckDlgButton(IDC_WL_CLOSE_OLD, 0);
    Click(d, IDC_WL_CLOSE_OLD);
    Click(d, IDCANCEL);
  });
  EXPECT_FALSE(g_bOnLoadCloseOld);
  CRegKey key("Window Layouts", FALSE, REGHIVE_CURRENT_USER);
  // The fallback of 9 is a value the option cannot have, so a 0 shows that the setting was really
  // stored.
  EXPECT_EQ(key.GetDword("OnLoadCloseOld", 9), 0u);
  // Set back to TRUE first, so that FALSE afterwards can only come from LoadOptions reading the
  // stored value.
  g_bOnLoadCloseOld = TRUE;
  CWindowLayoutsDlg::LoadOptions();
  EXPECT_FALSE(g_bOnLoadCloseOld) << "read back at the next start";
}
