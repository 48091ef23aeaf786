// The status line's indicators and the hardware-state resend.
#include <QImage>
#include <QPushButton>
#include <QWidget>

#include "AudLibrary.h"
#include "CAudFileSys.h"
#include "CDocCommandHooks.h"
#include "IAudAdvise.h"
#include "CDialog.h"
#include "COngoingProcessDlg.h"
#include "CPercentDoneDlg.h"
#include "CShellHooks.h"
#include "CSysxBank.h"
#include "HardwareState.h"
#include "TransportTestSupport.h"

using transporttest::TransportTest;

namespace {
// The colour in the middle of a pane of the status line.
QRgb PaneColour(CMainStatusBar& bar, int pane) {
  // Lets pending painting finish, so the picture shows the state of the last update.
  bar.UpdateWindow();
  QImage img = bar.AfxGetWidget()->grab().toImage();
  CRect r;
  bar.GetItemRect(pane, &r);
  // The mask drops the alpha byte, so an opaque yellow pixel 0xFFFFFF00 compares equal to
  // 0xFFFF00.
  return img.pixel(r.left + 2, r.top + r.Height() / 2) & 0xFFFFFF;  // left of the word
}
}  // namespace

TEST_F(TransportTest, IndicatorsShowMuteSoloAndArmInTheirColoursAndBlankWithoutASong) {
  CMainStatusBar& bar = StatusBar();
  bar.OnUpdateCmdUI(GetMainFrame(), FALSE);
  // The colour of an indicator that is off, taken before any flag is set. The panes are compared
  // with it again after the song has closed.
  const QRgb blank = PaneColour(bar, 1);
  EXPECT_EQ(PaneColour(bar, 2), blank);
  CTrack* t = song->GetTrack(1);
  t->SetMute(TRUE);
  t->SetSolo(TRUE);
  t->SetRecordArm(TRUE);
  doc->SetModifiedFlag(TRUE);  // the change counter moves
  bar.OnUpdateCmdUI(GetMainFrame(), FALSE);
  EXPECT_EQ(PaneColour(bar, 1), 0xFFFF00u) << "MUTE on yellow";
  EXPECT_EQ(PaneColour(bar, 2), 0x00FF00u) << "SOLO on green";
  EXPECT_EQ(PaneColour(bar, 3), 0xFF0000u) << "ARM on red";
  // No document: the indicators are blank.
  doc->SetModifiedFlag(FALSE);
  doc->OnCloseDocument();
  // An MFC document normally deletes itself on closing, so the fixture's pointer must not be used
  // again.
  doc = nullptr;
  AfxPumpMessages();
  bar.OnUpdateCmdUI(GetMainFrame(), FALSE);
  for (int pane : {1, 2, 3}) EXPECT_EQ(PaneColour(bar, pane), blank) << pane;
}

// Follows the refreshes through the static time stamp of the last one, with a test clock in place
// of real waiting.
TEST_F(TransportTest, TheDiskPaneRefreshesEveryFiveSecondsAndEverySecondWhileRecording) {
  CMainStatusBar& bar = StatusBar();
  // A stamp of 0 makes the next update refresh the pane at once, whatever earlier tests left in
  // this static.
  CMainStatusBar::s_dwLastDiskUpdate = 0;
  bar.OnUpdateCmdUI(GetMainFrame(), FALSE);
  const DWORD first = CMainStatusBar::s_dwLastDiskUpdate;
  EXPECT_NE(first, 0u);
  // Two seconds lie between the two periods: too short for the five-second one, long enough for
  // the one-second one. The same moment therefore serves both checks, and only the recording flag
  // changes between them.
  m_clock.AdvanceMs(2000);
  bar.OnUpdateCmdUI(GetMainFrame(), FALSE);
  EXPECT_EQ(CMainStatusBar::s_dwLastDiskUpdate, first) << "not before five seconds";
  app->m_bRecording = TRUE;
  bar.OnUpdateCmdUI(GetMainFrame(), FALSE);
  app->m_bRecording = FALSE;
  EXPECT_NE(CMainStatusBar::s_dwLastDiskUpdate, first) << "every second while recording";
  std::string text = (LPCSTR)bar.GetPaneText(4);
  LONGLONG total = 0, free = 0;
  if (CAudFileSys::GetDiskFree(&total, &free) && total != 0) {
    char want[64];
    // Megabytes are units of 1048576 bytes, and both figures are rounded down. With 250 MB free of
    // 1000 MB the pane reads "Disk space: 250MB (25%)". Multiplying by 100 before dividing keeps
    // the percentage from coming out as 0.
    std::snprintf(want, sizeof want, "Disk space: %dMB (%d%%)", (int)(free / 1048576), (int)(free * 100 / total));
    EXPECT_EQ(text, want);
  } else {
    EXPECT_EQ(text, "") << "no audio disk: an empty pane";
  }
}

