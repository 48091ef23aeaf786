// The file box with a part of the caller's below its list: the part's
// controls and the help button reach the caller, which can end the box with
// a result of its own; the folder the box shows is the caller's to read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

#include "Afx.h"
#include "AfxFrame.h"
#include "AfxMsg.h"
#include "CFileDialog.h"
#include "win32/Resources.h"
#include "testsupport/TestEnv.h"

namespace {

constexpr UINT kStop = 500, kNote = 501;

const ResDialogItem kItems[] = {
    {kNote, "Button", "&Note", 0, FALSE, WS_CHILD | WS_VISIBLE, 0, 0, 7, 7, 50, 14},
    {kStop, "Button", "&Stop Here", 0, FALSE, WS_CHILD | WS_VISIBLE, 0, 0, 60, 7, 50, 14},
};
const ResDialog kPart = {0, FALSE, 0, 0, 200, 28, WS_CHILD | DS_CONTROL, 0, 0, "", "", 0, 0, 0, 0, 0, "", kItems, 2};

class CPartBox : public CFileDialog {
 public:
  explicit CPartBox(const std::string& folder)
      : CFileDialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_SHOWHELP | OFN_ENABLETEMPLATEHANDLE, "All|*||"),
        m_folder(folder) {
    m_ofn.lpstrInitialDir = m_folder.c_str();
    m_ofn.pTemplate = &kPart;
  }
  void OnInitChild() override { m_bInit = GetChildDlg() && GetChildDlg()->GetDlgItem(kStop); }
  BOOL OnChildCommand(UINT id, UINT code) override {
    m_commands.push_back(id);
    if (id == kNote) m_shown = GetFolderPath();
    if (id == kStop) EndDialog(IDOK);
    return id == kStop || id == kNote || id == ID_HELP;
  }
  std::string m_folder, m_shown;
  bool m_bInit = false;
  std::vector<UINT> m_commands;
};

// Clicks the buttons of the open box with these texts, in order; a box
// still open afterwards is cancelled.
void ClickLater(std::vector<QString> texts) {
  QTimer::singleShot(0, [texts] {
    auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!box) return;
    for (const QString& t : texts)
      for (QPushButton* b : box->findChildren<QPushButton*>())
        if (b->text() == t) {
          b->click();
          break;
        }
    if (box->isVisible()) QMetaObject::invokeMethod(box, "reject");
  });
}

}  // namespace

TEST(AfxFileBox, APartBelowTheListReachesTheCallerAndCanEndTheBox) {
  AfxEnsureApplication();
  const std::string dir = fmtest::MakeTempDir("filebox");
  CPartBox box(dir);
  ClickLater({"Help", "&Note", "&Stop Here"});
  EXPECT_EQ(box.DoModal(), IDOK);
  EXPECT_TRUE(box.m_bInit);
  EXPECT_EQ(box.m_commands, (std::vector<UINT>{ID_HELP, kNote, kStop}));
  EXPECT_EQ(box.m_shown, dir);
  EXPECT_EQ(box.GetPathName(), "") << "ended by the caller: no file chosen";
  EXPECT_EQ(box.GetChildDlg(), nullptr) << "the part goes with the box";
  // Cancelled, the box answers as before.
  CPartBox again(dir);
  ClickLater({});
  EXPECT_EQ(again.DoModal(), IDCANCEL);
  EXPECT_TRUE(again.m_commands.empty());
}
