// Track Port: the list of output ports (audio outputs first), a port the
// devices do not give, and the Track > Port command that asks it, records
// its line and is undone. Track Properties: every change reaches the track
// at once, Cancel puts the track back, OK gives the caller the values.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CAudChannels.h"
#include "CAppShell.h"
#include "CCmdTrackPort.h"
#include "CTarvelinApp.h"
#include "CTrackPortDlg.h"
#include "CTrackPropsDlg.h"
#include "DialogTestSupport.h"
#include "EngineTestSupport.h"
#include "SeqEngine.h"
#include "TrackCommandTestSupport.h"
#include "TrackDlgRes.h"

using namespace undotest;

namespace {

// A song document with 4 MIDI ports and 2 audio outputs.
class TrackPortDlgTest : public CTrackDocTest {
 protected:
  // The ports are set before SeqOpen so that the engine opens with four MIDI outputs, and the
  // audio count is written after it. The base SetUp runs last, with the engine already open and
  // both port counts fixed.
  void SetUp() override {
    SeqClose();
    fmtest::ClearSettingsDir();
    enginetest::SetOutPorts({"Fretmora Capture", "Fretmora Capture", "Fretmora Capture", "Fretmora Capture"});
    const int r = SeqOpen("Sonadrive", 16, FALSE);
    ASSERT_TRUE(r == 0 || r == 2) << r;
    ASSERT_EQ(4, SeqGetMidiOutPortCount());
    // The engine is a global that outlives the fixture, so its audio count is kept here and
    // written back in TearDown.
    m_savedAudio = g_SeqEngine.nAudioOutputs;
    g_SeqEngine.nAudioOutputs = 2;
    CTrackDocTest::SetUp();
  }
  // Undoes SetUp in reverse: the document goes first, while the engine is still open, then the
  // audio count returns and the engine closes.
  void TearDown() override {
    CTrackDocTest::TearDown();
    g_SeqEngine.nAudioOutputs = m_savedAudio;
    SeqClose();
  }
  struct Shown {
    std::vector<int> ports;  // item data, in list order
    // -1 is what GetCurSel gives when nothing is chosen, so -2 means that the hook never ran.
    int selected = -2;
  };
  // Opens the dialog on a port, notes what it lists, picks an item (-1:
  // Cancel) and gives the port the caller gets back.
  int Run(int port, int pick, Shown* shown) {
    // The hook stands in for the user while DoModal runs. It captures locals by reference, so it
    // must be cleared before this method returns.
    CDialog::SetModalHook([&](CDialog* d) {
      auto* list = static_cast<CComboBox*>(d->GetDlgItem(IDC_TRKPROP_PORT));
      // The item data is an unsigned, pointer-sized value. The casts bring it back to a signed
      // int, so the audio ports -2 and -1 come out negative.
      for (int i = 0; i < list->GetCount(); i++) shown->ports.push_back((int)(LONG_PTR)list->GetItemData(i));
      shown->selected = list->GetCurSel();
      // The choice changes only after the opening selection has been noted. No CBN_SELCHANGE is
      // sent, so OK has to read the selection from the list itself.
      if (pick >= 0) list->SetCurSel(pick);
      dlgtest::Press(d, pick >= 0 ? IDOK : IDCANCEL);
    });
    // The dialog works on the address of the parameter, which is this method's own copy. What it
    // writes there is the return value.
    CTrackPortDlg dlg(&port);
    dlg.DoModal();
    CDialog::SetModalHook(nullptr);
    return port;
  }
  int m_savedAudio = 0;
};

TEST_F(TrackPortDlgTest, ListsTheAudioOutputsFirstAndAPortBeyondTheDevicesLast) {
  struct Case {
    int port;
    std::vector<int> listed;
    int selected;
  } cases[] = {
      {-2, {-2, -1, 0, 1, 2, 3}, 0},
      {-1, {-2, -1, 0, 1, 2, 3}, 1},
      {3, {-2, -1, 0, 1, 2, 3}, 5},
      {9, {-2, -1, 0, 1, 2, 3, 9}, 6},
  };
  for (const Case& c : cases) {
    // Made anew for each case, because Run appends to the port list and would otherwise add to the
    // lines of the case before.
    Shown shown;
    EXPECT_EQ(c.port, Run(c.port, -1, &shown)) << "Cancel keeps the caller's port";
    EXPECT_EQ(c.listed, shown.ports) << c.port;
    EXPECT_EQ(c.selected, shown.selected) << c.port;
  }
}

TEST_F(TrackPortDlgTest, OkGivesThePortOfTheChosenLine) {
  struct Case {
    int start, pick, want;
  } cases[] = {{0, 0, -2}, {0, 1, -1}, {-2, 2, 0}, {0, 5, 3}, {9, 6, 9}};
  for (const Case& c : cases) {
    Shown shown;
    EXPECT_EQ(c.want, Run(c.start, c.pick, &shown)) << c.start << " " << c.pick;
  }
}

TEST_F(TrackPortDlgTest, TrackPortAsksFromTheTracksPortRecordsAndIsUndone) {
  MakeTrack(2)->SetPort(1);
  m_doc->SetCurrentTrack(2);
  int shownSel = -1;
  // Runs the command with the dialog answered. A command that succeeds goes to the undo history
  // and is not deleted here; one that fails is deleted, so nothing may use it after the call.
  auto run = [&](int pick) {
    CDialog::SetModalHook([&](CDialog* d) {
      auto* list = static_cast<CComboBox*>(d->GetDlgItem(IDC_TRKPROP_PORT));
      // Read before the pick, so it holds the line the dialog opened on.
      shownSel = list->GetCurSel();
      if (pick >= 0) list->SetCurSel(pick);
      dlgtest::Press(d, pick >= 0 ? IDOK : IDCANCEL);
    });
    CCommand* cmd = new CCmdTrackPort();
    const BOOL ok = cmd->Execute(m_doc->GetSelection());
    CDialog::SetModalHook(nullptr);
    if (ok) m_doc->GetUndoHistory().Add(cmd);
    else delete cmd;
    return ok;
  };
  // Cancel is tried first, while no line has been recorded. The count of one after the OK below
  // then belongs to that OK alone.
  EXPECT_FALSE(run(-1));
  EXPECT_EQ(3, shownSel) << "port 1 is the fourth line";
  EXPECT_EQ(1, Track(2)->m_nPort);
  EXPECT_TRUE(m_lines.empty());
  ASSERT_TRUE(run(0));
  EXPECT_EQ(-2, Track(2)->m_nPort);
  ASSERT_EQ(1u, m_lines.size());
  // The menu form writes -1 in the track's place, not the number 2. Track Properties writes the
  // number itself.
  EXPECT_NE(std::string::npos, m_lines[0].find("(TrackPort -2 -1)")) << m_lines[0];
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(1, Track(2)->m_nPort);
}

// Runs Track Properties on track 2 with the answers of the hook.
class TrackPropsDlgTest : public TrackPortDlgTest {
 protected:
  // The track gets values that Cancel can be checked against. Vel+ is not set here, yet the tests
  // expect 0 for it, so they rely on the value a new track starts with.
  void SetUp() override {
    TrackPortDlgTest::SetUp();
    CTrack* t = MakeTrack(2);
    t->SetName("Lead");
    t->SetPort(1);
    // Channels are stored from 0, so 3 is shown as "4" in the channel list.
    t->SetChannel(3);
    t->SetBank(5);
    t->SetPatch(20);
    t->SetKeyPlus(0);
    t->SetPan(64);
    t->SetVolume(100);
    m_doc->SetCurrentTrack(2);
  }
  // The cast is unchecked, so the id must be that of a combo box.
  static CComboBox* Box(CDialog* d, int id) { return static_cast<CComboBox*>(d->GetDlgItem(id)); }
  // Sets the text, then sends the control's notification to the dialog. SendMessage returns only
  // after the handler has run, so the track can be read on the next line. The code must suit the
  // control: EN_CHANGE for the edit fields, CBN_EDITCHANGE for the bank box.
  static void Type(CDialog* d, int id, const char* text, UINT code) {
    d->SetDlgItemText(id, text);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)d->GetDlgItem(id)->m_hWnd);
  }
  // SetCurSel sends no CBN_SELCHANGE by itself, so the message is sent by hand. Without it the
  // dialog would not hear of the choice until OK.
  static void Choose(CDialog* d, int id, int item) {
    Box(d, id)->SetCurSel(item);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)d->GetDlgItem(id)->m_hWnd);
  }
};

