// The system-exclusive bank view on a real song: 256 rows of "<empty>"
// banks, Save Bank never enabled, loading ".syx" files (a file without F7
// refused, the append question), the hex editor (a table of texts), and
// the send progress over two banks, and the auto-send question once per
// song.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "AfxNotifyIcon.h"
#include "CSinglePropDlg.h"
#include "CSysxBank.h"
#include "CSysxEditDlg.h"
#include "CSysxView.h"
#include "CSysxViewFactory.h"
#include "DocCommandTestSupport.h"
#include "MapViewsTestSupport.h"
#include "SysxRequest.h"
#include "SysxRes.h"
#include "TransportRes.h"
#include "SysxTransfer.h"
#include "win32/Win32Global.h"

using namespace mapstest;

namespace {

// Drives the bank view as a user would: commands and keys go in as window messages, and the
// results are read back from the song's bank map, the row texts and the message box log. Static
// hooks stand in for the file picker, the send progress and the modal dialogs, so a test installs
// its hook before the command that needs it. OpenView has to run before Enabled or Command, which
// both go through m_view. The bank helpers work on the song itself, so tests without a view use
// them too.
class SysxViewTest : public MapViewTest {
 protected:
  // The hooks are static and their lambdas may hold references to a test's locals, so they are
  // cleared before the base class takes the song and its windows down.
  void TearDown() override {
    CSysxView::s_chooseFile = nullptr;
    IOurSysxSend::s_percentDone = nullptr;
    IOurSysxSend::s_statusText = nullptr;
    MapViewTest::TearDown();
  }
  CSysxView* OpenView() { return m_view = Open<CSysxView>(ID_VIEW_SYSX, CSysxViewFactory::GetInstance()); }
  BOOL Enabled(UINT id) { return doccmdtest::Update(m_view, id).bEnabled; }
  // The pump runs what the command has posted, so the next line of a test sees the finished state.
  void Command(UINT id) {
    m_view->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
    AfxPumpMessages();
  }
  CSysxBank* Bank(int n) {
    CSysxBank* b = nullptr;
    return m_seq->m_SysxBanks.Lookup(n, b) ? b : nullptr;
  }
  // A missing bank and a bank without data both give an empty vector; a test that needs the
  // difference checks Bank for null.
  std::vector<BYTE> Bytes(int n) {
    CSysxBank* b = Bank(n);
    return b ? std::vector<BYTE>(b->GetData(), b->GetData() + b->GetLength()) : std::vector<BYTE>();
  }
  // The bytes go straight into the song, behind the view's back; tests that look at the view
  // afterwards call RefreshSysxRows.
  CSysxBank* MakeBank(int n, std::vector<BYTE> bytes) {
    CSysxBank* b = CSysxBank::Create(m_seq, n);
    if (b && !bytes.empty()) b->AppendData(bytes.data(), (DWORD)bytes.size());
    return b;
  }
  std::string WriteSyx(const char* name, const std::vector<BYTE>& bytes) {
    // One directory, made on the first call, serves the whole process, so a file name used twice
    // overwrites the earlier file.
    static const std::string dir = fmtest::MakeTempDir("syx");
    const std::string path = dir + "/" + name;
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before its path is handed out.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    return path;
  }
  // The choice holds until the next Choose or TearDown. The path is captured by value because the
  // hook outlives the argument.
  void Choose(const std::string& path) {
    CSysxView::s_chooseFile = [path](CWnd*, std::string* out) {
      *out = path;
      return TRUE;
    };
  }
  CSysxView* m_view = nullptr;
};

TEST_F(SysxViewTest, ANewSongShows256EmptyRowsAndSaveBankIsNeverEnabled) {
  ASSERT_NE(nullptr, OpenView());
  EXPECT_NE(nullptr, (HICON)m_view->GetParent()->SendMessage(WM_GETICON, ICON_SMALL)) << "the view's own icon";
  // The bar in its order, every button with its picture, Save Bank not on it.
  const UINT bar[] = {ID_SYSX_SEND, ID_SYSX_SEND_ALL, ID_SEPARATOR, ID_SYSX_RECEIVE, ID_SEPARATOR,
                      ID_SYSX_CLEAR, ID_SEPARATOR, ID_SYSX_NAME, ID_SYSX_AUTOSEND, ID_SYSX_PORT,
                      ID_SYSX_EDIT, ID_SEPARATOR, ID_SYSX_OPEN};
  // Stops the test here if the count differs, as the loop below uses the index for both the array
  // and the bar.
  ASSERT_EQ(m_view->m_toolBar.GetCount(), (int)std::size(bar));
  for (int i = 0; i < (int)std::size(bar); ++i) {
    UINT id = 0, style = 0;
    int image = -1;
    m_view->m_toolBar.GetButtonInfo(i, id, style, image);
    EXPECT_EQ(id, bar[i]) << i;
    if (id != ID_SEPARATOR) {
      EXPECT_GE(image, 0) << i;
    }
  }
  ASSERT_EQ(m_view->m_list.GetCount(), 256);
  // The first row, one from the middle and the last of the 256.
  for (int n : {0, 17, 255}) {
    std::string number, name, length, port;
    // Starts as TRUE so that the check below proves RowTexts writes the flag even for an empty
    // row.
    BOOL autoSend = TRUE;
    m_view->RowTexts(n, &number, &name, &length, &autoSend, &port);
    EXPECT_EQ(name, "<empty>") << n;
    EXPECT_EQ(length, "      0");
    EXPECT_FALSE(autoSend);
    EXPECT_EQ(port, "") << "no port without a bank";
  }
  m_view->m_list.SetCurSel(3);
  EXPECT_FALSE(Enabled(ID_SYSX_SAVE));
  EXPECT_FALSE(Enabled(ID_SYSX_CLEAR)) << "no bank at row 3";
  EXPECT_FALSE(Enabled(ID_SYSX_NAME));
  // Edit and Open can make a bank on an empty number, so they stay enabled where Clear and Name,
  // which need an existing bank, do not.
  EXPECT_TRUE(Enabled(ID_SYSX_EDIT));
  EXPECT_TRUE(Enabled(ID_SYSX_OPEN));
  // Ports are stored from zero and shown from one: 1 here is "2" in the row text below.
  MakeBank(3, {0xF0, 0x7E, 0xF7})->SetPort(1);
  m_view->RefreshSysxRows(3);
  EXPECT_TRUE(Enabled(ID_SYSX_CLEAR));
  EXPECT_FALSE(Enabled(ID_SYSX_SAVE));
  std::string number, name, length, port;
  BOOL autoSend = FALSE;
  m_view->RowTexts(3, &number, &name, &length, &autoSend, &port);
  EXPECT_EQ(number, "  3");
  EXPECT_EQ(length, "      3");
  EXPECT_EQ(port, "2");
  // The flag has to change in the bank itself and show as the command's check mark.
  Command(ID_SYSX_AUTOSEND);
  EXPECT_TRUE(Bank(3)->GetSendWithSong());
  EXPECT_EQ(doccmdtest::Update(m_view, ID_SYSX_AUTOSEND).nCheck, 1);
  {
    CMessageBoxAnswer ok(IDOK);
    Command(ID_SYSX_CLEAR);
  }
  EXPECT_EQ(nullptr, Bank(3));
}

TEST_F(SysxViewTest, OpenBankRefusesAFileWithoutF7AndNoToTheQuestionReplacesOnlyOnSuccess) {
  ASSERT_NE(nullptr, OpenView());
  // The selected row is the target of Open Bank; every file in this test goes to number 5.
  m_view->m_list.SetCurSel(5);
  // A file not ending in F7 on an empty number: message, no bank left.
  Choose(WriteSyx("bad.syx", {0xF0, 0x41, 0x10}));
  {
    CMessageBoxAnswer ok(IDOK);
    Command(ID_SYSX_OPEN);
    // Calling back() on an empty log would be undefined, so a missing message ends the test here.
    ASSERT_FALSE(AfxMessageBoxLog().empty());
    EXPECT_EQ(AfxMessageBoxLog().back().text, "Bad data in file: Missing F0 or F7");
  }
  EXPECT_EQ(nullptr, Bank(5));
  // A good file makes the bank, named after the file.
  const std::string good = WriteSyx("good.syx", {0xF0, 0x01, 0xF7});
  Choose(good);
  // Number 5 still has no bank at this point, so there is no append question to answer.
  Command(ID_SYSX_OPEN);
  ASSERT_NE(nullptr, Bank(5));
  EXPECT_EQ(Bytes(5), (std::vector<BYTE>{0xF0, 0x01, 0xF7}));
  EXPECT_EQ(Bank(5)->GetName(), good);
  struct Case {
    int answer;
    const char* file;
    std::vector<BYTE> contents, after;
  };
  // The cases build on each other, each starting from the bytes the one before left: Yes grows the
  // bank from 3 to 6 bytes, No with a bad file keeps the 6, No with a good file leaves just its 3,
  // and Cancel keeps those.
  const Case cases[] = {
      {IDYES, "two.syx", {0xF0, 0x02, 0xF7}, {0xF0, 0x01, 0xF7, 0xF0, 0x02, 0xF7}},
      // No, but the new file is bad: the old bytes stay.
      {IDNO, "bad2.syx", {0xF0, 0x03}, {0xF0, 0x01, 0xF7, 0xF0, 0x02, 0xF7}},
      {IDNO, "three.syx", {0xF0, 0x03, 0xF7}, {0xF0, 0x03, 0xF7}},
      {IDCANCEL, "four.syx", {0xF0, 0x04, 0xF7}, {0xF0, 0x03, 0xF7}},
  };
  for (const Case& c : cases) {
    Choose(WriteSyx(c.file, c.contents));
    CMessageBoxAnswer answer(c.answer);
    Command(ID_SYSX_OPEN);
    EXPECT_EQ(Bytes(5), c.after) << c.file;
  }
  // A file past 64 MB is refused before it is read, whatever it holds; the
  // bank keeps its bytes.
  const std::string huge = WriteSyx("huge.syx", {0xF0});
  // Lengthens the one-byte file to 67,108,865 bytes, one past the limit. The added bytes read as
  // zero, so the file does not end in F7 either; the message checked below shows that the size is
  // tested first.
  ASSERT_EQ(0, truncate(huge.c_str(), 64ll * 1024 * 1024 + 1));
  Choose(huge);
  {
    CMessageBoxAnswer no(IDNO);
    AfxClearMessageBoxLog();
    Command(ID_SYSX_OPEN);
    ASSERT_FALSE(AfxMessageBoxLog().empty());
    EXPECT_EQ(AfxMessageBoxLog().back().text, "The file is too large for a System Exclusive bank (at most 64 MB).");
  }
  EXPECT_EQ(Bytes(5), (std::vector<BYTE>{0xF0, 0x03, 0xF7}));
}

// Name and Port ask in the one-value dialog: OK stores the typed value
// (the port shown one-based), a value out of range or Cancel leaves the
// bank as it was; the row shows the result.
TEST_F(SysxViewTest, NameAndPortAskForTheirValueAndOkStoresIt) {
  ASSERT_NE(nullptr, OpenView());
  MakeBank(4, {0xF0, 0xF7})->SetPort(-1);  // none yet
  m_view->RefreshSysxRows(4);
  m_view->m_list.SetCurSel(4);
  // The ports offered: 1 .. the output ports (at least 1).
  const int ports = std::max(1, SeqGetMidiOutPortCount());
  struct Case {
    UINT command;
    std::string typed;
    int button;
    std::string name;
    int port;
  };
  // The expected name and port carry over from case to case. Typing "1" with OK stores 0, and the
  // two refused entries after it must leave that 0 alone.
  const Case cases[] = {
      {ID_SYSX_NAME, "Strings", IDOK, "Strings", -1},
      {ID_SYSX_NAME, "Brass", IDCANCEL, "Strings", -1},
      {ID_SYSX_PORT, "1", IDCANCEL, "Strings", -1},
      {ID_SYSX_PORT, "1", IDOK, "Strings", 0},
      {ID_SYSX_PORT, std::to_string(ports + 1), IDOK, "Strings", 0},  // out of range: refused
      {ID_SYSX_PORT, "0", IDOK, "Strings", 0},
  };
  for (const Case& c : cases) {
    std::string caption;
    CDialog::SetModalHook([&](CDialog* d) {
      auto* ask = dynamic_cast<CSinglePropDlg*>(d);
      if (!ask) return;
      // Read inside the hook, since the dialog is over by the time Command returns.
      caption = ask->m_strCaption;
      ask->SetDlgItemText(IDC_SINGLE_VALUE, c.typed.c_str());
      ask->SendMessage(WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), 0);
      // A refused value keeps the dialog open: it is left with Cancel.
      if (ask->m_hWnd && ask->IsWindowVisible()) ask->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    CMessageBoxAnswer ok(IDOK);
    Command(c.command);
    CDialog::SetModalHook(nullptr);
    EXPECT_EQ(caption, c.command == ID_SYSX_NAME ? "Bank Name" : "Bank Port") << c.typed;
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(Bank(4)->GetName(), c.name) << c.typed;
    EXPECT_EQ(Bank(4)->GetPort(), c.port) << c.typed;
  }
  std::string number, name, length, port;
  BOOL autoSend = FALSE;
  m_view->RowTexts(4, &number, &name, &length, &autoSend, &port);
  EXPECT_EQ(name, "Strings");
  EXPECT_EQ(port, "1");
  EXPECT_TRUE(m_doc->IsModified());
}

// Enter and a double click on a row open the hex editor; Delete asks
// before the bank goes.
TEST_F(SysxViewTest, EnterAndDoubleClickEditTheBankAndDeleteAsksToClearIt) {
  ASSERT_NE(nullptr, OpenView());
  MakeBank(6, {0xF0, 0x01, 0xF7});
  m_view->RefreshSysxRows(6);
  m_view->m_list.SetCurSel(6);
  int editors = 0;
  // Counts hex editors only but cancels whatever dialog comes up, so no modal loop is left
  // waiting.
  CDialog::SetModalHook([&](CDialog* d) {
    if (dynamic_cast<CSysxEditDlg*>(d)) ++editors;
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  Key(m_view->m_list, VK_RETURN);
  EXPECT_EQ(editors, 1);
  // Sends the list's notification to the view directly, in place of real mouse clicks.
  m_view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SYSX_LIST, LBN_DBLCLK), (LPARAM)m_view->m_list.m_hWnd);
  AfxPumpMessages();
  EXPECT_EQ(editors, 2);
  CDialog::SetModalHook(nullptr);
  // Cancel comes first because the bank has to survive for the OK round.
  for (int answer : {IDCANCEL, IDOK}) {
    CMessageBoxAnswer a(answer);
    // Emptied for each round so that the size of 1 below counts the question from this key press
    // alone.
    AfxClearMessageBoxLog();
    Key(m_view->m_list, VK_DELETE);
    ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
    EXPECT_EQ(AfxMessageBoxLog()[0].text, "Delete bank?");
    EXPECT_EQ(Bank(6) != nullptr, answer == IDCANCEL);
  }
}

TEST_F(SysxViewTest, TheHexEditorParsesTextIntoTheBankOrPointsAtTheFault) {
  struct Case {
    const char* text;
    BOOL ok;
    std::vector<BYTE> bytes;
    const char* message;
    int selStart, selEnd;
  };
  // The last two numbers are the selection expected after a fault. "F0 7E 7F 09 01" is 14
  // characters long, so a missing F7 puts the caret at 14, the end; in "F0 7G" the G is at index
  // 4, so 4 to 5 is selected. A null message is not compared.
  const Case cases[] = {
      {"F0 7E 7F 09 01 F7", TRUE, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, nullptr, 0, 0},
      {"F07E7FF7", TRUE, {0xF0, 0x7E, 0x7F, 0xF7}, nullptr, 0, 0},
      {"F0 7E 7F 09 01", FALSE, {}, "System Exclusive messages must end with 'F7'", 14, 14},
      {"7E F7", FALSE, {}, "System Exclusive messages must start with 'F0'", 0, 0},
      {"F0 7G", FALSE, {}, nullptr, 4, 5},
  };
  for (const Case& c : cases) {
    int selStart = -1, selEnd = -1;
    std::string message;
    CDialog::SetModalHook([&](CDialog* d) {
      CWnd* edit = d->GetDlgItem(IDC_SYSX_HEX);
      edit->SetWindowText(c.text);
      // Text set by code does not count as a user's change, so the edit is marked as modified by
      // hand.
      edit->SendMessage(EM_SETMODIFY, TRUE);
      CMessageBoxAnswer ok(IDOK);
      d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      if (!AfxMessageBoxLog().empty()) message = AfxMessageBoxLog().back().text;
      // The selection has to be read before the Cancel below closes the dialog and its edit
      // control.
      static_cast<CEdit*>(edit)->GetSel(selStart, selEnd);
      // Refused text leaves the dialog open; without this Cancel the modal call would not return.
      if (d->m_hWnd && d->IsWindowVisible()) d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    AfxClearMessageBoxLog();
    EXPECT_EQ(EditSysxBank(nullptr, m_seq, 7), c.ok) << c.text;
    CDialog::SetModalHook(nullptr);
    EXPECT_EQ(Bytes(7), c.bytes) << c.text;
    if (c.message) {
      EXPECT_EQ(message, c.message) << c.text;
    }
    if (!c.ok) {
      EXPECT_EQ(selStart, c.selStart) << c.text;
      EXPECT_EQ(selEnd, c.selEnd) << c.text;
    }
    // Removes the bank so that the next case starts from an empty number again.
    if (CSysxBank* b = Bank(7)) CSysxBank::Destroy(b);
  }
}

TEST_F(SysxViewTest, ABankOf10532BytesIsTooLargeToEditAnd10531IsNot) {
  // The two sizes on either side of the limit: the first must open the editor, the second must
  // give the message instead.
  for (DWORD n : {10531u, 10532u}) {
    std::vector<BYTE> bytes(n, 0x11);
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    MakeBank(9, bytes);
    BOOL opened = FALSE;
    CDialog::SetModalHook([&](CDialog* d) {
      opened = TRUE;
      d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    CMessageBoxAnswer ok(IDOK);
    EditSysxBank(nullptr, m_seq, 9);
    CDialog::SetModalHook(nullptr);
    BOOL tooLarge = FALSE;
    for (const AfxMessageBoxRecord& r : AfxMessageBoxLog())
      tooLarge |= r.text == "System Exclusive bank is too large to edit as text";
    EXPECT_EQ(tooLarge, n > 10531) << n;
    AfxClearMessageBoxLog();
    EXPECT_EQ(opened, n <= 10531) << n;
    // MakeBank appends, so the second size needs a bank that starts without the first one's bytes.
    CSysxBank::Destroy(Bank(9));
  }
}

TEST_F(SysxViewTest, OneProgressRunsOverTwoBanksWithTheTotalHalvedAlike) {
  struct Shown {
    DWORD done, total;
  };
  std::vector<Shown> shown;
  std::vector<std::string> status;
  IOurSysxSend::s_percentDone = [&](CWnd*, DWORD d, DWORD t, LPCSTR, UINT) {
    shown.push_back({d, t});
    return TRUE;
  };
  IOurSysxSend::s_statusText = [&](LPCSTR s) { status.push_back(s ? s : ""); };
  {
    // As the engine calls it: before each packet and at the end of each bank.
    IOurSysxSend progress(70000 + 1000, TRUE);
    // The second argument is the number of bytes sent before this bank: 0 for the first, 70000 for
    // the next, which lets one progress run on over both.
    progress.SetProps(2, 0);
    for (DWORD sent = 0; sent <= 70000; sent += 10000) ASSERT_TRUE(progress.OnCheckContinue(sent));
    progress.SetProps(5, 70000);
    for (DWORD sent : {0u, 500u, 1000u}) ASSERT_TRUE(progress.OnCheckContinue(sent));
  }
  // Guards the size() - 2 index below: the last entry is the closing report and the one before it
  // the final amount.
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.front().done, 0u);
  for (size_t i = 0; i + 1 < shown.size(); ++i) {
    // 71000 does not fit into 16 bits, so done and total are both halved: 71000 / 2 = 35500.
    EXPECT_EQ(shown[i].total, 35500u) << "one total, halved into 16 bits";
    // The amount done must not go back. The closing report is 0 of 0, so the entry before it is
    // compared with itself.
    EXPECT_LE(shown[i].done, shown[i + 1].done == 0 && shown[i + 1].total == 0 ? shown[i].done : shown[i + 1].done);
  }
  EXPECT_EQ(shown[shown.size() - 2].done, 35500u) << "to the end";
  EXPECT_EQ(shown.back().total, 0u) << "closed at the end";
  ASSERT_GE(status.size(), 2u);
  // The status text gives the full counts, not the halved ones: 70000 from the first bank plus
  // 1000.
  EXPECT_EQ(status[status.size() - 2], "Sending bank 5, 71000 bytes sent (total 71000).");
  EXPECT_EQ(status.back(), "") << "the line is cleared";
  // All banks empty: nothing is sent and no window shows.
  shown.clear();
  // The progress above was fed numbers only and no bank was made, so the song has nothing to send.
  SendAllSysxBanks(nullptr, m_seq);
  EXPECT_TRUE(shown.empty());
}

TEST_F(SysxViewTest, TheAutoSendQuestionComesOncePerSongAndCancelMeansNever) {
  struct Case {
    BOOL autoBank;
    BOOL ask;
    int answer;  // the dialog's button; 0: the dialog must not show
    BOOL send;
  };
  const Case cases[] = {
      {FALSE, TRUE, 0, FALSE},
      {TRUE, TRUE, IDCANCEL, FALSE},
      {TRUE, TRUE, IDOK, TRUE},
      {TRUE, FALSE, 0, TRUE},
  };
  for (const Case& c : cases) {
    if (CSysxBank* b = Bank(1)) CSysxBank::Destroy(b);
    // The answer is kept in the document; back at 0, the question is open again for each case.
    m_doc->m_nSysxAutoSendAnswer = 0;
    m_app->m_bAskSysxAutoSend = c.ask;
    MakeBank(1, {0xF0, 0xF7})->SetSendWithSong(c.autoBank);
    int shown = 0;
    CDialog::SetModalHook([&](CDialog* d) {
      ++shown;
      // If the dialog shows where it must not, Cancel ends it, and the count below reports the
      // failure instead of the test hanging.
      d->SendMessage(WM_COMMAND, MAKEWPARAM(c.answer ? c.answer : IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(AskSysxAutoSend(m_doc), c.send) << c.autoBank << c.ask << c.answer;
    // Asked again, and after an auto-send flag appears: the first answer holds.
    Bank(1)->SetSendWithSong(TRUE);
    // In the first case the flag is now set, yet the answer stays FALSE because it was settled by
    // the first call.
    EXPECT_EQ(AskSysxAutoSend(m_doc), c.send);
    CDialog::SetModalHook(nullptr);
    // The count covers both calls, so a second dialog for the same song would fail here.
    EXPECT_EQ(shown, c.answer ? 1 : 0);
  }
}

TEST_F(SysxViewTest, AskEveryTimeIsStoredOnlyOnOK) {
  for (int button : {IDCANCEL, IDOK}) {
    // Set before the dialog is made, in each round, so that the box starts ticked and a stored
    // change can be told from none.
    m_app->m_bAskSysxAutoSend = TRUE;
    CAskAutoSendDlg dlg;
    CDialog::SetModalHook([&](CDialog* d) {
      EXPECT_EQ(d->IsDlgButtonChecked(IDC_ASK_AUTOSEND_EVERY_TIME), 1u);
      d->CheckDlgButton(IDC_ASK_AUTOSEND_EVERY_TIME, 0);
      d->SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    });
    dlg.DoModal();
    CDialog::SetModalHook(nullptr);
    EXPECT_EQ(m_app->m_bAskSysxAutoSend, button == IDCANCEL) << button;
  }
}

}  // namespace

namespace {

TEST(SysxDumpRequest, MacrosBecomeRequestBytes) {
  struct Case {
    std::string text;
    int answer;  // to a prompt; -1: Cancel
    BOOL ok;
    std::vector<BYTE> bytes;
    int prompts;
  };
  // FC and the byte after it ask for a value, and the byte that follows decides how it is added.
  // With FD the answer counts from one: 20 and answer 3 give 22. With FE it is added as it is: 20
  // and answer 5 give 25. Text after a semicolon gives no bytes, and an empty macro is a valid
  // request of length 0, not a failure.
  const Case cases[] = {
      {"F0 43 FC 20 FD F7 ;channel", 3, TRUE, {0xF0, 0x43, 0x22, 0xF7}, 1},
      {"F0 43 20 7E F7 ;comment", 0, TRUE, {0xF0, 0x43, 0x20, 0x7E, 0xF7}, 0},
      {"F0 41 10 42 11 FC 20 FE F7", 5, TRUE, {0xF0, 0x41, 0x10, 0x42, 0x11, 0x25, 0xF7}, 1},
      {"F0 41 10 42 11 FC 20 FE F7", -1, FALSE, {}, 1},
      {"F0 N2 s10 7N4 F7", 0, TRUE, {0xF0, 0xF7}, 0},
      {"F0 1F0 F7   ", 0, TRUE, {0xF0, 0xF0, 0xF7}, 0},  // the low 8 bits
      {"F0,43 F7", 0, FALSE, {}, 0},
      {"F0 xyz", 0, FALSE, {}, 0},
      {"", 0, TRUE, {}, 0},
      {std::string(512, ' '), 0, FALSE, {}, 0},  // over 511: refused, never cut
      {std::string(511, ' '), 0, TRUE, {}, 0},
  };
  for (const Case& c : cases) {
    int prompts = 0;
    g_dumpRequestPrompt = [&](UINT, int, int, int* v) {
      // Counted before the answer is looked at, so a cancelled prompt is counted too.
      ++prompts;
      if (c.answer < 0) return FALSE;
      *v = c.answer;
      return TRUE;
    };
    CMessageBoxAnswer ok(IDOK);
    // The parser is given a writable, zero-terminated copy, as the case's own text is const.
    std::vector<char> text(c.text.begin(), c.text.end());
    text.push_back(0);
    DWORD n = 0;
    BYTE* request = ParseDumpRequestMacro(text.data(), &n);
    EXPECT_EQ(request != nullptr, c.ok) << c.text;
    // For a refused macro both ends of the range are null, which makes an empty vector to match
    // the case's empty bytes.
    EXPECT_EQ(std::vector<BYTE>(request, request + (request ? n : 0)), c.bytes) << c.text;
    EXPECT_EQ(prompts, c.prompts) << c.text;
    // The block is one byte longer than the request.
    if (request) {
      // The request comes as a pointer, so GlobalHandle finds its block first. A request of length
      // 0 still has a block of 1 byte.
      EXPECT_EQ(GlobalSize(GlobalHandle(request)), (SIZE_T)n + 1);
    }
    FreeDumpRequest(request);
  }
  // This test has no fixture to clean up after it, and the hook refers to locals of the loop, so
  // it is cleared here.
  g_dumpRequestPrompt = nullptr;
}

}  // namespace
