// The smaller transport commands: record options, loop and punch, the MIDI
// reset, markers and tempo ratios.
#include "CDialog.h"
#include "CMarkerList.h"
#include "COngoingProcessDlg.h"
#include "CPercentDoneDlg.h"
#include "TransportTestSupport.h"
#include "AppTestSupport.h"
#include "SeqAudioLink.h"
#include "win32/Win32Profile.h"

using transporttest::TransportTest;

namespace {
// Sends the notice a real click would send. CheckDlgButton alone only sets the mark, so tests call
// this afterwards to let the dialog react. The control has to exist, since its handle is read.
void Click(CWnd* dlg, int id) { dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)dlg->GetDlgItem(id)->m_hWnd); }
void PressOK(CWnd* dlg) { dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

// What the reset sends on the 16 channels of one device, in order.
std::vector<DWORD> ResetBytes(bool strong) {
  // Each message is packed with its first byte lowest and the channel in the low four bits: note
  // 60 on channel 2 gives 0x003C82. The strong form puts 128 x 16 = 2048 such messages in front.
  std::vector<DWORD> out;
  if (strong)
    for (DWORD note = 0; note < 128; ++note)
      for (DWORD ch = 0; ch < 16; ++ch) out.push_back(0x80 | ch | note << 8);
  // Nine messages, each sent to all 16 channels before the next one, make 144. The strong list
  // therefore has 2192 entries. The order matters because the tests compare the lists entry by
  // entry.
  for (DWORD m : {0x4000E0u, 0x0001B0u, 0x7F07B0u, 0x400AB0u, 0x0040B0u, 0x0042B0u, 0x0043B0u, 0x0079B0u, 0x007BB0u})
    for (DWORD ch = 0; ch < 16; ++ch) out.push_back(m | ch);
  return out;
}
}  // namespace

// Opens the dialog twice. The first round starts with overwrite on and has to clear it, the second
// turns on auto punch with reversed points.
TEST_F(TransportTest, RecordOptionsSoundOnSoundClearsBothFlagsAndAnEarlyPunchOutIsRaised) {
  song->m_bRecOverwrite = TRUE;
  song->m_bRecAutoPunch = FALSE;
  song->m_nPunchIn = 960;
  song->m_nPunchOut = 1920;
  bool punchFieldsOffAtFirst = false, punchFieldsOnWithPunch = false;
  // The hook acts as the user while the dialog is open. It must press OK itself, otherwise the
  // command would not come back.
  CDialog::SetModalHook([&](CDialog* d) {
    EXPECT_EQ(d->IsDlgButtonChecked(IDC_REC_OVERWRITE), 1u);
    punchFieldsOffAtFirst = !d->GetDlgItem(IDC_REC_PUNCH_IN)->IsWindowEnabled();
    // Setting one button by code does not clear its neighbours, so the old choice is removed by
    // hand before the new one is marked.
    d->CheckDlgButton(IDC_REC_OVERWRITE, 0);
    d->CheckDlgButton(IDC_REC_SOUND_ON_SOUND, 1);
    Click(d, IDC_REC_SOUND_ON_SOUND);
    PressOK(d);
  });
  Command(ID_TRANSPORT_RECORD_OPTIONS);
  EXPECT_TRUE(punchFieldsOffAtFirst);
  EXPECT_FALSE(song->m_bRecOverwrite);
  EXPECT_FALSE(song->m_bRecAutoPunch);
  // Auto Punch with a punch-out before the punch-in: both become the punch-in.
  CDialog::SetModalHook([&](CDialog* d) {
    d->CheckDlgButton(IDC_REC_SOUND_ON_SOUND, 0);
    d->CheckDlgButton(IDC_REC_AUTO_PUNCH, 1);
    Click(d, IDC_REC_AUTO_PUNCH);
    punchFieldsOnWithPunch = d->GetDlgItem(IDC_REC_PUNCH_OUT)->IsWindowEnabled() != FALSE;
    // The two texts are read and exchanged, so the test needs no knowledge of how times are
    // written. Punch-in becomes 1920 and punch-out 960, and OK then raises the latter to 1920.
    CString in, out;
    d->GetDlgItemText(IDC_REC_PUNCH_IN, in);
    d->GetDlgItemText(IDC_REC_PUNCH_OUT, out);
    d->SetDlgItemText(IDC_REC_PUNCH_IN, out);
    d->SetDlgItemText(IDC_REC_PUNCH_OUT, in);
    d->CheckDlgButton(IDC_REC_SINGLE_TRACK, 0);
    d->CheckDlgButton(IDC_REC_SEPARATE_TRACKS, 1);
    PressOK(d);
  });
  Command(ID_TRANSPORT_RECORD_OPTIONS);
  // The hook holds references to local variables of this test and is removed before they go out of
  // scope.
  CDialog::SetModalHook(nullptr);
  EXPECT_TRUE(punchFieldsOnWithPunch);
  EXPECT_TRUE(song->m_bRecAutoPunch);
  EXPECT_FALSE(song->m_bRecOverwrite);
  EXPECT_EQ(song->m_nPunchIn, 1920);
  EXPECT_EQ(song->m_nPunchOut, 1920);
  EXPECT_EQ(song->m_eLoopRecord, 1);
  EXPECT_TRUE(doc->IsModified());
}

