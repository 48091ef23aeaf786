// The song document's command routing and its File and Undo commands.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "CUndoAction.h"
#include "CUndoHistory.h"
#include "CWinApp.h"
#include "DocCommandTestSupport.h"
#include "SongCmdRes.h"
#include "UndoRes.h"
#include "testsupport/TestEnv.h"

using namespace doccmdtest;

namespace {

// A view that takes one command itself.
class CGreedyView : public CAppView {
  DECLARE_DYNCREATE(CGreedyView)
 public:
  CGreedyView() {
    // The handler only counts, so m_nRuns and the document's history together show which of the
    // two got Undo.
    OnCommandId(ID_EDIT_UNDO, [this] { ++m_nRuns; });
  }
  int m_nRuns = 0;
};
IMPLEMENT_DYNCREATE(CGreedyView, CAppView)

class CNamedStep : public CUndoAction {
 public:
  // Keeps both pointers without copying. The tests pass a local counter, which is gone when
  // TearDown runs, so a step may be undone or redone only inside the test body.
  explicit CNamedStep(const char* name, int* pLog) : m_name(name), m_pLog(pLog) {}
  LPCSTR GetName() override { return m_name; }
  BOOL CanUndo() override { return !m_bUndone; }
  BOOL CanRedo() override { return m_bUndone; }
  // Undo takes one from the shared counter and Redo gives it back. A counter that starts at the
  // number of steps added reads as the steps still done: 2, undo 1, undo 0, redo 1.
  BOOL Undo() override { m_bUndone = TRUE; --*m_pLog; return TRUE; }
  BOOL Redo() override { m_bUndone = FALSE; ++*m_pLog; return TRUE; }
  const char* m_name;
  int* m_pLog;
  BOOL m_bUndone = FALSE;
};

}  // namespace

TEST_F(DocCommandTest, CommandsGoToTheViewFirstThenTheDocumentThenTheApplication) {
  // The plain view has no Undo of its own: the document's runs.
  int log = 1;
  m_doc->GetUndoHistory().Add(new CNamedStep("Step", &log));
  EXPECT_TRUE(Exec(ID_EDIT_UNDO));
  EXPECT_EQ(0, log);

  // A view that answers Undo takes it before the document.
  CWnd* frame = GetDocTemplate()->CreateNewFrame(m_doc, nullptr);
  ASSERT_NE(nullptr, frame);
  // Set between the two CreateNewFrame calls: the frame above still gets a plain view, the next
  // one a CGreedyView on the same document.
  SetSongFrameAndView(nullptr, RUNTIME_CLASS(CGreedyView));
  CWnd* greedyFrame = GetDocTemplate()->CreateNewFrame(m_doc, nullptr);
  ASSERT_NE(nullptr, greedyFrame);
  GetDocTemplate()->InitialUpdateFrame(greedyFrame, m_doc);
  auto* greedy = dynamic_cast<CGreedyView*>(m_doc->GetViews().back());
  ASSERT_NE(nullptr, greedy);
  EXPECT_TRUE(RunCmd(greedyFrame, ID_EDIT_REDO));
  EXPECT_EQ(1, log) << "Redo is the document's";
  // Redo has just made the step undoable again, so the document could answer too. The counter
  // staying at 1 shows that routing stops at the view.
  EXPECT_TRUE(RunCmd(greedyFrame, ID_EDIT_UNDO));
  EXPECT_EQ(1, greedy->m_nRuns);
  EXPECT_EQ(1, log) << "the view took Undo";

  // What neither view nor document answers reaches the application.
  BOOL appRan = FALSE;
  m_app.OnCommandId(0x7F01, [&] { appRan = TRUE; });
  EXPECT_TRUE(RunCmd(greedyFrame, 0x7F01));
  EXPECT_TRUE(appRan);
  frame->DestroyWindow();
}

TEST_F(DocCommandTest, UndoRedoAndHistoryFollowTheHistoryAloneWithTheirLabels) {
  // With no events selected, whatever enables these commands below comes from the history.
  ASSERT_TRUE(m_doc->GetSelection()->IsEventSelectionEmpty());
  EXPECT_FALSE(Enabled(ID_EDIT_UNDO));
  EXPECT_FALSE(Enabled(ID_EDIT_REDO));
  EXPECT_FALSE(Enabled(ID_EDIT_HISTORY));
  EXPECT_EQ("&Undo \tCtrl+Z", Ui(ID_EDIT_UNDO).text);

  int log = 2;
  m_doc->GetUndoHistory().Add(new CNamedStep("Quantize", &log));
  m_doc->GetUndoHistory().Add(new CNamedStep("Transpose", &log));
  EXPECT_TRUE(Enabled(ID_EDIT_UNDO));
  EXPECT_FALSE(Enabled(ID_EDIT_REDO));
  EXPECT_TRUE(Enabled(ID_EDIT_HISTORY));
  EXPECT_EQ("&Undo Transpose\tCtrl+Z", Ui(ID_EDIT_UNDO).text);
  EXPECT_EQ("&Redo \tCtrl+A", Ui(ID_EDIT_REDO).text);

  EXPECT_TRUE(Exec(ID_EDIT_UNDO));
  EXPECT_EQ(1, log);
  EXPECT_EQ("&Undo Quantize\tCtrl+Z", Ui(ID_EDIT_UNDO).text);
  EXPECT_EQ("&Redo Transpose\tCtrl+A", Ui(ID_EDIT_REDO).text);
  EXPECT_TRUE(Exec(ID_EDIT_UNDO));
  EXPECT_FALSE(Enabled(ID_EDIT_UNDO));
  EXPECT_TRUE(Enabled(ID_EDIT_REDO));
  EXPECT_TRUE(Enabled(ID_EDIT_HISTORY)) << "something to redo is enough";
  EXPECT_TRUE(Exec(ID_EDIT_REDO));
  EXPECT_EQ(1, log);
}

