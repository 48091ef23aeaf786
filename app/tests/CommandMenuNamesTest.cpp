// A command's name is its item's text in the program's own main menu: the
// Edit menu's Undo and Redo items and the history dialog show it.
#include "AppTestSupport.h"
#include "CCommand.h"
#include "CDialog.h"
#include "CRegKey.h"
#include "CTarvelinDoc.h"
#include "CTrkEvtSelection.h"
#include "CUndoHistory.h"
#include "SongCmdRes.h"
#include "TarvelinRes.h"
#include "UndoRes.h"
#include "UndoTestSupport.h"

using apptest::ShellTest;

namespace {

// The popup of the frame's menu bar that holds the command.
CMenu* PopupWith(CMainFrame* f, UINT command) {
  CMenu* bar = f->GetMenu();
  for (int i = 0; bar && i < bar->GetMenuItemCount(); ++i)
    if (CMenu* sub = bar->GetSubMenu(i))
      for (int k = 0; k < sub->GetMenuItemCount(); ++k)
        if (sub->GetMenuItemID(k) == command) return sub;
  return nullptr;
}

// The item's text while its popup is open, as the user reads it.
std::string OpenText(CMainFrame* f, CMenu* popup, UINT command) {
  CString text;
  f->m_menuManager.GetMenuItemText(popup->m_hMenu, command, FALSE, text);
  // Without the key part, which follows the key bindings.
  std::string s = text.GetString();
  return s.substr(0, s.find('\t'));
}

// An edit that runs as one of the Edit menu's commands.
class CMenuEditCmd : public undotest::CTransposeCmd {
 public:
  explicit CMenuEditCmd(UINT nId) : m_nId(nId) {}
  UINT GetCommandId() override { return m_nId; }
  UINT m_nId;
};

std::vector<std::string> HistoryLines(CMainFrame* f) {
  std::vector<std::string> lines;
  CDialog::SetModalHook([&](CDialog* d) {
    auto* list = static_cast<CListBox*>(d->GetDlgItem(IDC_UNDO_LIST));
    for (int i = 0; list && i < list->GetCount(); i++) {
      CString s;
      list->GetText(i, s);
      lines.push_back(s.GetString());
    }
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  f->SendMessage(WM_COMMAND, ID_EDIT_HISTORY, 0);
  CDialog::SetModalHook(nullptr);
  return lines;
}

}  // namespace

TEST_F(ShellTest, UndoRedoAndHistoryNameTheCommandFromTheMainMenu) {
  ASSERT_TRUE(Start());
  app->OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
  AfxPumpMessages();
  auto* doc = dynamic_cast<CTarvelinDoc*>(GetActiveDocument());
  ASSERT_NE(doc, nullptr);
  undotest::AddClip(doc->GetSeq(), 1, {0, 10, 20});
  doc->GetSelection()->SelectAll();

  // Two edits as the Edit menu's Transpose and Scale Velocity: their names
  // are those items' texts ("Tra&nspose...", "Scale &Velocity...") without
  // the marks.
  ASSERT_TRUE(doc->DoCommand(new CMenuEditCmd(ID_EDIT_TRANSPOSE)));
  ASSERT_TRUE(doc->DoCommand(new CMenuEditCmd(ID_EDIT_VELOCITYSCALE)));
  ASSERT_EQ(doc->GetUndoHistory().GetCount(), 2);
  EXPECT_STREQ(doc->GetUndoHistory().GetAt(0)->GetName(), "Transpose");
  EXPECT_STREQ(doc->GetUndoHistory().GetAt(1)->GetName(), "Scale Velocity");

  CMenu* edit = PopupWith(Frame(), ID_EDIT_UNDO);
  ASSERT_NE(edit, nullptr);
  Frame()->SendMessage(WM_INITMENUPOPUP, (WPARAM)edit->m_hMenu, 0);
  EXPECT_EQ(OpenText(Frame(), edit, ID_EDIT_UNDO), "&Undo Scale Velocity");
  // While the popup is open its items are drawn by the menu manager; their
  // names still read.
  EXPECT_STREQ(doc->GetUndoHistory().GetAt(0)->GetName(), "Transpose");
  EXPECT_STREQ(CCommand::NameFromMenu(ID_EDIT_DELETE), "Delete");
  EXPECT_STREQ(CCommand::NameFromMenu(0xFFF0), "") << "a command the menu does not have";
  Frame()->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);

  Frame()->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
  Frame()->SendMessage(WM_INITMENUPOPUP, (WPARAM)edit->m_hMenu, 0);
  EXPECT_EQ(OpenText(Frame(), edit, ID_EDIT_REDO), "&Redo Scale Velocity");
  Frame()->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  Frame()->SendMessage(WM_COMMAND, ID_EDIT_REDO, 0);

  EXPECT_EQ(HistoryLines(Frame()), (std::vector<std::string>{"Scale Velocity", "Transpose", "<start>"}));

  // With the main window gone there is no menu to ask: no name, no crash.
  doc->SetModifiedFlag(FALSE);
  Stop();
  EXPECT_STREQ(CCommand::NameFromMenu(ID_EDIT_TRANSPOSE), "");
}

// The audition length is the setting the start-up reads.
TEST_F(ShellTest, TheAuditionLastsAsLongAsTheSettingSays) {
  {
    CRegKey user("", TRUE, REGHIVE_CURRENT_USER);
    user.SetDword("AuditionDuration", 9);
  }
  ASSERT_TRUE(Start());
  EXPECT_EQ(app->m_nAuditionDuration, 9);
  EXPECT_EQ(CCommand::GetAuditionDuration(), 9);
  Stop();
  fmtest::ClearSettingsDir();
  ASSERT_TRUE(Start());
  EXPECT_EQ(CCommand::GetAuditionDuration(), (int)CCommand::DefaultAuditionDuration);
}