// The expected list covers the 16 channels of one device. Each check after a panic expects only
// the messages of that panic, not those of earlier ones.
TEST_F(TransportTest, PanicSendsItsMessagesOnEveryChannelOfEveryDeviceByteForByte) {
  Command(ID_TRANSPORT_PANIC);
  std::vector<DWORD> got;
  for (const transporttest::Msg& m : Captured()) got.push_back(m.msg);
  EXPECT_EQ(got, ResetBytes(false));
  // Written while the program is running: the setting takes effect with the next panic, without a
  // restart.
  WritePrivateProfileString("WINTARV", "PanicStrength", "1", "TARVELIN.INI");
  Command(ID_TRANSPORT_PANIC);
  got.clear();
  for (const transporttest::Msg& m : Captured()) got.push_back(m.msg);
  EXPECT_EQ(got, ResetBytes(true));
  EXPECT_EQ(std::string((LPCSTR)StatusBar().GetPaneText(0)), "");
  // The progress shows as a strip over the status line; a cancel there
  // stops the sending at once and closes it.
  bool strip = false;
  // Queued before the command, because the command returns only when the sending is over. The
  // timer fires while the strip is up, and its flags are read there, before Escape closes it.
  QTimer::singleShot(0, [&] {
    CPercentDoneDlg* shown = GetPercentDoneDisplay();
    ASSERT_NE(shown, nullptr);
    strip = shown->m_bStrip && shown->m_pRefWnd == &StatusBar() && shown->m_bCanCancel;
    QTest::keyClick(shown->AfxGetWidget(), Qt::Key_Escape);
  });
  Command(ID_TRANSPORT_PANIC);
  got.clear();
  for (const transporttest::Msg& m : Captured()) got.push_back(m.msg);
  EXPECT_TRUE(strip);
  // The strong setting still applies, so a full run would send 2192 messages. Any smaller number
  // shows that the cancel cut it short.
  EXPECT_LT(got.size(), ResetBytes(true).size());
  EXPECT_EQ(GetPercentDoneDisplay(), nullptr);
  EXPECT_FALSE(IsEscapePromptActive());
}

// The same program over the engine's stand-in audio library, which counts
// the resets of its controllers.
class PanicAudioTest : public TransportTest {
 protected:
  void BeforeAppStart() override {
    SeqSetAudioLibraryName("FmTestAudio");
    apptest::SetFakeAudioStatus(0);
  }
  // The base class shuts the program down first, and only then is the library name taken back.
  void TearDown() override {
    TransportTest::TearDown();
    SeqSetAudioLibraryName(nullptr);
  }
  // Loading a library that is already loaded gives the same module, so this reads the counter the
  // engine works with. A missing library or function gives -1, which the test rejects before
  // comparing.
  static int Resets() {
    static HMODULE h = LoadLibrary("FmTestAudio");
    auto fn = h ? reinterpret_cast<int (*)()>(GetProcAddress(h, "FakeAudioControllerResets")) : nullptr;
    return fn ? fn() : -1;
  }
};

