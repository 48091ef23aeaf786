// The program's host of the instrument code: registered while the shell
// runs, it gives the engine's output ports to Tools > Instruments, which
// opens the assign dialog on the first port's first channel; its messages
// go to the program's box and its texts to the status line.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "AfxCtrl.h"
#include "AfxShell.h"
#include "AppTestSupport.h"
#include "CAssignInstrumentsDlg.h"
#include "CInstrMgrHostApp.h"
#include "CInstrument.h"
#include "CMidiOutDev.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CView.h"
#include "DocHints.h"
#include "InstrumentFile.h"
#include "TestEnv.h"
#include "EngineTestSupport.h"
#include "SeqEngine.h"
#include "TarvelinRes.h"

using apptest::BoxTexts;
using apptest::ShellTest;

namespace {
// Drives the Instruments command through the running shell and checks the assign dialog's channel
// list, its Help request and the instrument manager opened from it. Each test installs a modal
// hook, posts the command to the frame and pumps messages, so the dialog is worked from inside the
// pump. The hooks capture test locals by reference, so they are cleared as soon as the pump
// returns. The host's message box and status line are checked by calling the host directly.
constexpr int IDC_PORT_CHANNELS = 8806;
}  // namespace

TEST_F(ShellTest, ToolsInstrumentsOpensTheAssignDialogOnTheEnginesPorts) {
  // Both ports get the same name, so the number in front of each list line is what tells their
  // channels apart.
  enginetest::SetOutPorts({"Fretmora Capture", "Fretmora Capture"});
  ASSERT_TRUE(Start());
  ASSERT_EQ(SeqGetInstrumentChangeSink(), &CInstrMgrHostApp::Get());
  const int ports = SeqGetMidiOutPortCount();
  ASSERT_EQ(ports, 2);
  std::vector<std::string> lines;
  std::vector<int> selected;
  bool opened = false;
  CDialog::SetModalHook([&](CDialog* d) {
    auto* dlg = dynamic_cast<CAssignInstrumentsDlg*>(d);
    // The hook is called for any modal dialog, so others are passed over and the opened flag
    // proves the right one came up.
    if (!dlg) return;
    opened = true;
    auto* list = static_cast<CListBox*>(dlg->GetDlgItem(IDC_PORT_CHANNELS));
    for (int i = 0; i < list->GetCount(); ++i) {
      CString s;
      list->GetText(i, s);
      lines.push_back((LPCSTR)s);
      if (list->GetSel(i) > 0) selected.push_back(i);
    }
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)dlg->GetDlgItem(IDCANCEL)->m_hWnd);
  });
  Frame()->PostMessage(WM_COMMAND, ID_OPTIONS_INSTRUMENTS, 0);
  AfxPumpMessages();
  CDialog::SetModalHook(nullptr);
  ASSERT_TRUE(opened);
  // Two ports of 16 channels make 32 lines, and a line's index is port * 16 + channel - 1: index
  // 31 is the second port's channel 16. The size must hold before the fixed indexes below are
  // read.
  ASSERT_EQ(lines.size(), (size_t)ports * 16);
  const std::string first = SeqGetMidiOutPort(0)->GetName();
  EXPECT_EQ(lines[0], "1: " + first + " / 1");
  EXPECT_EQ(lines[15], "1: " + first + " / 16");
  EXPECT_EQ(lines[31], "2: " + std::string(SeqGetMidiOutPort(1)->GetName()) + " / 16");
  EXPECT_EQ(selected, (std::vector<int>{0}));

  // The host's other services.
  AfxClearMessageBoxLog();
  CInstrMgrHostApp::Get().ShowMessage("No instrument.");
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"No instrument."}));
  CInstrMgrHostApp::Get().SetStatusText("%d instruments", 3);
  EXPECT_STREQ(Frame()->m_wndStatusBar.GetPaneText(0), "3 instruments");
  // A null format brings the idle prompt back instead of showing an empty pane.
  CInstrMgrHostApp::Get().SetStatusText(nullptr);
  EXPECT_STREQ(Frame()->m_wndStatusBar.GetPaneText(0), "For Help, press F1");
  Stop();
  EXPECT_EQ(SeqGetInstrumentChangeSink(), nullptr);
}

