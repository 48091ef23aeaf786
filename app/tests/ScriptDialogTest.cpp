// The script host on the running shell: command 32834 opens "Enter Script";
// OK runs the text against the application's automation object, keeps the
// dialog open with its text after any failure, and shows the engine's error
// with its line before the dialog's own message.
#include <functional>
#include <string>
#include <vector>

#include "AfxCtrl.h"
#include "AppTestSupport.h"
#include "CAppAutomation.h"
#include "CScriptDialog.h"
#include "CShellHooks.h"
#include "CTarvelinDocTemplate.h"
#include "ScriptRes.h"
#include "TarvelinRes.h"

using apptest::BoxTexts;
using apptest::ShellTest;

namespace {
// Acts as the user of the script dialog on a started shell and watches what its scripts cause. Run
// posts the command and performs a test's steps inside the modal hook, while the fixture swaps the
// transport hooks for recorders, so that a script setting Application.Play ends up as a word in
// m_log. Tests then judge by Run's result, the logged message boxes and the automation object's
// reference count, which must be back at zero after the scripts.
class ScriptDialogTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(Start());
    CShellHooks& hooks = CShellHooks::Get();
    // The originals are kept for TearDown, because CShellHooks::Get() hands out one shared object
    // that other tests use too.
    m_play = hooks.transportPlay;
    m_stop = hooks.transportStop;
    hooks.transportPlay = [this] { m_log.push_back("play"); };
    hooks.transportStop = [this](BOOL) { m_log.push_back("stop"); };
  }
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    // The recorders hold this fixture's pointer, so they must be gone before it is destroyed.
    CShellHooks::Get().transportPlay = m_play;
    CShellHooks::Get().transportStop = m_stop;
    ShellTest::TearDown();
  }
  // Posts the command; the body runs in the dialog. The dialog's result
  // (-2 while it is still open when the body ends: it is cancelled then).
  int Run(std::function<void(CScriptDialog*)> body) {
    // Stays -1 when the body itself got the dialog closed. It also stays -1 if no script dialog
    // came up, so -1 alone does not prove that the body ran.
    int result = -1;
    CDialog::SetModalHook([&](CDialog* d) {
      auto* dlg = dynamic_cast<CScriptDialog*>(d);
      // The hook is called for other modal dialogs too; those are left alone.
      if (!dlg) return;
      body(dlg);
      // The handle is tested first, since after a successful OK the window may already be gone.
      if (dlg->m_hWnd && dlg->IsWindowVisible()) {
        result = -2;
        // Without this the modal loop would keep waiting and the pump below would not return.
        dlg->EndDialog(IDCANCEL);
      }
    });
    AfxClearMessageBoxLog();
    // Posting returns at once; the dialog opens, runs the body and closes inside AfxPumpMessages,
    // so the result is final when that returns.
    Frame()->PostMessage(WM_COMMAND, ID_APP_TEST_AUTOMATION, 0);
    AfxPumpMessages();
    CDialog::SetModalHook(nullptr);
    return result;
  }
  // SetCurSel sends no CBN_SELCHANGE, so the dialog is not told of the choice at this point.
  static void Choose(CScriptDialog* d, const char* language) {
    auto* type = static_cast<CComboBox*>(d->GetDlgItem(IDC_SCRIPT_TYPE));
    type->SetCurSel(type->FindStringExact(-1, language));
  }
  // Sent, not posted: the script has run and its message boxes are logged by the time this
  // returns.
  static void Ok(CScriptDialog* d) {
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)d->GetDlgItem(IDOK)->m_hWnd);
  }
  std::vector<std::string> m_log;
  std::function<void()> m_play;
  std::function<void(BOOL)> m_stop;
};
}  // namespace

TEST_F(ScriptDialogTest, OpensOnVBScriptWithAnEmptyTextAndAnEmptyTextJustCloses) {
  bool closed = false;
  EXPECT_EQ(Run([&](CScriptDialog* d) {
              auto* type = static_cast<CComboBox*>(d->GetDlgItem(IDC_SCRIPT_TYPE));
              // A failed ASSERT leaves only this lambda. The dialog is then still open, so Run
              // cancels it and the expected -1 fails as well.
              ASSERT_EQ(type->GetCount(), 2);
              CString sel;
              type->GetLBText(type->GetCurSel(), sel);
              EXPECT_STREQ(sel, "VBScript");
              CString text;
              d->GetDlgItemText(IDC_SCRIPT_TEXT, text);
              EXPECT_TRUE(text.IsEmpty());
              Ok(d);
              closed = !d->IsWindowVisible();
            }),
            -1);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(BoxTexts().empty()) << "no engine is made for nothing";
}

