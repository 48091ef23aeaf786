// The MIDI Ports dialog over the real engine and the layer's own devices,
// and the two warnings at start-up and after OK.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "AppTestSupport.h"
#include "CMidiInDev.h"
#include "CMidiOutDev.h"
#include "CMidiPortsDlg.h"
#include "CShellHooks.h"
#include "CRegKey.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CView.h"
#include "DocHints.h"
#include "EngineTestSupport.h"
#include "SeqEngine.h"
#include "SeqPorts.h"
#include "SynthWave.h"
#include "TarvelinRes.h"
#include "mme/MmDevices.h"
#include "win32/Win32Profile.h"

using apptest::ShellTest;

using dlgtest::BeepCount;
using dlgtest::Press;

namespace {

using Names = std::vector<std::string>;

// Keeps each update as a pair of plain numbers, the object pointer cast to LPARAM, because the
// hints looked for here carry 0 or -1 in the pointer's place. Such a value must be compared, never
// followed as an object.
struct HintView : CView {
  std::vector<std::pair<LPARAM, LPARAM>> hints;
  void OnUpdate(CView*, LPARAM hint, CObject* p) override { hints.push_back({hint, (LPARAM)p}); }
};

// Names in device order. The tests take their expected rows from this list rather than from fixed
// names, so they hold on whatever devices the machine adds.
Names OutDeviceNames() {
  Names out;
  for (int i = 0; i < SeqGetMidiOutDevices()->GetCount(); i++) out.push_back(SeqGetMidiOutDevices()->GetAt(i)->GetName());
  return out;
}

// The position in the result is the port number, so an expected {A, C} also says that A is port 0
// and C port 1.
Names OutPortNames() {
  Names out;
  for (int p = 0; p < SeqGetMidiOutPortCount(); p++) out.push_back(SeqGetMidiOutPort(p)->GetName());
  return out;
}

// A missing key and an empty value both come back as "", so a check against "" means that no port
// is named there, not that the key is gone.
std::string Ini(const char* section, const char* key) {
  char buf[256] = {};
  GetPrivateProfileString(section, key, "", buf, sizeof buf, SeqGetIniFile());
  return buf;
}

// Every output device opens in these tests: the synthesizer without sound.
class MidiPortsTest : public ShellTest {
protected:
  // The entries are written after the base SetUp and before the test's own Start(), so the engine
  // finds them when it comes up.
  void SetUp() override {
    ShellTest::SetUp();
    enginetest::SetIni("Synth", "SoundFont", synthwave::kTestSoundFont);
    enginetest::SetIni("Synth", "Audio", "none");
    enginetest::SetIni("MIDI Input Devices", "0", kMmLoopbackName);
    enginetest::SetIni("MIDI Input Devices", "MaxInPort", "0");
  }
  // The hook goes first: its steps hold references to locals of a test body that has already
  // ended, and a dialog opened during the base teardown would run them.
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    ShellTest::TearDown();
  }
  // Runs the dialogs that open, each answered by the step for its template.
  void Answer(std::function<void(CDialog*)> step) {
    // The step is copied into the hook and so outlives this call. The id is noted before the step
    // runs, so a dialog opened from within a step stands after its parent in the list.
    CDialog::SetModalHook([this, step](CDialog* d) {
      shown.push_back(d->m_nTemplateId);
      step(d);
    });
  }
  // Template ids in the order of opening, nested dialogs included. Answer() does not clear it; a
  // test with several parts does so itself.
  std::vector<UINT> shown;
};

}  // namespace

