// The program's own file dialogs offscreen: File Open's start folder and
// filter kept for the run and its "Go to Folder" jumps (to the folder of a
// kind, not to the folder already shown, not to a missing one); a file
// dialog with a bound extra field that refuses a text and shows its value
// again on Cancel; the system-exclusive bank file dialog's folder and
// filter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>

#include <filesystem>
#include <string>
#include <vector>

#include "AfxCtrl.h"
#include "AfxImageCompare.h"
#include "AfxShell.h"
#include "AppTestSupport.h"
#include "CFileOpenDlg.h"
#include "CFileSysxLoadDlg.h"
#include "CGenFileDialog.h"
#include "CPropPlain.h"
#include "CTarvelinDocTemplate.h"
#include "FileDialogsRes.h"
#include "TestEnv.h"
#include "win32/Resources.h"

using apptest::ShellTest;

namespace {

// Drives modal file dialogs without a user. Each test hands CFileDialog::SetAnswerHook a lambda
// that plays the user while the dialog runs and ends it with PressCancel or PressOK. What the
// lambda sees goes into locals captured by reference, and those are checked once the dialog call
// has returned. Folders are compared in canonical form, so a link or another spelling of a
// temporary folder makes no difference. FileOpenDlgTest works on the started program and its path
// objects, while GenFileDialogTest needs no more than the application object and a small dialog
// class defined here.
std::string Canonical(const std::string& p) { return std::filesystem::weakly_canonical(p).string(); }

class FileOpenDlgTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(Start());
    m_songs = Canonical(fmtest::MakeTempDir("songs"));
    m_templates = Canonical(fmtest::MakeTempDir("templates"));
    fmtest::WriteFile(m_templates + "/Band.tpl", "x");
    // The address of the path object picks its folder. Both the configured and the current folder
    // are set, so neither keeps a value from the program's start.
    for (CUserPath* p : {&app->m_pathSongs, &app->m_pathTemplates}) {
      const std::string& dir = p == &app->m_pathSongs ? m_songs : m_templates;
      p->SetFolder(dir.c_str(), FALSE);
      p->SetCurrent(dir.c_str());
    }
    // A configured folder that has gone since.
    const std::string gone = m_songs + "/gone";
    // The folder exists while SetFolder takes its name and is removed straight after, which leaves
    // m_pathPlayLists naming a folder that is not there. The third run of the first test depends
    // on this.
    std::filesystem::create_directory(gone);
    app->m_pathPlayLists.SetFolder(gone.c_str(), FALSE);
    std::filesystem::remove(gone);
    // Both values outlive a dialog and would carry over from one test to the next, so they are
    // zeroed here and again in TearDown. Filter indexes count from 1: zero means none is
    // remembered, and the first dialog then reports filter 1.
    CFileOpenDlg::RememberedEntry() = 0;
    CFileOpenDlg::RememberedFilterIndex() = 0;
  }
  void TearDown() override {
    // The hook still refers to locals of the finished test, so it must go before another dialog
    // can run.
    CFileDialog::SetAnswerHook(nullptr);
    CFileOpenDlg::RememberedEntry() = 0;
    CFileOpenDlg::RememberedFilterIndex() = 0;
    ShellTest::TearDown();
  }
  // Picks an entry as a user would. SetCurSel alone sends no notification, so CBN_SELCHANGE is
  // sent by hand, with the control's id in the low word and the code in the high word. SendMessage
  // returns after the handler has run, so callers can read the new folder on their next line.
  static void Choose(CFileDialog* d, int entry) {
    auto* combo = static_cast<CComboBox*>(d->GetDlgItem(IDC_FILE_OPEN_GOTO));
    combo->SetCurSel(entry);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FILE_OPEN_GOTO, CBN_SELCHANGE), (LPARAM)combo->m_hWnd);
  }
  std::string m_songs, m_templates;
};