// The leading number counts and the rest is dropped, so "7-Drums" is bank 7. Text without a number
// gives -1, no bank, and 20000 is cut to 16383, the highest 14-bit value. The track, the dialog's
// member and BankFromText must all agree.
TEST_F(TrackPropsDlgTest, BankTextSetsTheTrackAtOnceClampedOrNone) {
  struct Case {
    const char* text;
    int bank;
  } cases[] = {{"200", 200}, {"20000", 16383}, {"abc", -1}, {"7-Drums", 7}, {"", -1}};
  for (const Case& c : cases) {
    int live = -2;
    CDialog::SetModalHook([&](CDialog* d) {
      Type(d, IDC_TRKPROP_BANK, c.text, CBN_EDITCHANGE);
      // Read before OK is pressed, so the value can only come from the text change.
      live = Track(2)->m_nBank;
      dlgtest::Press(d, IDOK);
    });
    CTrackPropsDlg dlg(m_doc, 2, nullptr, 0);
    // The caller fills the member before DoModal and reads the answer from the same member
    // afterwards.
    dlg.m_nBank = Track(2)->m_nBank;
    ASSERT_EQ(IDOK, dlg.DoModal()) << c.text;
    EXPECT_EQ(c.bank, live) << c.text;
    EXPECT_EQ(c.bank, dlg.m_nBank) << c.text;
    EXPECT_EQ(c.bank, CTrackPropsDlg::BankFromText(c.text)) << c.text;
  }
}