TEST_F(MidiPortsTest, OutputsListThePortsFirstAndMoveToTopKeepsTheOrderOnceAndTwice) {
  // Three devices A, B, C (device order), only C a port.
  enginetest::SetOutPorts({"placeholder"});
  ASSERT_TRUE(Start());
  Names devs = OutDeviceNames();
  // Three devices are needed both for the names A, B and C and for the devs.begin() + 3 further
  // down.
  ASSERT_GE(devs.size(), 3u);
  const std::string A = devs[0], B = devs[1], C = devs[2];
  SeqRebuildMidiOutPorts();
  ASSERT_TRUE(SeqFindMidiOutDevice(C.c_str()));
  CTarvelinDoc* doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
  ASSERT_NE(doc, nullptr);
  HintView view;
  // The view lives on the stack while the document keeps a pointer to it, so it has to be detached
  // again before the test ends.
  doc->AddView(&view);
  int reopened = 0;
  CShellHooks::Get().reopenSoundFontDevice = [&] { ++reopened; };

  Names before, once, twice, selected;
  Answer([&](CDialog* d) {
    // Any other dialog is cancelled, so an unexpected warning does not hang the run; it still
    // shows up in the list of shown ids and fails the check there.
    if (d->m_nTemplateId != IDD_MIDI_PORTS) return Press(d, IDCANCEL);
    auto* dlg = static_cast<CMidiPortsDlg*>(d);
    // With false the whole list is read, with true the selected rows alone; both are taken before
    // the step touches the selection.
    before = CMidiPortsDlg::Entries(dlg->OutList(), false);
    selected = CMidiPortsDlg::Entries(dlg->OutList(), true);
    // A alone moved to the top; then C chosen again below it.
    dlg->OutList()->SetSel(0, FALSE);   // C
    // The rows stand as C, A, B here, so row 1 is A. After the move they are A, C, B and row 1 is
    // C, which is why the same index is selected again below.
    dlg->OutList()->SetSel(1, TRUE);    // A
    Press(dlg, IDC_MIDIPORTS_TOTOP);
    once = CMidiPortsDlg::Entries(dlg->OutList(), false);
    // A is already the top row and still selected, so this second press must leave the order as it
    // is.
    Press(dlg, IDC_MIDIPORTS_TOTOP);
    twice = CMidiPortsDlg::Entries(dlg->OutList(), false);
    dlg->OutList()->SetSel(1, TRUE);    // C
    Press(dlg, IDOK);
  });
  // The dialog runs inside this call: when it returns, the step has filled the four lists and OK
  // has been carried out.
  Frame()->SendMessage(WM_COMMAND, ID_OPTIONS_MIDIDEVICES, 0);
  Names rest(devs.begin() + 3, devs.end());
  // C leads because it is the one port; A and B follow in device order, then whatever devices the
  // machine has beyond the third.
  Names wantBefore{C, A, B};
  wantBefore.insert(wantBefore.end(), rest.begin(), rest.end());
  EXPECT_EQ(before, wantBefore);
  EXPECT_EQ(selected, (Names{C}));
  Names wantOnce{A, C, B};
  wantOnce.insert(wantOnce.end(), rest.begin(), rest.end());
  EXPECT_EQ(once, wantOnce);
  EXPECT_EQ(twice, once);
  // OK: A is port 0 and C port 1, saved so; the documents hear hint 23 with
  // 0; the SoundFont device is reopened.
  EXPECT_EQ(OutPortNames(), (Names{A, C}));
  // Port numbers follow the selected rows from the top: A in row 0, C in row 1, and B is not
  // selected, so nothing is named under key 2.
  EXPECT_EQ(Ini("MIDI Output Devices", "0"), A);
  EXPECT_EQ(Ini("MIDI Output Devices", "1"), C);
  EXPECT_EQ(Ini("MIDI Output Devices", "2"), "");
  EXPECT_EQ(reopened, 1);
  // Searched for rather than compared as a whole, since other hints may reach the view as well.
  EXPECT_NE(std::find(view.hints.begin(), view.hints.end(), std::make_pair((LPARAM)HINT_INSTRUMENTS, (LPARAM)0)),
            view.hints.end());
  EXPECT_EQ(shown, (std::vector<UINT>{IDD_MIDI_PORTS})) << "ports on both sides: no warning";
  doc->RemoveView(&view);
  // The counting hook refers to a local of this test, so it is replaced before that local goes
  // away.
  CShellHooks::Get().reopenSoundFontDevice = [] {};
}