TEST_F(TransportTest, AMessageIsCutAt255Characters) {
  std::string longText(400, 'x');
  GetMainFrame()->SetMessageText("%s", longText.c_str());
  EXPECT_EQ(StatusBar().GetPaneText(0).GetLength(), 255);
  // A null message brings back the idle text.
  GetMainFrame()->SetMessageText(nullptr);
  EXPECT_STREQ(StatusBar().GetPaneText(0), "For Help, press F1");
}

// The box is driven by repeated calls: the first opens it, later ones update it, and each returns
// the button pressed so far, with 0 for none.
TEST_F(TransportTest, TheOngoingProcessBoxWithoutDoneShowsOnlyCancelAndReturnsItsButton) {
  EXPECT_EQ(ShowOngoingProcess(nullptr, "Working", "first", 0), 0);
  EXPECT_FALSE(GetMainFrame()->IsWindowEnabled()) << "the main window waits";
  EXPECT_EQ(ShowOngoingProcess(nullptr, "Working", "second", 0), 0);
  QWidget* modal = nullptr;
  // The calls return no window, so the box is found among Qt's top-level widgets by its caption.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == "Working") modal = w;
  ASSERT_NE(modal, nullptr);
  QPushButton* cancel = nullptr;
  for (QPushButton* b : modal->findChildren<QPushButton*>()) {
    if (b->text() == "Cancel") cancel = b;
    if (b->text() == "Done") {
      EXPECT_FALSE(b->isVisible()) << "no Done button";
    }
  }
  ASSERT_NE(cancel, nullptr);
  QTest::mouseClick(cancel, Qt::LeftButton);
  // The click is reported by the next call, as 2, the value of IDCANCEL. That call also ends the
  // box, which is why the main window is enabled again.
  EXPECT_EQ(ShowOngoingProcess(nullptr, "Working", "third", 0), 2) << "Cancel";
  EXPECT_TRUE(GetMainFrame()->IsWindowEnabled());
  EXPECT_EQ(ShowOngoingProcess(nullptr, nullptr, nullptr, 0), 0) << "no box any more";
}

// Timer 1 is the watch that notices which song is active and starts the wait; timer 2 is the end
// of the wait and does the send. The test calls both by hand, so no real time passes.
TEST_F(TransportTest, QuickSwitchesSendNothingAndThreeSecondsOnASongSendOnce) {
  // The counter runs on from earlier sends, so the checks compare with its value at the start.
  const int sends = GetHardwareStateSendCount();
  // The first song was made active; the watch sees it.
  OnHardwareStateTimer(1);
  EXPECT_EQ(GetHardwareStateWaitingDocument(), doc);
  EXPECT_EQ(GetHardwareStateTimerPeriod(), 3000u);
  CTarvelinDoc* first = doc;
  app->OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
  AfxPumpMessages();
  auto* second = dynamic_cast<CTarvelinDoc*>(GetActiveDocument());
  ASSERT_NE(second, first);
  OnHardwareStateTimer(1);
  EXPECT_EQ(GetHardwareStateWaitingDocument(), second) << "a switch restarts the wait";
  EXPECT_EQ(GetHardwareStateSendCount(), sends);
  OnHardwareStateTimer(1);  // the same one: the wait goes on
  OnHardwareStateTimer(2);  // three seconds later
  EXPECT_EQ(GetHardwareStateSendCount(), sends + 1);
  // A period of 0 means that no send is pending.
  EXPECT_EQ(GetHardwareStateTimerPeriod(), 0u);
  EXPECT_EQ(SeqGetPlaySong(), second->GetSeq());
  // The active song is now also the one sent last, so the watch finds nothing to wait for.
  OnHardwareStateTimer(1);
  EXPECT_EQ(GetHardwareStateWaitingDocument(), nullptr) << "the song sent last";
  second->SetModifiedFlag(FALSE);
  second->OnCloseDocument();
  AfxPumpMessages();
}