TEST_F(ScriptDialogTest, ScriptsDriveTheApplicationObject) {
  struct Case {
    const char* text;
    BOOL playing;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"Application.Play = true;", FALSE, {"play"}},
      {"Application.PLAY = 1;", FALSE, {"play"}},
      {"Application.Play = true;", TRUE, {}},
      {"if (Application.Play) Application.Play = false;", TRUE, {"stop"}},
      {"Application.Play = false;", FALSE, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The log belongs to the fixture and would otherwise carry "play" from one case into the next.
    m_log.clear();
    // Scripts read this flag as Application.Play, and only a change reaches the hooks: with TRUE
    // here, "Play = true" logs nothing, while "Play = false" logs "stop". The recorders do not
    // update it, so each case sets its own.
    app->m_bPlaying = c.playing;
    EXPECT_EQ(Run([&](CScriptDialog* d) {
                Choose(d, "JScript");
                d->SetDlgItemText(IDC_SCRIPT_TEXT, c.text);
                Ok(d);
              }),
              -1);
    EXPECT_EQ(m_log, c.log);
    EXPECT_TRUE(BoxTexts().empty());
  }
  app->m_bPlaying = FALSE;
  EXPECT_EQ(CAppAutomation::Get().RefCount(), 0u) << "the engine gave every reference back";
}

TEST_F(ScriptDialogTest, MinimizeMaximizeAndTheActiveDocumentsApplication) {
  EXPECT_EQ(Run([&](CScriptDialog* d) {
              Choose(d, "JScript");
              // With no document open the call has to give null. Anything else throws, which would
              // keep the dialog open and turn the result into -2.
              d->SetDlgItemText(IDC_SCRIPT_TEXT, "if (Application.GetActiveDocument() !== null) throw 'a document';\r\n"
                                                 "Application.Minimize();\r\n");
              Ok(d);
            }),
            -1);
  EXPECT_TRUE(IsIconic(Frame()->m_hWnd));
  ASSERT_NE(GetDocTemplate()->OpenDocumentFile(nullptr), nullptr);
  AfxPumpMessages();
  EXPECT_EQ(Run([&](CScriptDialog* d) {
              Choose(d, "JScript");
              // Goes from the document back to the application, so both links of the chain must
              // work for the frame to be maximized.
              d->SetDlgItemText(IDC_SCRIPT_TEXT, "Application.GetActiveDocument().Application.Maximize();");
              Ok(d);
            }),
            -1);
  EXPECT_FALSE(IsIconic(Frame()->m_hWnd));
  EXPECT_TRUE(IsZoomed(Frame()->m_hWnd));
  // Covers the second script alone, since Run empties the box log at its start.
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(CAppAutomation::Get().RefCount(), 0u);
}

TEST_F(ScriptDialogTest, FailuresKeepTheDialogOpenWithItsText) {
  struct Case {
    const char* language;
    const char* text;
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {"JScript", "var a = 1;\r\nvar b = (;\r\n",
       {"Script error detected at line 2.\nSource line: var b = (;\nDescription: Expected token `)'",
        "Failed to parse script."}},
      {"JScript", "var a = 1;\r\nvar b = 2;\r\nWindow.Close();\r\n",
       {"Script error detected at line 3.\nSource line: Window.Close();\nDescription: Window is not defined",
        "Script failed to run."}},
      // The engine's own description ends the first text.
      {"JScript", "Application.Play = true;\r\nApplication.Quit();",
       {"Script error detected at line 2.\nSource line: Application.Quit();\nDescription: Property 'Quit' of object",
        "Script failed to run."}},
      {"VBScript", "Application.Maximize", {"Failed to create script engine.", "Failed to create script engine."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CString kept;
    EXPECT_EQ(Run([&](CScriptDialog* d) {
                Choose(d, c.language);
                d->SetDlgItemText(IDC_SCRIPT_TEXT, c.text);
                Ok(d);
                // Read while the dialog is still up; Run cancels it as soon as the body ends.
                d->GetDlgItemText(IDC_SCRIPT_TEXT, kept);
              }),
              -2);
    EXPECT_STREQ(kept, c.text);
    std::vector<std::string> boxes = BoxTexts();
    // Fatal on purpose: the lines below index both boxes.
    ASSERT_EQ(boxes.size(), c.boxes.size());
    // Compares only as many characters as the case gives, so an expected text may stop early, as
    // "Property 'Quit' of object" does, and leave the rest of the description open.
    EXPECT_EQ(boxes[0].substr(0, c.boxes[0].size()), c.boxes[0]);
    EXPECT_EQ(boxes[1], c.boxes[1]);
  }
  // Scripts that fail to parse or stop halfway must release the application object too.
  EXPECT_EQ(CAppAutomation::Get().RefCount(), 0u);
}