TEST_F(FileOpenDlgTest, StartFolderFilterAndGoToFolderAreKeptForTheRun) {
  struct Seen {
    std::string folder;
    int filter = 0, entry = -1;
  };
  std::vector<Seen> starts;
  std::vector<std::string> entries, after;
  bool comboFocused = false;
  // Records the state a dialog opens with, so each hook must call it before it chooses or selects
  // anything.
  auto start = [&](CFileDialog* d) {
    auto* combo = static_cast<CComboBox*>(d->GetDlgItem(IDC_FILE_OPEN_GOTO));
    starts.push_back({d->GetFolderPath(), d->GetCurrentFilterIndex(), combo->GetCurSel()});
  };
  // The first run: the song folder, the first filter; then to the templates.
  CFileDialog::SetAnswerHook([&](CFileDialog* d) {
    start(d);
    auto* combo = static_cast<CComboBox*>(d->GetDlgItem(IDC_FILE_OPEN_GOTO));
    for (int i = 0; i < combo->GetCount(); i++) {
      CString s;
      combo->GetLBText(i, s);
      entries.push_back(s.GetString());
    }
    Choose(d, CFileOpenDlg::kTemplates);
    after.push_back(d->GetFolderPath());
    // The focus can be read only in an active window, and activation arrives through the event
    // queue, hence the pump before GetFocus.
    d->AfxGetWidget()->window()->activateWindow();
    AfxPumpMessages();
    comboFocused = CWnd::GetFocus() == combo;
    d->PressCancel();
  });
  std::string path;
  EXPECT_FALSE(AskFileOpenPath(nullptr, path));
  // The second: where the first left; the folder shown again changes
  // nothing; a file accepted with the third filter.
  CFileDialog::SetAnswerHook([&](CFileDialog* d) {
    start(d);
    Choose(d, CFileOpenDlg::kTemplates);
    after.push_back(d->GetFolderPath());
    // This dialog is the only one accepted, so filter 3 must turn up in the third run, as
    // starts[2].filter.
    d->SelectFilterIndex(3);
    d->SelectFile((m_templates + "/Band.tpl").c_str());
    d->PressOK();
  });
  EXPECT_TRUE(AskFileOpenPath(nullptr, path));
  EXPECT_EQ(m_templates + "/Band.tpl", Canonical(path));
  // The third: the accepted filter is offered; a missing folder is no jump.
  CFileDialog::SetAnswerHook([&](CFileDialog* d) {
    start(d);
    Choose(d, CFileOpenDlg::kPlayLists);
    after.push_back(d->GetFolderPath());
    d->PressCancel();
  });
  EXPECT_FALSE(AskFileOpenPath(nullptr, path));
  EXPECT_EQ((std::vector<std::string>{"Project Files (.WRK.MID,.BUN)", "Template files (.TPL)", "Play Lists (.SET)",
                                      "KSL Files (.KSL)", "Dialvane"}),
            entries);
  ASSERT_EQ(3u, starts.size());
  EXPECT_EQ(m_songs, Canonical(starts[0].folder));
  EXPECT_EQ(1, starts[0].filter);
  EXPECT_EQ(0, starts[0].entry);
  EXPECT_EQ(m_templates, Canonical(starts[1].folder)) << "the next File Open starts in the template folder";
  EXPECT_EQ(1, starts[1].entry);
  EXPECT_EQ(3, starts[2].filter) << "the accepted filter is offered next time";
  EXPECT_EQ(m_templates, Canonical(starts[2].folder)) << starts[2].entry;
  // One folder for three different reasons: the first run jumped there, the second chose the
  // folder already shown, and the third chose the missing play list folder and stayed where it
  // was.
  EXPECT_EQ((std::vector<std::string>{m_templates, m_templates, m_templates}),
            (std::vector<std::string>{Canonical(after[0]), Canonical(after[1]), Canonical(after[2])}));
  EXPECT_TRUE(comboFocused) << "after the jump the focus is back on the list";
  // The list entry is remembered even though its folder was missing and the dialog was cancelled.
  EXPECT_EQ(CFileOpenDlg::kPlayLists, CFileOpenDlg::RememberedEntry());
}