// When the main window is disabled or has the mouse captured, timer 2 does not send but tries
// again after 1000 ms instead of the usual 3000. The song stays waiting, so the send happens on
// the first try with nothing in the way.
TEST_F(TransportTest, ACtrlKeyACaptureOrAModalDialogPutTheSendOffBySeconds) {
  const int sends = GetHardwareStateSendCount();
  OnHardwareStateTimer(1);
  // A modal dialog disables the main window.
  GetMainFrame()->EnableWindow(FALSE);
  OnHardwareStateTimer(2);
  EXPECT_EQ(GetHardwareStateSendCount(), sends);
  EXPECT_EQ(GetHardwareStateTimerPeriod(), 1000u);
  GetMainFrame()->EnableWindow(TRUE);
  // A mouse capture.
  GetMainFrame()->SetCapture();
  OnHardwareStateTimer(2);
  EXPECT_EQ(GetHardwareStateSendCount(), sends);
  ReleaseCapture();
  OnHardwareStateTimer(2);
  EXPECT_EQ(GetHardwareStateSendCount(), sends + 1);
}

// A console monitoring audio input holds the devices: the watch waits for
// no song, and a send that was waiting is dropped, until it stops.
TEST_F(TransportTest, NoSendWaitsOrHappensWhileAConsoleMonitorsInput) {
  struct CConsole : IMonitoringConsole {
    BOOL IsMonitoring() override { return m_bOn; }
    void SuspendMonitoring() override {}
    void ResumeMonitoring() override {}
    BOOL m_bOn = TRUE;
  } console;
  CDocCommandHooks& hooks = CDocCommandHooks::Get();
  auto kept = hooks.findMonitoringConsole;
  // The hook refers to a local object, so the old hook must be put back before the test returns.
  hooks.findMonitoringConsole = [&console]() -> IMonitoringConsole* { return &console; };
  // Makes the song count as not yet sent. Otherwise the watch might have no reason to wait for it,
  // and the check below would prove nothing about monitoring.
  ForgetHardwareStateDocument(doc);
  const int sends = GetHardwareStateSendCount();
  OnHardwareStateTimer(1);
  EXPECT_EQ(GetHardwareStateWaitingDocument(), nullptr) << "nothing waits while monitoring";
  console.m_bOn = FALSE;
  OnHardwareStateTimer(1);
  EXPECT_EQ(GetHardwareStateWaitingDocument(), doc);
  console.m_bOn = TRUE;
  // Unlike a modal dialog, which puts the send off by a second, monitoring cancels it: the waiting
  // song is cleared and the period goes to 0. The watch must then pick the song up again before
  // timer 2 can send.
  OnHardwareStateTimer(2);
  EXPECT_EQ(GetHardwareStateSendCount(), sends);
  EXPECT_EQ(GetHardwareStateWaitingDocument(), nullptr) << "the waiting send is dropped";
  EXPECT_EQ(GetHardwareStateTimerPeriod(), 0u);
  console.m_bOn = FALSE;
  OnHardwareStateTimer(1);
  OnHardwareStateTimer(2);
  EXPECT_EQ(GetHardwareStateSendCount(), sends + 1);
  hooks.findMonitoringConsole = kept;
}

// The audio driver's project sink hears the path of each song sent.
TEST_F(TransportTest, TheHardwareStateTellsTheAudioProjectItsSongsPath) {
  struct CPaths : IAudProjectAdvise {
    void OnProjectCreated() override {}
    void Reserved2() override {}
    // A null path is recorded as a word of its own, since a std::string cannot be built from a
    // null pointer.
    void OnProjectPath(LPCSTR path) override { m_paths.push_back(path ? path : "(null)"); }
    void OnPlayDocChanged(CAudDocument*) override {}
    void OnDocCreated(CAudDocument*) override {}
    void OnDocDestroyed(CAudDocument*) override {}
    std::vector<std::string> m_paths;
  } sink;
  IAudProjectAdvise* kept = AudGetProjectAdvise();
  AudSetProjectAdvise(&sink);
  ForgetHardwareStateDocument(doc);
  SendHardwareState(doc);
  const std::string path = fmtest::MakeTempDir("projectpath") + "/saved.wrk";
  ASSERT_TRUE(doc->DoSave(path.c_str()));
  // Without this the next send would be skipped, because the song is still the one sent last.
  ForgetHardwareStateDocument(doc);
  SendHardwareState(doc);
  SendHardwareState(doc);   // the same song again: nothing is sent
  AudSetProjectAdvise(kept);
  // Two entries for three sends since the sink was set: one from before the save, one with the
  // saved path, and none for the repeat.
  EXPECT_EQ(sink.m_paths, (std::vector<std::string>{"", path}));
}

