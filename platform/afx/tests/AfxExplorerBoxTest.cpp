// The file box's explorer parts: an extra template below the file panel
// whose controls and commands are the dialog object's, the notifications in
// their order, navigation by call (a missing folder leaves the box where it
// was), a name refused on OK keeping the box open, and the filter chosen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QSizeGrip>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AfxCtrl.h"
#include "AfxWndImpl.h"
#include "CFileDialog.h"
#include "win32/Resources.h"

namespace {

// A CFileDialog subclass logs the notifications it overrides as short strings, and two tests
// compare that log with an expected order. DoModal blocks, so each test does its work in a lambda
// given to SetAnswerHook, which acts on the open box and ends it with PressOK or PressCancel. What
// must be checked afterwards is copied into locals that the lambda captures by reference. The hook
// is static state, so the fixture clears it after each test, before it removes the folder tree.
constexpr int IDC_EXTRA_CHECK = 1500, IDC_EXTRA_TEXT = 1501;

class CExtraBox : public CFileDialog {
 public:
  CExtraBox()
      : CFileDialog(TRUE, "txt", nullptr, OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_ENABLETEMPLATE,
                    "Text|*.txt|Data|*.dat||") {
    // Both tables are static because m_pTemplate keeps a pointer to tmpl, and tmpl one to items,
    // after the constructor has returned. The closing 2 in tmpl has to match the number of items.
    static const ResDialogItem items[] = {
        {IDC_EXTRA_CHECK, "Button", "&Extra", 0, FALSE, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 0, 7, 2, 60, 10},
        {IDC_EXTRA_TEXT, "Static", "start", 0, FALSE, WS_CHILD | WS_VISIBLE, 0, 0, 80, 2, 100, 8},
    };
    static const ResDialog tmpl = {900, FALSE, 0, 0, 200, 16, WS_CHILD | DS_CONTROL, 0, 0, "", "", 0, 0, 0, 0, 0, "", items, 2};
    m_pTemplate = &tmpl;
    m_ofn.lpTemplateName = MAKEINTRESOURCE(900);
  }
  BOOL OnInitDialog() override {
    CFileDialog::OnInitDialog();
    log.push_back("init");
    // Replaces the template's "start", so a test that reads "ready" knows that the text reached
    // the live control.
    SetDlgItemText(IDC_EXTRA_TEXT, "ready");
    return TRUE;
  }
  BOOL OnCommand(WPARAM w, LPARAM l) override {
    // The low word holds the control's id and the high word its notification code. The command
    // goes on to the base class whether or not it was logged.
    if (LOWORD(w) == IDC_EXTRA_CHECK && HIWORD(w) == BN_CLICKED) log.push_back("clicked");
    return CFileDialog::OnCommand(w, l);
  }
  void OnInitDone() override { log.push_back("done"); }
  // Only the last path component is logged, which keeps the expected strings free of the temporary
  // folder's name.
  void OnFileNameChange() override { log.push_back("file " + Base(GetSelectedPath())); }
  void OnFolderChange() override { log.push_back("folder " + Base(GetFolderPath())); }
  void OnTypeChange() override { log.push_back("type " + std::to_string(GetCurrentFilterIndex())); }
  BOOL OnFileNameOK() override {
    log.push_back("ok " + Base(GetPathName()) + " " + std::to_string(m_ofn.nFilterIndex));
    // A nonzero answer refuses the name. With refuse at 1 the first OK returns TRUE and leaves 0,
    // and the second returns FALSE; with the default 0 the first OK is accepted.
    return refuse-- > 0;
  }
  void OnExplorerEnd(int r) override { log.push_back(r == IDOK ? "end ok" : "end cancel"); }
  static std::string Base(const std::string& p) { return std::filesystem::path(p).filename().string(); }

  std::vector<std::string> log;
  int refuse = 0;
};

class AfxExplorerBox : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnsureApplication();
    // The process id keeps test processes that run at the same time out of each other's folders.
    m_dir = std::filesystem::temp_directory_path() / ("fm-explorer-" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_dir / "sub");
    std::ofstream(m_dir / "a.txt") << "a";
    std::ofstream(m_dir / "sub" / "b.txt") << "b";
  }
  void TearDown() override {
    CFileDialog::SetAnswerHook(nullptr);
    std::filesystem::remove_all(m_dir);
  }
  std::filesystem::path m_dir;
};