TEST_F(FileOpenDlgTest, TheGoToFolderPartMatchesItsReference) {
  std::string picture;
  CFileDialog::SetAnswerHook([&](CFileDialog* d) {
    // Invalidate with UpdateWindow paints at once, so the grab does not depend on a paint event
    // still in the queue.
    d->Invalidate(TRUE);
    d->UpdateWindow();
    // Screens with a pixel ratio above 1.5 are compared with the double-size picture: a ratio of 2
    // takes the @2x file, 1.25 the plain one.
    const bool doubled = qApp && qApp->devicePixelRatio() > 1.5;
    picture = AfxCompareWithReference(d->AfxGrab(), std::string(FM_TEST_DATA_DIR) +
                                                        (doubled ? "/file-open-goto@2x.png" : "/file-open-goto.png"),
                                      16, 60);
    d->PressCancel();
  });
  std::string path;
  EXPECT_FALSE(AskFileOpenPath(nullptr, path));
  // The comparison answers with a text, and an empty one means that the pictures match.
  EXPECT_EQ("", picture);
}

TEST_F(FileOpenDlgTest, HelpOpensTheDialogsTopic) {
  const std::string help = Canonical(fmtest::MakeTempDir("help"));
  fmtest::WriteFile(help + "/index.html", "<html></html>");
  app->m_pathHelp.SetFolder(help.c_str(), FALSE);
  CFileDialog::SetAnswerHook([&](CFileDialog* d) {
    // The Help button belongs to the Qt dialog, which is the active modal widget while the hook
    // runs. Its label may hold a mnemonic mark, so '&' is removed before comparing: "&Help"
    // becomes "Help".
    if (auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
      for (QPushButton* b : box->findChildren<QPushButton*>())
        if (b->text().remove('&') == "Help") b->click();
    d->PressCancel();
  });
  std::string path;
  AskFileOpenPath(nullptr, path);
  EXPECT_NE(std::string::npos, AfxLastDesktopRequest().find("#ctx539")) << AfxLastDesktopRequest();
}

TEST_F(FileOpenDlgTest, FileOpenAsksThroughTheProgramsDialog) {
  ASSERT_TRUE(CTarvelinDocTemplate::AskOpenPath());
  bool ours = false;
  CFileDialog::SetAnswerHook([&](CFileDialog* d) {
    // A cancelled File Open returns no document whichever dialog was shown, so the class of the
    // dialog is checked separately.
    ours = dynamic_cast<CFileOpenDlg*>(d) != nullptr;
    d->PressCancel();
  });
  EXPECT_EQ(nullptr, GetDocTemplate()->DoFileOpen());
  EXPECT_TRUE(ours);
}

TEST_F(FileOpenDlgTest, TheSysxBankDialogStartsInItsFolderWithItsFilter) {
  const std::string sysx = Canonical(fmtest::MakeTempDir("sysx"));
  // Set before the dialog object is built, so it counts whether the folder is read in the
  // constructor or in DoModal.
  app->m_pathSysx.SetCurrent(sysx.c_str());
  CFileSysxLoadDlg dlg;
  QStringList filters;
  std::string folder;
  CFileDialog::SetAnswerHook([&](CFileDialog* d) {
    if (auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) filters = box->nameFilters();
    folder = d->GetFolderPath();
    d->PressCancel();
  });
  EXPECT_EQ(IDCANCEL, dlg.DoModal());
  EXPECT_EQ((QStringList{"Sysx Binary (*.syx)", "All Files (*.*)"}), filters);
  EXPECT_EQ(sysx, Canonical(folder));
  EXPECT_EQ((UINT)IDH_FILE_SYSX_LOAD, dlg.m_nIDHelp);
}

// A file dialog of the kit with one bound number below the panel.
constexpr int IDC_TEST_NUMBER = 1700;

// Lays out its extra panel from a template in memory. The items and the template are static
// because m_pTemplate keeps only an address that is used after the constructor has returned. The
// number 901 in lpTemplateName is the template's own id.
class CNumberFileDialog : public CGenFileDialog {
 public:
  CNumberFileDialog()
      : CGenFileDialog(TRUE, "txt", nullptr, OFN_EXPLORER | OFN_ENABLETEMPLATE, "Text|*.txt||", nullptr) {
    static const ResDialogItem items[] = {
        {IDC_TEST_NUMBER, "Edit", "", 0, FALSE, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 7, 2, 40, 12},
    };
    static const ResDialog tmpl = {901, FALSE, 0, 0, 100, 16, WS_CHILD | DS_CONTROL, 0, 0, "", "", 0, 0, 0, 0, 0, "", items, 1};
    m_pTemplate = &tmpl;
    m_ofn.lpTemplateName = MAKEINTRESOURCE(901);
    BindProperty(IDC_TEST_NUMBER, &m_number);
  }
  // The base class goes first, so the text read here is what its end handling left in the field.
  // It is kept in a string that can still be checked after DoModal.
  void OnExplorerEnd(int r) override {
    CGenFileDialog::OnExplorerEnd(r);
    CString s;
    GetDlgItemText(IDC_TEST_NUMBER, s);
    m_strShownAtEnd = s.GetString();
  }
  // Starts at 7 and accepts 0 to 100, so 500 is refused while 42 and 9 are valid.
  CPropInt m_number{7, 0, 100};
  std::string m_strShownAtEnd;
};

class GenFileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnsureApplication();
    m_dir = fmtest::MakeTempDir("genfile");
    fmtest::WriteFile(m_dir + "/a.txt", "a");
  }
  void TearDown() override { CFileDialog::SetAnswerHook(nullptr); }
  std::string m_dir;
};