TEST_F(TransportTest, PlaySendsAtOnceAndTheSameSongTwiceSendsOnce) {
  CStream* c = Clip(song->GetTrack(1));
  playtest::Add(c, playtest::Note(0, 0, 60, 90, 60));
  // Leaves the song waiting, so the test can see that Play both sends it and clears the wait
  // without timer 2.
  OnHardwareStateTimer(1);
  const int sends = GetHardwareStateSendCount();
  Command(ID_TRANSPORT_PLAY);
  EXPECT_EQ(GetHardwareStateSendCount(), sends + 1);
  EXPECT_EQ(GetHardwareStateWaitingDocument(), nullptr) << "the waiting send is done";
  Command(ID_TRANSPORT_STOP);
  // The song is still the one sent last, so a second Play adds nothing to the count.
  Command(ID_TRANSPORT_PLAY);
  Command(ID_TRANSPORT_STOP);
  EXPECT_EQ(GetHardwareStateSendCount(), sends + 1);
}

TEST_F(TransportTest, TheHardwareStateAimsTheEchoAtTheSongsCurrentTrack) {
  song->m_Echo.m_nMode = CMidiEcho::ModeAuto;
  // Makes the first song the one that holds the devices, so that the second song's track change
  // below cannot aim its echo yet.
  SendHardwareState(doc);
  app->OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
  AfxPumpMessages();
  auto* second = dynamic_cast<CTarvelinDoc*>(GetActiveDocument());
  ASSERT_TRUE(second && second != doc);
  CSeq* other = second->GetSeq();
  other->m_Echo.m_nMode = CMidiEcho::ModeAuto;
  CTrack* t = CTrack::Create(other, 3);
  t->SetPort(0);
  t->SetChannel(5);
  // Made current while the first song holds the devices: its echo waits.
  second->SetCurrentTrack(3);
  // Shows that the channel was not 5 beforehand, so the 5 found after the send must come from the
  // send.
  EXPECT_NE(other->m_Echo.m_nChannel, 5);
  SendHardwareState(second);
  EXPECT_EQ(SeqGetPlaySong(), other);
  EXPECT_EQ(other->m_Echo.m_nChannel, 5) << "the echo plays through the current track";
  EXPECT_EQ(other->m_Echo.m_nPort, 0);
  second->SetModifiedFlag(FALSE);
  second->OnCloseDocument();
  AfxPumpMessages();
}