// The dialog's Help opens the program's help on the dialog's topic.
TEST_F(ShellTest, TheAssignDialogsHelpOpensItsTopicInTheProgramsHelp) {
  ASSERT_TRUE(Start());
  const std::string help = fmtest::MakeTempDir("help");
  // The anchor carries the topic number that the request must end with, so the page and the check
  // below have to change together.
  fmtest::WriteFile(help + "/index.html", "<html><body><p id=\"ctx132025\">Assign</p></body></html>\n");
  app->m_pathHelp.SetFolder(help.c_str(), FALSE);
  bool opened = false;
  CDialog::SetModalHook([&](CDialog* d) {
    auto* dlg = dynamic_cast<CAssignInstrumentsDlg*>(d);
    if (!dlg) return;
    opened = true;
    EXPECT_TRUE(dlg->GetDlgItem(8809)->IsWindowEnabled()) << "Define opens the instrument manager";
    // Help is pressed while the dialog is still open; Cancel then ends it so that the pump can
    // return.
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(57670, BN_CLICKED), (LPARAM)dlg->GetDlgItem(57670)->m_hWnd);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)dlg->GetDlgItem(IDCANCEL)->m_hWnd);
  });
  Frame()->PostMessage(WM_COMMAND, ID_OPTIONS_INSTRUMENTS, 0);
  AfxPumpMessages();
  CDialog::SetModalHook(nullptr);
  ASSERT_TRUE(opened);
  const std::string asked = AfxLastDesktopRequest();
  // Searching backwards from position 0 can only match at the very start, which makes this a test
  // for the prefix.
  EXPECT_EQ(asked.rfind("file://", 0), 0u) << asked;
  EXPECT_NE(asked.find("/index.html#ctx132025"), std::string::npos) << asked;
}

namespace {
struct InstrumentHintView : CView {
  std::vector<LPARAM> hints;
  void OnUpdate(CView*, LPARAM hint, CObject*) override { hints.push_back(hint); }
};
}  // namespace

// "De&fine..." opens the instrument manager; its Close writes MASTER.INS into
// the settings folder and an open song's views hear that instruments changed.
TEST_F(ShellTest, TheManagerClosedFromTheAssignDialogWritesTheDefinitionsAndTellsTheSongs) {
  ASSERT_TRUE(Start());
  CTarvelinDoc* doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
  ASSERT_NE(doc, nullptr);
  InstrumentHintView view;
  doc->AddView(&view);
  const std::string master = SeqGetUserInstrumentFile();
  // Any file left by an earlier run is removed first, so finding one at the end proves that
  // closing the manager wrote it.
  std::remove(master.c_str());
  bool managed = false;
  CDialog::SetModalHook([&](CDialog* d) {
    // The hook runs nested here: clicking 8809 opens the manager, which calls the hook again with
    // template 954, and only after that closes does Cancel reach the assign dialog.
    if (auto* dlg = dynamic_cast<CAssignInstrumentsDlg*>(d)) {
      dlg->SendMessage(WM_COMMAND, MAKEWPARAM(8809, BN_CLICKED), (LPARAM)dlg->GetDlgItem(8809)->m_hWnd);
      dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)dlg->GetDlgItem(IDCANCEL)->m_hWnd);
      return;
    }
    if (d->m_nTemplateId != 954) return;
    managed = true;
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)d->GetDlgItem(IDOK)->m_hWnd);
  });
  Frame()->PostMessage(WM_COMMAND, ID_OPTIONS_INSTRUMENTS, 0);
  AfxPumpMessages();
  CDialog::SetModalHook(nullptr);
  // The view lives on the stack while the document outlives this function, so it must be detached
  // before it goes out of scope.
  doc->RemoveView(&view);
  EXPECT_TRUE(managed);
  EXPECT_EQ(master.rfind(fmtest::SettingsDir(), 0), 0u) << master << " is in the settings folder";
  EXPECT_TRUE(std::ifstream(master).good()) << master;
  EXPECT_NE(std::find(view.hints.begin(), view.hints.end(), (LPARAM)HINT_INSTRUMENTS), view.hints.end());
}