TEST_F(GenFileDialogTest, ARefusedTextKeepsTheBoxOpenWithTheFocusThere) {
  CMessageBoxAnswer ok(IDOK);
  CNumberFileDialog dlg;
  dlg.m_ofn.lpstrInitialDir = m_dir.c_str();
  bool stayed = false, focused = false;
  // One hook plays both attempts. With 500 the first OK is refused and control comes back here
  // with the box still up; 42 then lets the second OK close it, and DoModal returns IDOK.
  CFileDialog::SetAnswerHook([&](CFileDialog* d) {
    d->SetDlgItemText(IDC_TEST_NUMBER, "500");
    d->SelectFile((m_dir + "/a.txt").c_str());
    d->PressOK();
    AfxPumpMessages();
    stayed = d->m_hWnd && d->IsWindowVisible();
    d->AfxGetWidget()->window()->activateWindow();
    AfxPumpMessages();
    focused = CWnd::GetFocus() == d->GetDlgItem(IDC_TEST_NUMBER);
    d->SetDlgItemText(IDC_TEST_NUMBER, "42");
    d->PressOK();
  });
  EXPECT_EQ(IDOK, dlg.DoModal());
  EXPECT_TRUE(stayed) << "a value out of range keeps the box open";
  EXPECT_TRUE(focused) << "with the focus on its field";
  EXPECT_EQ(42, dlg.m_number.m_nValue);
}

TEST_F(GenFileDialogTest, CancelShowsTheBoundValueAgain) {
  CNumberFileDialog dlg;
  dlg.m_ofn.lpstrInitialDir = m_dir.c_str();
  std::string shown;
  CFileDialog::SetAnswerHook([&](CFileDialog* d) {
    CString s;
    d->GetDlgItemText(IDC_TEST_NUMBER, s);
    shown = s.GetString();
    // 9 lies within the range, so it is Cancel and not the range check that drops it: the field
    // goes back to 7 and m_number never changes.
    d->SetDlgItemText(IDC_TEST_NUMBER, "9");
    d->PressCancel();
  });
  EXPECT_EQ(IDCANCEL, dlg.DoModal());
  EXPECT_EQ("7", shown) << "the bound value is shown";
  EXPECT_EQ("7", dlg.m_strShownAtEnd) << "Cancel shows it again";
  EXPECT_EQ(7, dlg.m_number.m_nValue);
}

}  // namespace