TEST_F(TrackPropsDlgTest, LiveChangesReachTheTrackAndCancelPutsEveryOneBack) {
  // A value other than the 3 chosen below, so the check at the end shows that Cancel restored it.
  Track(2)->SetBankSelMethod(1);
  struct Seen {
    int keyPlus, velPlus, pan, volume, patch, channel, port, method;
  } seen{};
  CDialog::SetModalHook([&](CDialog* d) {
    Type(d, IDC_TRKPROP_KEYPLUS, "-12", EN_CHANGE);
    Type(d, IDC_TRKPROP_VELPLUS, "9", EN_CHANGE);
    Type(d, IDC_TRKPROP_PAN, "0", EN_CHANGE);
    Type(d, IDC_TRKPROP_VOLUME, "127", EN_CHANGE);
    Choose(d, IDC_TRKPROP_PATCH, 1);
    Choose(d, IDC_TRKPROP_METHOD, 3);
    Choose(d, IDC_TRKPROP_CHANNEL, 0);
    Choose(d, IDC_TRKPROP_PORT, 5);
    // The track is read after all eight changes and before Cancel, which is the only moment when
    // the live values can be seen.
    const CTrack* t = Track(2);
    seen = {t->m_nKeyPlus, t->m_nVelPlus, t->m_nPan, t->m_nVolume, t->m_nPatch, t->m_nChannel, t->m_nPort,
            t->m_nBankSelMethod};
    dlgtest::Press(d, IDCANCEL);
  });
  EXPECT_FALSE(RunTrackPropsDlg(m_doc, 2, nullptr, CTrackPropsDlg::kColKeyPlus));
  EXPECT_EQ(-12, seen.keyPlus);
  EXPECT_EQ(9, seen.velPlus);
  EXPECT_EQ(0, seen.pan);
  EXPECT_EQ(127, seen.volume);
  EXPECT_EQ(0, seen.patch) << "the first name after -none-";
  EXPECT_EQ(-1, seen.channel);
  EXPECT_EQ(3, seen.port) << "the sixth line is MIDI port 3";
  EXPECT_EQ(3, seen.method);
  // The old values must all be back. The bank was not edited but is checked too, since the patch
  // beside it was.
  const CTrack* t = Track(2);
  EXPECT_EQ(0, t->m_nKeyPlus);
  EXPECT_EQ(0, t->m_nVelPlus);
  EXPECT_EQ(64, t->m_nPan);
  EXPECT_EQ(100, t->m_nVolume);
  EXPECT_EQ(20, t->m_nPatch);
  EXPECT_EQ(5, t->m_nBank);
  EXPECT_EQ(3, t->m_nChannel);
  EXPECT_EQ(1, t->m_nPort);
  EXPECT_EQ(1, t->m_nBankSelMethod);
  EXPECT_TRUE(m_lines.empty()) << "Cancel records nothing";
}