TEST_F(TransportTest, ASongOpenedWithAutoSendBanksAsksFirstAndNoSendsNothing) {
  CSysxBank* bank = CSysxBank::Create(song, 2);
  ASSERT_NE(bank, nullptr);
  const BYTE bytes[] = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
  bank->AppendData(bytes, sizeof bytes);
  bank->SetPort(0);
  // Set before saving, so that the file carries the flag and the question comes up when the song
  // is opened again.
  bank->SetSendWithSong(TRUE);
  const std::string path = fmtest::MakeTempDir("autosend") + "/banks.wrk";
  ASSERT_TRUE(doc->DoSave(path.c_str()));
  doc->OnCloseDocument();
  doc = nullptr;
  AfxPumpMessages();
  app->m_bAskSysxAutoSend = TRUE;
  // The refusal comes first and the consent second, each with a fresh opening of the same file.
  for (int answer : {IDCANCEL, IDOK}) {
    // Throws away MIDI captured so far, so that what is taken below belongs to this opening alone.
    FmCaptureTake();
    int asked = 0;
    // The hook stands in for the user: it counts the dialog and presses the button of this round.
    CDialog::SetModalHook([&](CDialog* d) {
      ++asked;
      d->SendMessage(WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
    });
    ASSERT_TRUE(CShellHooks::Get().openDocumentFile(path.c_str()));
    CDialog::SetModalHook(nullptr);
    AfxPumpMessages();
    EXPECT_EQ(asked, 1) << answer;
    std::vector<std::vector<BYTE>> sent;
    // Other MIDI may go out as the song opens, so just the messages that carry system exclusive
    // data are kept.
    for (const FmCapturedMidi& m : FmCaptureTake())
      if (!m.sysex.empty()) sent.push_back(m.sysex);
    if (answer == IDOK) {
      EXPECT_EQ(sent, (std::vector<std::vector<BYTE>>{std::vector<BYTE>(bytes, bytes + sizeof bytes)}))
          << "the bank goes out once, as the song opens";
    } else {
      EXPECT_TRUE(sent.empty()) << "No sends nothing";
    }
    auto* opened = dynamic_cast<CTarvelinDoc*>(GetActiveDocument());
    ASSERT_NE(opened, nullptr);
    // Holds for both answers: refusing the banks does not stop the song from taking over the
    // devices, and no timer call was needed.
    EXPECT_EQ(SeqGetPlaySong(), opened->GetSeq()) << "its hardware state went at once";
    opened->SetModifiedFlag(FALSE);
    opened->OnCloseDocument();
    AfxPumpMessages();
  }
}

// One display is shared by all calls. A call with a total shows or updates it and returns whether
// to go on; a call with a total of 0 closes it.
TEST_F(TransportTest, ThePercentDoneDisplayFollowsItsParentAndACancelHoldsUntilItCloses) {
  // Over a parent: a window of its own with the caption and a Cancel button.
  CWnd* parent = GetMainFrame();
  EXPECT_TRUE(ShowPercentDone(parent, 10, 100, "Scanning", kPercentDoneCanCancel));
  CPercentDoneDlg* shown = GetPercentDoneDisplay();
  ASSERT_NE(shown, nullptr);
  EXPECT_FALSE(shown->m_bStrip);
  EXPECT_EQ(shown->m_pRefWnd, parent);
  EXPECT_TRUE(shown->m_bCanCancel);
  // The number is padded to three places, hence the leading blank. Over a parent the text is left
  // out of the bar, while the strip puts it in front, as in "Reset  25% done" for 1 of 4.
  EXPECT_EQ(std::string((LPCSTR)shown->GetBarText()), " 10% done");
  EXPECT_TRUE(ShowPercentDone(parent, 50, 100, "Scanning", kPercentDoneCanCancel));
  EXPECT_EQ(GetPercentDoneDisplay(), shown) << "one display for every call";
  EXPECT_EQ(shown->m_nPercent, 50);
  // Cancelled: every later call with a total answers FALSE until it closes.
  shown->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_FALSE(ShowPercentDone(parent, 60, 100, "Scanning", kPercentDoneCanCancel));
  EXPECT_FALSE(ShowPercentDone(parent, 70, 100, "Scanning", kPercentDoneCanCancel));
  // The closing call returns TRUE even after a cancel, and the cancel is forgotten with the
  // display.
  EXPECT_TRUE(ShowPercentDone(parent, 0, 0, nullptr, 0));
  EXPECT_EQ(GetPercentDoneDisplay(), nullptr);
  // A fresh display after the close goes on again; without a parent it is
  // a strip over the status line, and without the flag it has no Cancel.
  EXPECT_TRUE(ShowPercentDone(nullptr, 1, 4, "Reset", 0));
  // The earlier display has been closed, so its pointer is replaced before use.
  shown = GetPercentDoneDisplay();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->m_bStrip);
  EXPECT_EQ(shown->m_pRefWnd, &StatusBar());
  EXPECT_FALSE(shown->m_bCanCancel);
  EXPECT_EQ(std::string((LPCSTR)shown->GetBarText()), "Reset  25% done");
  shown->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_TRUE(ShowPercentDone(nullptr, 2, 4, "Reset", 0)) << "no cancel without the flag";
  // Totals past LONG's range are scaled, not wrapped.
  EXPECT_TRUE(ShowPercentDone(nullptr, 0xC0000000u, 0xFFFFFFFFu, "Reset", 0));
  // 0xC0000000 of 0xFFFFFFFF is just over three quarters, which gives 75. Read as signed 32-bit
  // numbers, both values would be negative.
  EXPECT_EQ(shown->m_nPercent, 75);
  EXPECT_TRUE(ShowPercentDone(nullptr, 0, 0, nullptr, 0));
  EXPECT_EQ(GetPercentDoneDisplay(), nullptr);
  EXPECT_TRUE(ShowPercentDone(nullptr, 0, 0, nullptr, 0)) << "closing twice is harmless";
}