TEST_F(AfxExplorerBox, TheExtraTemplateSitsBelowThePanelAndIsTheObjectsWindow) {
  CExtraBox box;
  box.m_ofn.lpstrInitialDir = m_dir.c_str();
  bool inside = false, below = false;
  std::string text;
  CFileDialog::SetAnswerHook([&](CFileDialog* d) {
    auto* qbox = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(nullptr, qbox);
    CWnd* check = d->GetDlgItem(IDC_EXTRA_CHECK);
    ASSERT_NE(nullptr, check);
    QWidget* extra = d->AfxGetWidget();
    inside = extra && extra->window() == qbox;
    // Every other part of the box (but the frame's size grip) lies above the extra controls.
    below = true;
    // Only direct children are compared: geometry() is relative to the parent, so the tops of
    // nested widgets would be measured from another origin.
    for (QWidget* w : qbox->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (w != extra && w->isVisible() && !qobject_cast<QSizeGrip*>(w) && w->geometry().top() > extra->geometry().top())
        below = false;
    CString s;
    d->GetDlgItemText(IDC_EXTRA_TEXT, s);
    text = s.GetString();
    // SendMessage returns after the command was handled, so "clicked" is in the log before
    // PressCancel adds "end cancel".
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EXTRA_CHECK, BN_CLICKED), (LPARAM)check->m_hWnd);
    d->PressCancel();
  });
  EXPECT_EQ(IDCANCEL, box.DoModal());
  EXPECT_TRUE(inside);
  EXPECT_TRUE(below);
  EXPECT_EQ("ready", text);
  EXPECT_EQ((std::vector<std::string>{"init", "done", "clicked", "end cancel"}), box.log);
  EXPECT_EQ(nullptr, box.m_hWnd) << "the extra window goes with the box";
}

TEST_F(AfxExplorerBox, NavigationSelectionTypeAndARefusedName) {
  CExtraBox box;
  box.m_ofn.lpstrInitialDir = m_dir.c_str();
  box.refuse = 1;
  std::vector<BOOL> moved;
  std::string folderAfterMissing;
  CFileDialog::SetAnswerHook([&](CFileDialog* d) {
    moved.push_back(d->SetFolder((m_dir / "missing").c_str()));
    // Read between the two SetFolder calls, since the second one moves the box and would hide
    // where the failed one left it.
    folderAfterMissing = d->GetFolderPath();
    moved.push_back(d->SetFolder((m_dir / "sub").c_str()));
    // Filter indexes count from 1: 2 is the *.dat entry, 1 the *.txt entry. Ending on 1 gives both
    // "ok" entries their index and matches the b.txt selected next.
    d->SelectFilterIndex(2);
    d->SelectFilterIndex(1);
    d->SelectFile((m_dir / "sub" / "b.txt").c_str());
    d->PressOK();   // refused: the box stays
    d->PressOK();
  });
  ASSERT_EQ(IDOK, box.DoModal());
  EXPECT_EQ((std::vector<BOOL>{FALSE, TRUE}), moved);
  EXPECT_EQ(m_dir.string(), folderAfterMissing) << "a missing folder leaves the box where it was";
  EXPECT_EQ("b.txt", CExtraBox::Base(box.GetPathName()));
  std::vector<std::string> want{"init", "done", "folder sub", "type 2", "type 1", "file b.txt", "ok b.txt 1",
                                "ok b.txt 1", "end ok"};
  // The box itself may tell of a selection change more than once.
  std::vector<std::string> got;
  // Drops an entry equal to the one kept before it, except those starting with "ok": the refused
  // and the accepted OK log the same "ok b.txt 1", and both must count. So "file b.txt" twice
  // followed by "ok b.txt 1" twice becomes one "file" and two "ok" entries.
  for (const std::string& s : box.log)
    if (got.empty() || got.back() != s || s.rfind("ok", 0) == 0) got.push_back(s);
  EXPECT_EQ(want, got);
}

}  // namespace