TEST_F(MidiPortsTest, NoOutputChosenSavesEmptyWarnsAndChooseNowReturnsToTheDialog) {
  enginetest::SetOutPorts({kMmCaptureName});
  ASSERT_TRUE(Start());
  // Without an open port at the start, the count of 0 at the end would prove nothing.
  ASSERT_GE(SeqGetMidiOutPortCount(), 1);
  BeepCount beeps;
  int portsShown = 0;
  Names secondSelection;
  Answer([&](CDialog* d) {
    if (d->m_nTemplateId == IDD_MIDI_PORTS) {
      auto* dlg = static_cast<CMidiPortsDlg*>(d);
      // The script belongs to the first opening of the dialog. The list of shown ids later
      // confirms that there was no second one, so "choose now" goes back to the same window.
      if (++portsShown == 1) {
        for (int i = 0; i < dlg->OutList()->GetCount(); i++) dlg->OutList()->SetSel(i, FALSE);
        // The warning opens while this press is still being handled, and the same hook answers it
        // with IDOK in its other branch. When the press returns, the dialog is alive again and its
        // list can be read.
        Press(dlg, IDOK);   // the warning answers "Choose MIDI Ports Now...": still open
        secondSelection = CMidiPortsDlg::Entries(dlg->OutList(), true);
        EXPECT_TRUE(dlg->IsWindowVisible());
        Press(dlg, IDCANCEL);
      }
    } else if (d->m_nTemplateId == IDD_NO_MIDI_OUT_PORTS) {
      Press(d, IDOK);
    } else {
      Press(d, IDCANCEL);
    }
  });
  Frame()->SendMessage(WM_COMMAND, ID_OPTIONS_MIDIDEVICES, 0);
  EXPECT_EQ(shown, (std::vector<UINT>{IDD_MIDI_PORTS, IDD_NO_MIDI_OUT_PORTS}));
  // The empty choice had taken effect with the first OK; the Cancel that closed the dialog
  // afterwards does not bring the port back.
  EXPECT_EQ(SeqGetMidiOutPortCount(), 0);
  EXPECT_EQ(Ini("MIDI Output Devices", "0"), "");
  EXPECT_TRUE(secondSelection.empty()) << "the dialog still shows the user's choice";
  EXPECT_EQ(beeps.tones, 1);
}

TEST_F(MidiPortsTest, TheWarningsAskOnlyWhereDevicesExist) {
  ASSERT_TRUE(Start());
  // Inputs exist: with none open the warning asks; "Continue" answers FALSE.
  SeqRebuildMidiInPorts();
  // One answer for whatever opens: Cancel stands for "Continue" in the warning.
  Answer([](CDialog* d) { Press(d, IDCANCEL); });
  EXPECT_FALSE(AskNoMidiInPorts());
  EXPECT_EQ(shown, (std::vector<UINT>{IDD_NO_MIDI_IN_PORTS}));
  shown.clear();
  Answer([](CDialog* d) { Press(d, IDOK); });
  // IDOK is "choose now", reported as TRUE so that the caller can open the ports dialog.
  EXPECT_TRUE(AskNoMidiOutPorts());
  EXPECT_EQ(shown, (std::vector<UINT>{IDD_NO_MIDI_OUT_PORTS}));
  // A machine without any input device never shows "No MIDI Inputs".
  shown.clear();
  Answer([](CDialog* d) { Press(d, IDCANCEL); });
  CMidiInDevList* ins = SeqGetMidiInDevices();
  std::vector<CMidiInDev*> kept;
  // The head is taken until the list is empty. Removing unlinks a device without destroying it, so
  // the kept pointers can go back in the same order below.
  while (ins->GetCount()) {
    kept.push_back(ins->GetAt(0));
    ins->Remove(ins->GetAt(0));
  }
  // An EXPECT, not an ASSERT: a failure must not leave the test before the devices are back in the
  // engine's list.
  EXPECT_FALSE(AskNoMidiInPorts());
  OfferMidiPortSetup();
  for (CMidiInDev* d : kept) ins->AddTail(d);
  // The offer may still show other dialogs, so just the absence of the input warning is checked.
  EXPECT_TRUE(std::find(shown.begin(), shown.end(), (UINT)IDD_NO_MIDI_IN_PORTS) == shown.end());
}

