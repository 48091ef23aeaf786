// Receive Bank in the real program: the dump request macro chosen in its
// dialog goes to the bank's port, what the instrument sends back through the
// MIDI input fills the bank when Done is pressed, Cancel or nothing new
// leaves the bank as it was, and No to the append question keeps the old
// bytes until the new ones are in. Send Bank and Send All Banks put the
// banks' bytes out on their ports.
#include <QPushButton>
#include <QTimer>

#include "AppViews.h"
#include "CSysxBank.h"
#include "CSysxView.h"
#include "CSysxViewFactory.h"
#include "SysxReceive.h"
#include "SysxRes.h"
#include "SysxTransfer.h"
#include "TransportTestSupport.h"
#include "win32/Win32Profile.h"

using transporttest::TransportTest;

namespace {

std::vector<BYTE> Dump(size_t n, BYTE fill) {
  std::vector<BYTE> d(n, fill);
  d.front() = 0xF0;
  d.back() = 0xF7;
  return d;
}

class SysxReceiveShellTest : public TransportTest {
 protected:
  void SetUp() override {
    TransportTest::SetUp();
    WritePrivateProfileString("Dump Request Macros", "Test Synth", "F0 43 20 7E F7 ;c", "TARVELIN.INI");
    CSysxDrmDlg::s_nLastChoice = 0;
    ASSERT_TRUE(SeqSetPlaySong(song));
    ASSERT_TRUE(OpenViewOfKind(doc, (int)ID_VIEW_SYSX));
    CBaseAppView* v = CSysxViewFactory::GetInstance()->FindView(doc);
    view = v ? dynamic_cast<CSysxView*>(v->GetView()) : nullptr;
    ASSERT_NE(view, nullptr);
  }
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    TransportTest::TearDown();
  }
  void SendLong(const std::vector<BYTE>& bytes) {
    MIDIHDR h{};
    std::vector<BYTE> copy = bytes;
    h.lpData = reinterpret_cast<LPSTR>(copy.data());
    h.dwBufferLength = (DWORD)copy.size();
    ASSERT_EQ(midiOutPrepareHeader(m_master, &h, sizeof h), MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutLongMsg(m_master, &h, sizeof h), MMSYSERR_NOERROR);
    for (int i = 0; i < 2000 && !(h.dwFlags & MHDR_DONE); i++) Sleep(1);
    midiOutUnprepareHeader(m_master, &h, sizeof h);
  }
  QPushButton* Button(const char* text) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowTitle() == "Sysx Receive...")
        for (QPushButton* b : w->findChildren<QPushButton*>())
          if (b->text() == text && b->isVisible()) return b;
    return nullptr;
  }
  // Receives into bank n: the macro row chosen by its text, the dump sent
  // once the receive window shows, then the button pressed. The rows of the
  // macro dialog are returned.
  std::vector<std::string> Receive(int n, const char* macro, const std::vector<BYTE>& dump, const char* button) {
    std::vector<std::string> rows;
    view->m_list.SetCurSel(n);
    CDialog::SetModalHook([&](CDialog* d) {
      auto* list = static_cast<CListBox*>(d->GetDlgItem(IDC_SYSX_MACROS));
      if (!list) {
        d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
      }
      for (int i = 0; i < list->GetCount(); ++i) {
        CString t;
        list->GetText(i, t);
        rows.push_back((LPCSTR)t);
      }
      list->SetCurSel(macro ? list->FindStringExact(-1, macro) : -1);
      d->SendMessage(WM_COMMAND, MAKEWPARAM(macro ? IDOK : IDCANCEL, BN_CLICKED), 0);
    });
    bool sent = false;
    int ticks = 0;
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QPushButton* b = Button(button);
      if (!b) return;
      // The input runs on the stepped clock.
      m_clock.AdvanceMs(1);
      Drain();
      if (!sent) {
        sent = true;
        if (!dump.empty()) SendLong(dump);
        return;
      }
      if (++ticks < 20) return;
      poll.stop();
      QTest::mouseClick(b, Qt::LeftButton);
    });
    poll.start();
    ReceiveSysxBank(view, n);
    poll.stop();
    CDialog::SetModalHook(nullptr);
    return rows;
  }
  CSysxBank* Bank(int n) { return view->Bank(n); }
  std::vector<BYTE> Bytes(int n) {
    CSysxBank* b = Bank(n);
    return b ? std::vector<BYTE>(b->GetData(), b->GetData() + b->GetLength()) : std::vector<BYTE>();
  }
  std::vector<std::vector<BYTE>> SentSysx() {
    std::vector<std::vector<BYTE>> out;
    for (const FmCapturedMidi& m : FmCaptureTake())
      if (!m.sysex.empty()) out.push_back(m.sysex);
    return out;
  }
  CSysxView* view = nullptr;
};

}  // namespace