TEST_F(TrackPropsDlgTest, ListsShowTheTracksValuesAndOkStoresAndRecordsThem) {
  Track(2)->SetPort(9);
  struct Shown {
    int portCount, port, channel, patch;
    CString title, bank;
    BOOL browseEnabled;
  } shown{};
  CDialog::SetModalHook([&](CDialog* d) {
    shown = {Box(d, IDC_TRKPROP_PORT)->GetCount(), Box(d, IDC_TRKPROP_PORT)->GetCurSel(),
             Box(d, IDC_TRKPROP_CHANNEL)->GetCurSel(), Box(d, IDC_TRKPROP_PATCH)->GetCurSel(), "", "",
             d->GetDlgItem(IDC_TRKPROP_BROWSE)->IsWindowEnabled()};
    d->GetDlgItemText(IDC_TRKPROP_TITLE, shown.title);
    d->GetDlgItemText(IDC_TRKPROP_BANK, shown.bank);
    Type(d, IDC_TRKPROP_KEYPLUS, "5", EN_CHANGE);
    dlgtest::Press(d, IDOK);
  });
  ASSERT_TRUE(RunTrackPropsDlg(m_doc, 2, nullptr, 0));
  EXPECT_EQ(7, shown.portCount) << "port 9 of 4 is added last";
  EXPECT_EQ(6, shown.port);
  EXPECT_EQ(4, shown.channel) << "channel 3 is the line \"4\"";
  EXPECT_EQ(21, shown.patch);
  EXPECT_STREQ("Track 3 - Lead", shown.title);
  EXPECT_STREQ("5", shown.bank) << "a bank the instrument does not name shows its number";
  EXPECT_TRUE(shown.browseEnabled) << "a MIDI port's patches can be browsed";
  EXPECT_EQ(5, Track(2)->m_nKeyPlus);
  EXPECT_EQ(9, Track(2)->m_nPort);
  // OK records eight lines in this order, although only Key+ was changed. Port 9 is written as it
  // is, without being folded onto the four ports there are.
  const std::vector<std::string> want = {"(TrackPort 9 2)", "(TrackChannel 3 2)", "(TrackBank 5 2)",
                                         "(TrackPatch 20 2)", "(TrackKey+ 5 2)", "(TrackVel+ 0 2)",
                                         "(TrackPan 64 2)", "(TrackVolume 100 2)"};
  ASSERT_EQ(want.size(), m_lines.size());
  for (size_t i = 0; i < want.size(); i++) EXPECT_NE(std::string::npos, m_lines[i].find(want[i])) << m_lines[i];
}