TEST_F(DocCommandTest, CloseRefusesWhileThisSongPlaysAndWorksWhileAnotherPlays) {
  SetState(ThisPlaying);
  EXPECT_FALSE(Enabled(ID_FILE_CLOSE));
  m_doc->OnCmdMsg(ID_FILE_CLOSE, CN_COMMAND, nullptr, nullptr);
  ASSERT_EQ(1u, GetDocTemplate()->GetDocuments().size()) << "the song stays open";

  SetState(OtherPlaying);
  EXPECT_TRUE(Enabled(ID_FILE_CLOSE));
  SetState(Recording);
  EXPECT_FALSE(Enabled(ID_FILE_CLOSE));
  SetState(OtherPlaying);
  // The template no longer holds the document after this, so nothing later may use m_doc or
  // m_frame. TearDown keeps to that: for Stopped, SetState picks nullptr before it would reach
  // m_doc->GetSeq().
  EXPECT_TRUE(Exec(ID_FILE_CLOSE));
  EXPECT_TRUE(GetDocTemplate()->GetDocuments().empty());
}

TEST_F(DocCommandTest, EmbeddingEntriesStayDisabledAndInfoAndVideoWaitForTheirViews) {
  for (UINT id : {ID_EDIT_PASTE_LINK, ID_OLE_EDIT_LINKS, ID_OLE_EDIT_CONVERT, ID_OLE_VERB_FIRST}) {
    UiState s = Ui(id);
    // Tells a handler that disables apart from no handler at all, which would show disabled as
    // well.
    EXPECT_TRUE(s.bHandled) << id;
    EXPECT_FALSE(s.bEnabled) << id;
  }
  // The information view and the video view are not built: their items wait.
  EXPECT_FALSE(Enabled(ID_FILE_INFO));
  EXPECT_FALSE(Enabled(ID_VIEW_VIDEO));
}

TEST_F(DocCommandTest, SendWritesACopyNamedByTheTitleAndStartsTheMailOpenerWithoutAShell) {
  std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
  std::string bin = fmtest::MakeTempDir("mailbin");
  std::string tmp = fmtest::MakeTempDir("mailtmp");
  // The search path holds just the new folder, so a mail opener installed on the machine is not
  // picked up. The script below therefore calls mv by its full path.
  setenv("PATH", bin.c_str(), 1);
  EXPECT_FALSE(Enabled(ID_FILE_SEND_MAIL)) << "no opener, no item";

  // The opener prints each argument on a line of its own.
  std::string out = bin + "/args.txt";
  fmtest::WriteFile(bin + "/xdg-email", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out +
                                            ".part' && /bin/mv '" + out + ".part' '" + out + "'\n");
  chmod((bin + "/xdg-email").c_str(), 0755);
  EXPECT_TRUE(Enabled(ID_FILE_SEND_MAIL));

  // A shell would act on the quotes, the semicolon and $(...). In the file name expected below
  // only the slash changes, to an underscore.
  m_doc->GetSeq()->m_strTitle = "My \"Song\"; $(rm) a/b";
  setenv("TMPDIR", tmp.c_str(), 1);
  EXPECT_TRUE(Exec(ID_FILE_SEND_MAIL));
  // The opener runs on its own after the command returns; 500 turns of 10 ms give it about five
  // seconds.
  for (int i = 0; i < 500 && access(out.c_str(), R_OK) != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(out);
  std::string first, second, extra;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_FALSE(std::getline(in, extra)) << "two arguments only";
  EXPECT_EQ("--attach", first);
  EXPECT_EQ(0u, second.find(tmp + "/fretmora-mail-"));
  ASSERT_NE(std::string::npos, second.find_last_of('/'));
  EXPECT_EQ("/My \"Song\"; $(rm) a_b.wrk", second.substr(second.find_last_of('/')));
  EXPECT_EQ(doctest::SongBytes(m_doc->GetSeq()), doctest::FileSongBytes(second));
  setenv("PATH", oldPath.c_str(), 1);
  unsetenv("TMPDIR");
}