TEST_F(MidiPortsTest, ASavedPortGoneAtStartUpBeepsWarnsAndOpensTheDialog) {
  enginetest::SetOutPorts({"A Device Unplugged Since"});
  ASSERT_TRUE(Start());
  // No device bears the saved name, so the engine comes up without an output port instead of
  // taking another one.
  ASSERT_EQ(SeqGetMidiOutPortCount(), 0);
  // The quick start and the tip are switched off, since the exact list of dialogs expected below
  // has no place for them.
  CRegKey("", TRUE, REGHIVE_CURRENT_USER).SetDword("ShowQuickStart", 0);
  app->WriteProfileInt("Tip", "StartUp", 0);
  BeepCount beeps;
  // "Choose now" in the warning has to lead on to the ports dialog, which is then cancelled.
  Answer([](CDialog* d) { Press(d, d->m_nTemplateId == IDD_NO_MIDI_OUT_PORTS ? IDOK : IDCANCEL); });
  app->ShowStartupDialogs();
  EXPECT_EQ(shown, (std::vector<UINT>{IDD_NO_MIDI_OUT_PORTS, IDD_MIDI_PORTS}));
  EXPECT_EQ(beeps.tones, 1);
  // Cancel in the dialog changed nothing.
  EXPECT_EQ(SeqGetMidiOutPortCount(), 0);
}

TEST_F(ShellTest, MidiDevicesIsDisabledWhilePlaying) {
  ASSERT_TRUE(Start());
  for (BOOL playing : {FALSE, TRUE}) {
    app->m_bPlaying = playing;
    CCmdUI ui;
    ui.m_nID = ID_OPTIONS_MIDIDEVICES;
    // A command without a handler is greyed too, so the result is asserted; otherwise a missing
    // handler would pass for "disabled while playing".
    ASSERT_TRUE(ui.DoUpdate(Frame(), TRUE));
    EXPECT_EQ(ui.m_bEnabled != FALSE, !playing);
  }
  // The flag belongs to the application, which still has to be torn down after this.
  app->m_bPlaying = FALSE;
}

TEST_F(MidiPortsTest, AudioOptionsRunTheEnginesSettingsAndTellEverySongWhenTaken) {
  ASSERT_TRUE(Start());
  CTarvelinDoc* doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
  ASSERT_NE(doc, nullptr);
  HintView view;
  doc->AddView(&view);
  CCmdUI ui;
  ui.m_nID = ID_OPTIONS_AUDIOOPTIONS;
  ui.DoUpdate(Frame(), TRUE);
  EXPECT_TRUE(ui.m_bEnabled);
  // The driver's sheet: Cancel tells nothing, OK tells every song.
  const auto heard = [&] {
    return std::find(view.hints.begin(), view.hints.end(), std::make_pair((LPARAM)HINT_AUDIO_CONFIG, (LPARAM)-1)) !=
           view.hints.end();
  };
  int sheets = 0;
  // Cancel has to come first: once OK has sent the hint it stays in the list, and a later Cancel
  // could no longer be shown to send nothing.
  for (UINT button : {(UINT)IDCANCEL, (UINT)IDOK}) {
    CPropertySheet::SetModalHook([&](CPropertySheet* s) {
      ++sheets;
      // Sends what a click on the sheet's button would send, so the sheet closes by its usual
      // path.
      s->SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    });
    Answer([](CDialog* d) { Press(d, IDOK); });  // the restart notice, when the driver shows it
    Frame()->SendMessage(WM_COMMAND, ID_OPTIONS_AUDIOOPTIONS, 0);
    // The hook refers to this pass's button, so it must not outlive the pass.
    CPropertySheet::SetModalHook(nullptr);
    EXPECT_EQ(heard(), button == IDOK) << button;
  }
  EXPECT_EQ(sheets, 2) << "the audio driver's own settings";
  // The flag is up just for the one update, so the teardown does not meet a playing application.
  CTarvelinApp::Get()->m_bPlaying = TRUE;
  ui.DoUpdate(Frame(), TRUE);
  CTarvelinApp::Get()->m_bPlaying = FALSE;
  EXPECT_FALSE(ui.m_bEnabled) << "not while playing";
  doc->RemoveView(&view);
}