TEST_F(SysxReceiveShellTest, TheMacrosRequestGoesOutAndWhatComesBackFillsTheBankOnDone) {
  CCmdUI ui;
  ui.m_nID = ID_SYSX_RECEIVE;
  ui.DoUpdate(view, TRUE);
  EXPECT_TRUE(ui.m_bEnabled) << "the loopback is an open MIDI input";
  FmCaptureTake();
  const std::vector<BYTE> dump = Dump(40, 0x11);
  const std::vector<std::string> rows = Receive(4, "Test Synth", dump, "Done");
  EXPECT_EQ(rows, (std::vector<std::string>{"<You start dump on instrument>", "Test Synth"}));
  EXPECT_EQ(Bytes(4), dump);
  ASSERT_NE(Bank(4), nullptr);
  EXPECT_EQ(Bank(4)->GetName(), "Test Synth") << "an unnamed bank takes the macro's name";
  EXPECT_EQ(SentSysx(), (std::vector<std::vector<BYTE>>{{0xF0, 0x43, 0x20, 0x7E, 0xF7}}))
      << "the request, once, on the bank's port";
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(CSysxDrmDlg::s_nLastChoice, 1) << "the choice is remembered";
}

TEST_F(SysxReceiveShellTest, CancelOrNothingNewLeavesTheBankAsItWasAndAnEmptyBankGoes) {
  // Nothing arrives and Done: no bank is left behind.
  Receive(6, "<You start dump on instrument>", {}, "Done");
  EXPECT_EQ(Bank(6), nullptr);
  // A dump, cancelled: the bank keeps its bytes.
  CSysxBank* b = CSysxBank::Create(view->Seq(), 7);
  const std::vector<BYTE> old = Dump(6, 0x22);
  b->AppendData(old.data(), (DWORD)old.size());
  CMessageBoxAnswer yes(IDYES);
  Receive(7, "Test Synth", Dump(30, 0x33), "Cancel");
  EXPECT_EQ(Bytes(7), old);
  // The macro dialog cancelled: nothing is sent or changed.
  FmCaptureTake();
  Receive(7, nullptr, {}, "Done");
  EXPECT_EQ(Bytes(7), old);
  EXPECT_TRUE(SentSysx().empty());
}

TEST_F(SysxReceiveShellTest, NoToTheAppendQuestionReplacesOnlyOnceNewBytesArrived) {
  CSysxBank* b = CSysxBank::Create(view->Seq(), 9);
  const std::vector<BYTE> old = Dump(8, 0x44);
  b->AppendData(old.data(), (DWORD)old.size());
  CMessageBoxAnswer no(IDNO);
  Receive(9, "<You start dump on instrument>", {}, "Done");
  EXPECT_EQ(Bytes(9), old) << "nothing came: the old bytes stay";
  const std::vector<BYTE> dump = Dump(20, 0x55);
  Receive(9, "<You start dump on instrument>", dump, "Done");
  EXPECT_EQ(Bytes(9), dump) << "replaced by what came";
}

namespace {

TEST_F(SysxReceiveShellTest, SendBankAndSendAllPutTheBytesOutOnTheBanksPorts) {
  struct Made {
    int number, port;
    std::vector<BYTE> bytes;
  };
  const Made made[] = {{5, 0, Dump(8, 0x15)}, {2, 0, Dump(10, 0x12)}, {7, -1, Dump(5, 0x17)}};
  for (const Made& m : made) {
    CSysxBank* b = CSysxBank::Create(view->Seq(), m.number);
    ASSERT_NE(nullptr, b);
    b->AppendData(m.bytes.data(), (DWORD)m.bytes.size());
    b->SetPort(m.port);
  }
  view->RefreshSysxRows(-1);
  // The engine paces its packets by the clock; the progress display lets
  // the stepped clock run.
  std::vector<DWORD> totals;
  IOurSysxSend::s_percentDone = [&](CWnd*, DWORD, DWORD total, LPCSTR, UINT) {
    m_clock.AdvanceMs(100);
    if (total) totals.push_back(total);
    return TRUE;
  };
  AfxClearMessageBoxLog();
  FmCaptureTake();
  view->m_list.SetCurSel(2);
  view->SendMessage(WM_COMMAND, MAKEWPARAM(ID_SYSX_SEND, 0), 0);
  AfxPumpMessages();
  EXPECT_EQ(SentSysx(), (std::vector<std::vector<BYTE>>{Dump(10, 0x12)}));
  // All banks in number order, one progress over their sum; the bank
  // without a port is passed over silently.
  totals.clear();
  view->SendMessage(WM_COMMAND, MAKEWPARAM(ID_SYSX_SEND_ALL, 0), 0);
  AfxPumpMessages();
  EXPECT_EQ(SentSysx(), (std::vector<std::vector<BYTE>>{Dump(10, 0x12), Dump(8, 0x15)}));
  ASSERT_FALSE(totals.empty());
  EXPECT_EQ(totals.front(), 23u);
  EXPECT_TRUE(AfxMessageBoxLog().empty());
  // While the song plays: the message, and nothing goes out.
  app->m_bPlaying = TRUE;
  EXPECT_FALSE(SendSysxBank(view, view->Seq(), 2));
  SendAllSysxBanks(view, view->Seq());
  app->m_bPlaying = FALSE;
  EXPECT_TRUE(SentSysx().empty());
  ASSERT_EQ(AfxMessageBoxLog().size(), 2u);
  EXPECT_EQ(AfxMessageBoxLog()[0].text, "You cannot do that during playback or recording.");
  IOurSysxSend::s_percentDone = nullptr;
}

}  // namespace