TEST_F(TrackPropsDlgTest, SourcesShowOneLineEachAndTwoChannelsNoneThatOkKeeps) {
  // The audio inputs of the driver stand between "-none-" and the MIDI lines.
  const int a = CAudChannels::GetInputCount();
  struct Case {
    DWORD mask;
    int input;
    int selected;
  } cases[] = {{0, -1, 0},           {CTrackPropsDlg::kOmni, -1, a + 1}, {1u << 0, -1, a + 2},
               {1u << 15, -1, a + 17}, {3u, -1, -1},                     {0, a > 1 ? 1 : -1, a > 1 ? 2 : 0}};
  for (const Case& c : cases) {
    Track(2)->SetRecordInputMask(c.mask, 0xFFFFFFFFu);
    Track(2)->SetRecordInput(c.input);
    // -1 is an expected answer here, so the start value has to be something else.
    int selected = -2;
    CDialog::SetModalHook([&](CDialog* d) {
      selected = Box(d, IDC_TRKPROP_SOURCE)->GetCurSel();
      dlgtest::Press(d, IDOK);
    });
    ASSERT_TRUE(RunTrackPropsDlg(m_doc, 2, nullptr, CTrackPropsDlg::kColSource)) << c.mask;
    EXPECT_EQ(c.selected, selected) << c.mask;
    EXPECT_EQ(c.mask, Track(2)->m_nRecInputMask) << c.mask;
    EXPECT_EQ(c.input, Track(2)->m_nRecInput) << c.mask;
  }
  // A line chosen gives its source.
  CDialog::SetModalHook([&](CDialog* d) {
    // a + 4 is a + 2 + 2, so the mask gets bit 2, shown as channel 3.
    Box(d, IDC_TRKPROP_SOURCE)->SetCurSel(a + 4);
    dlgtest::Press(d, IDOK);
  });
  ASSERT_TRUE(RunTrackPropsDlg(m_doc, 2, nullptr, 0));
  EXPECT_EQ(1u << 2, Track(2)->m_nRecInputMask) << "MIDI Channel 3";
}

TEST_F(TrackPropsDlgTest, WhilePlayingAnAudioPortIsRefusedWithABeepAndTheSourceCannotChange) {
  // The playing state is read from the application object. If none exists yet, the test makes one
  // that lives until its end.
  std::unique_ptr<CTarvelinApp> own;
  CAppShell* app = CAppShell::Get();
  if (!app) {
    own = std::make_unique<CTarvelinApp>();
    app = own.get();
  }
  app->m_bPlaying = TRUE;
  struct Seen {
    int port, selected, tones;
    BOOL sourceEnabled, portEnabled;
  } seen{};
  auto run = [&](int pick) {
    CDialog::SetModalHook([&](CDialog* d) {
      // The counter starts just before the choice, so it holds only the beeps of that choice.
      dlgtest::BeepCount beeps;
      if (pick >= 0) Choose(d, IDC_TRKPROP_PORT, pick);
      seen = {Track(2)->m_nPort, Box(d, IDC_TRKPROP_PORT)->GetCurSel(), beeps.tones,
              d->GetDlgItem(IDC_TRKPROP_SOURCE)->IsWindowEnabled(), d->GetDlgItem(IDC_TRKPROP_PORT)->IsWindowEnabled()};
      dlgtest::Press(d, IDOK);
    });
    return RunTrackPropsDlg(m_doc, 2, nullptr, 0);
  };
  Track(2)->SetRecordInputMask(1u << 4, 0xFFFFFFFFu);
  EXPECT_TRUE(run(0));
  EXPECT_EQ(1, seen.port) << "the MIDI port stays";
  EXPECT_EQ(3, seen.selected) << "its line is chosen again";
  EXPECT_EQ(1, seen.tones);
  EXPECT_FALSE(seen.sourceEnabled);
  EXPECT_TRUE(seen.portEnabled);
  EXPECT_EQ(1u << 4, Track(2)->m_nRecInputMask) << "no source is stored while playing";
  EXPECT_TRUE(run(4));
  EXPECT_EQ(2, seen.port) << "another MIDI port is taken at once";
  EXPECT_EQ(0, seen.tones);
  Track(2)->SetPort(-1);
  EXPECT_TRUE(run(-1));
  EXPECT_FALSE(seen.portEnabled) << "an audio track keeps its output while playing";
  // The application object may outlive this test, so the flag must not stay set. The checks above
  // are EXPECTs, which carry on after a failure; an ASSERT among them could return before this
  // line.
  app->m_bPlaying = FALSE;
}

}  // namespace