// The reset ends with the audio engine's controllers, after the MIDI
// messages; a cancelled reset stops before it.
TEST_F(PanicAudioTest, PanicResetsTheAudioEnginesControllersLast) {
  ASSERT_TRUE(SeqAudioIsLinked());
  // Counts are compared with this starting value, so resets made during start-up do not matter.
  const int before = Resets();
  ASSERT_GE(before, 0);
  Command(ID_TRANSPORT_PANIC);
  EXPECT_EQ(Resets(), before + 1);
  EXPECT_EQ(Captured().size(), ResetBytes(false).size());
  WritePrivateProfileString("WINTARV", "PanicStrength", "1", "TARVELIN.INI");
  Command(ID_TRANSPORT_PANIC);
  EXPECT_EQ(Resets(), before + 2);
  EXPECT_EQ(Captured().size(), ResetBytes(true).size());
  // If no progress display is found, nothing is cancelled and the comparison of the message count
  // below fails.
  QTimer::singleShot(0, [&] {
    if (CPercentDoneDlg* shown = GetPercentDoneDisplay()) QTest::keyClick(shown->AfxGetWidget(), Qt::Key_Escape);
  });
  Command(ID_TRANSPORT_PANIC);
  EXPECT_LT(Captured().size(), ResetBytes(true).size());
  EXPECT_EQ(Resets(), before + 2) << "cancelled before the audio engine's turn";
}

// The range 480 to 959 is taken over unchanged, both ends included, first for the loop and then
// for the punch. The loop command switches bLoop and bStopAtEnd together, so each check looks at
// both.
TEST_F(TransportTest, LoopPunchAndTheirPointsFollowTheSelection) {
  doc->GetSelection()->SetTimeRange(480, 959);
  Command(ID_TRANSPORT_SET_LOOP);
  EXPECT_TRUE(song->m_Shuttle.bLoop && song->m_Shuttle.bStopAtEnd);
  EXPECT_EQ(song->m_Shuttle.nStart, 480);
  EXPECT_EQ(song->m_Shuttle.nEnd, 959);
  Command(ID_TRANSPORT_LOOP);
  EXPECT_FALSE(song->m_Shuttle.bLoop || song->m_Shuttle.bStopAtEnd);
  Command(ID_TRANSPORT_LOOP);
  EXPECT_TRUE(song->m_Shuttle.bLoop && song->m_Shuttle.bStopAtEnd);
  Command(ID_TRANSPORT_SET_PUNCH);
  EXPECT_TRUE(song->m_bRecAutoPunch);
  EXPECT_EQ(song->m_nPunchIn, 480);
  EXPECT_EQ(song->m_nPunchOut, 959);
  Command(ID_TRANSPORT_PUNCH);
  EXPECT_FALSE(song->m_bRecAutoPunch);
}

// From 0 the next marker is 240, then 960. Going back from 960 gives 240, so a marker at the
// current time is skipped. The tempo ratio commands count from 1 and the index from 0: ratio 3 is
// index 2.
TEST_F(TransportTest, MarkersMoveNowAndTempoRatiosSelect) {
  CMarkerEntry a, b;
  song->m_pMarkers->SetTime(a, 240);
  song->m_pMarkers->SetTime(b, 960);
  song->m_pMarkers->Add(a);
  song->m_pMarkers->Add(b);
  song->SetNow(0);
  Command(ID_TRANSPORT_NEXT_MARKER);
  EXPECT_EQ(song->GetNow(), 240);
  Command(ID_TRANSPORT_NEXT_MARKER);
  EXPECT_EQ(song->GetNow(), 960);
  Command(ID_TRANSPORT_PREV_MARKER);
  EXPECT_EQ(song->GetNow(), 240);
  Command(ID_TRANSPORT_TEMPO_RATIO3);
  EXPECT_EQ(song->GetTempoMap()->GetTempoRatioIndex(), 2);
  Command(ID_TRANSPORT_TEMPO_RATIO1);
  EXPECT_EQ(song->GetTempoMap()->GetTempoRatioIndex(), 0);
}
