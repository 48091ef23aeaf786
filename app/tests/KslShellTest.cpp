// KSL in the started program: a row that stands for a menu command sends it
// to the main window, refuses while the command is disabled, and the
// control socket's text runs remotely on the active song.
#include "AppTestSupport.h"

#include "CDocCommandHooks.h"
#include "CShellHooks.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "Ksl.h"

using apptest::ShellTest;

TEST_F(ShellTest, KslMenuRowsSendTheirCommandsToTheMainWindow) {
  ASSERT_TRUE(Start());
  auto* doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
  ASSERT_NE(nullptr, doc);
  AfxPumpMessages();
  int sent = 0;
  app->m_pMainWnd->OnCommandId(32798, [&sent] { sent++; });  // Rewind, counted here
  AfxClearMessageBoxLog();
  char reply[64];
  EXPECT_EQ(1, KslRunProgram(doc, "(Rewind)", reply, sizeof reply));
  EXPECT_STREQ("NIL", reply);
  EXPECT_EQ(1, sent);
  // The main window disabled: the command is refused, not sent.
  app->m_pMainWnd->EnableWindow(FALSE);
  KslRunProgram(doc, "(Rewind)", reply, sizeof reply);
  app->m_pMainWnd->EnableWindow(TRUE);
  EXPECT_STREQ("#ERROR#", reply);
  ASSERT_FALSE(AfxMessageBoxLog().empty());
  EXPECT_EQ("KSL Error 024:\n  Command is disabled on the menu\nRewind", AfxMessageBoxLog().back().text);
  EXPECT_EQ(1, sent);
  // The socket's hook runs on the active song, remotely.
  if (CShellHooks::Get().hasActiveSong()) {
    char socketReply[65] = {};
    EXPECT_FALSE(CShellHooks::Get().kslRun("(FileSave)", socketReply, true)) << "a refused program failed";
    EXPECT_STREQ("#ERROR#", socketReply);
  }
}

// Tools > Run KSL reaches the script runner once the program has started
// (the runner asks for the file itself).
TEST_F(ShellTest, ToolsRunKslIsInstalledWhenTheProgramStarts) {
  CDocCommandHooks::Get().runKslFile = nullptr;
  ASSERT_TRUE(Start());
  EXPECT_TRUE(CDocCommandHooks::Get().runKslFile);
}
