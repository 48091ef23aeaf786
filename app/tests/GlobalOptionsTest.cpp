// Global Options over the running program: what OK writes (and only when it
// changed), the record filter with and without a song, the folders and
// their browsers, the display depth, Cancel, and the pages by name.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "AfxFolderBrowser.h"
#include "AfxNotifyIcon.h"
#include "AppTestSupport.h"
#include "CFoldersPropPage.h"
#include "CGenPropertySheet.h"
#include "CGeneralPropPage.h"
#include "CMidiActivityMonitor.h"
#include "CMidiPropPage.h"
#include "CRegKey.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CView.h"
#include "DocHints.h"
#include "GlobalOptions.h"
#include "MacroRecord.h"
#include "OptionPages.h"
#include "OptionsRes.h"
#include "SeqThreads.h"
#include "SettingsRes.h"
#include "TarvelinRes.h"

using apptest::ShellTest;

namespace {

// Collects the hints a document sends to its views. A test keeps it on the stack, so it must be
// removed from the document before it goes out of scope.
struct HintView : CView {
  std::vector<LPARAM> hints;
  void OnUpdate(CView*, LPARAM hint, CObject*) override { hints.push_back(hint); }
};

const char* const kValues[] = {"ToolTips",   "DisplayTimeMBT",  "GradientBackgrounds", "AskSysxAutoSend",
                               "SingleDocMode", "AutoSaveMinutes", "AutoSaveChanges",   "AuditionDuration",
                               "BaseOctave", "AllowUnarmedRecord", "RxEventMask"};

// Leaves out values that are not in the registry, recognised by the default coming back. Comparing
// two maps thus also shows a value that was newly written, not just one that changed.
std::map<std::string, DWORD> Stored() {
  std::map<std::string, DWORD> out;
  CRegKey key("", FALSE, REGHIVE_CURRENT_USER);
  for (const char* v : kValues) {
    DWORD d = key.GetDword(v, 0xDEADBEEF);
    if (d != 0xDEADBEEF) out[v] = d;
  }
  return out;
}

// Fixture that starts the program and opens Global Options through the frame's menu command. Each
// test acts on the sheet from inside a modal hook and checks the settings after it has closed.
class GlobalOptionsTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(Start());
  }
  // These hooks belong to the process and capture locals of the tests, so they are cleared before
  // the program shuts down.
  void TearDown() override {
    CPropertySheet::SetModalHook(nullptr);
    SetMacroRecorder(nullptr);
    AfxSetFolderBrowserHook(nullptr);
    ShellTest::TearDown();
  }
  // Opens the sheet, runs the steps in it and presses OK or Cancel. SendMessage returns only after
  // the sheet has closed, so steps may capture locals by reference and the results can be checked
  // right after the call.
  void Run(bool ok, std::function<void(CPropertySheet*)> steps) {
    CPropertySheet::SetModalHook([&](CPropertySheet* s) {
      pages = s->GetPageCount();
      if (steps) steps(s);
      s->SendMessage(WM_COMMAND, MAKEWPARAM(ok ? IDOK : IDCANCEL, BN_CLICKED), 0);
    });
    Frame()->SendMessage(WM_COMMAND, ID_OPTIONS_GLOBAL, 0);
    CPropertySheet::SetModalHook(nullptr);
  }
  // A property page gets its window when it is first shown, so it has to be made active before its
  // controls can be reached.
  CWnd* Page(CPropertySheet* s, int i) {
    s->SetActivePage(i);
    return s->GetActivePage();
  }
  // Gives null if the template opens nothing or another kind of document; callers assert on it.
  CTarvelinDoc* NewSong() {
    auto* d = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    AfxPumpMessages();
    return d;
  }
  int pages = 0;
};

}  // namespace

TEST_F(GlobalOptionsTest, OkUntouchedWritesOnlySingleDocModeAndSetsThePumpPeriod) {
  SeqSetPumpDataMsec(250);
  const auto before = Stored();
  Run(true, nullptr);
  auto after = Stored();
  EXPECT_EQ(pages, 3) << "no drag-and-drop page registered";
  ASSERT_TRUE(after.count("SingleDocMode"));
  // This value is written on every OK and may or may not have been there before, so it is dropped
  // from both sides before they are compared.
  after.erase("SingleDocMode");
  auto expected = before;
  expected.erase("SingleDocMode");
  EXPECT_EQ(after, expected);
  EXPECT_EQ(SeqGetPumpDataMsec(), 250);
  // A new play-out time is set in the engine.
  Run(true, [&](CPropertySheet* s) { Page(s, 1)->SetDlgItemText(IDC_MIDI_PLAYOUT, "300"); });
  EXPECT_EQ(SeqGetPumpDataMsec(), 300);
  // The command waits while playing.
  for (BOOL playing : {FALSE, TRUE}) {
    // The flag is set without real playback, as it is all the command's update is tested against.
    // It is put back to FALSE after the loop.
    app->m_bPlaying = playing;
    CCmdUI ui;
    ui.m_nID = ID_OPTIONS_GLOBAL;
    ui.DoUpdate(Frame(), TRUE);
    EXPECT_EQ(ui.m_bEnabled != FALSE, !playing);
  }
  app->m_bPlaying = FALSE;
}

TEST_F(GlobalOptionsTest, TheRecordFilterIsTheSongsOrTheProgramsAndIsRecordedWhenApplied) {
  // No song: the program-wide copy and RxEventMask change, nothing else.
  app->m_nInputKindMask = 1;
  bool notes = false;
  std::vector<std::string> lines;
  // Stays installed for the rest of the test, so lines gathers the calls of all three runs.
  SetMacroRecorder([&](const char* l) { lines.push_back(l); });
  Run(true, [&](CPropertySheet* s) {
    CWnd* midi = Page(s, 1);
    notes = midi->IsDlgButtonChecked(IDC_MIDI_NOTES) == BST_CHECKED;
    midi->CheckDlgButton(IDC_MIDI_WHEEL, BST_CHECKED);
  });
  EXPECT_TRUE(notes) << "bit 0 alone shows Notes";
  // The mask was 1. Notes is one box for bits 0 and 1, so OK turns 1 into 3, and the wheel box
  // adds 64.
  EXPECT_EQ(app->m_nInputKindMask, 3 | 64);
  EXPECT_EQ(CRegKey("", FALSE, REGHIVE_CURRENT_USER).GetDword("RxEventMask", 0), (DWORD)(3 | 64));
  EXPECT_TRUE(lines.empty()) << "no song to record it on";

  // With a song: its filter, its channels kept; the call recorded at OK with
  // the applied values, never on Cancel.
  CTarvelinDoc* doc = NewSong();
  ASSERT_NE(doc, nullptr);
  CSeq* song = doc->GetSeq();
  // Only bit 0 is set, and only some of the channels are let through, so a lost channel mask would
  // show.
  SeqInputFilter f{1, 0x00F0};
  song->SetInputFilter(f);
  Run(false, [&](CPropertySheet* s) { Page(s, 1)->CheckDlgButton(IDC_MIDI_CONTROLLERS, BST_CHECKED); });
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(song->m_InputFilter.dwKindMask, 1u);
  Run(true, [&](CPropertySheet* s) { Page(s, 1)->CheckDlgButton(IDC_MIDI_CONTROLLERS, BST_CHECKED); });
  // As above, Notes widens 1 to 3, and the controllers box adds 8, giving 11.
  EXPECT_EQ(song->m_InputFilter.dwKindMask, 3u | 8u);
  EXPECT_EQ(song->m_InputFilter.dwChannelMask, 0x00F0u);
  ASSERT_EQ(lines.size(), 1u);
  // A match at position 0 means that the line starts with this text; the arguments after the first
  // six are left open.
  EXPECT_EQ(lines[0].rfind("(SettingsRecordFilter 1 0 1 0 0 0 ", 0), 0u) << lines[0];
  // A changed song would ask to be saved when it is closed.
  doc->SetModifiedFlag(FALSE);
}

TEST_F(GlobalOptionsTest, FoldersChangeOnlyWhenTheyDifferBeyondCaseAndBrowseIntoTheirField) {
  const std::string dir = fmtest::MakeTempDir("Folders");
  std::filesystem::create_directory(dir + "/Songs");
  app->m_pathSongs.SetFolder((dir + "/Songs").c_str(), TRUE);
  const CString songs = app->m_pathSongs.GetFolder();
  std::string upper = songs.GetString();
  // The cast matters for paths with bytes above 127, since toupper must not be given a negative
  // char.
  for (char& c : upper) c = (char)toupper((unsigned char)c);
  std::vector<std::string> titles;
  // Plays two browsers in turn: the first is cancelled, the second picks dir. The titles show
  // which button opened which.
  AfxSetFolderBrowserHook([&](const std::string& title, std::string* path) {
    titles.push_back(title);
    EXPECT_TRUE(path->empty()) << "no initial folder";
    if (titles.size() == 1) return FALSE;   // cancelled: nothing changes
    *path = dir;
    return TRUE;
  });
  Run(true, [&](CPropertySheet* s) {
    CWnd* folders = Page(s, 2);
    folders->SetDlgItemText(IDC_FOLDER_FIELD0, upper.c_str());
    // Field and button numbers run in parallel, so index 1 is the templates folder here and index
    // 4 the waves folder.
    folders->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FOLDER_BROWSE0 + 1, BN_CLICKED), 0);
    CString t;
    folders->GetDlgItem(IDC_FOLDER_FIELD0 + 1)->GetWindowText(t);
    EXPECT_EQ(t, app->m_pathTemplates.GetFolder()) << "a cancelled browser leaves the field";
    folders->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FOLDER_BROWSE0 + 4, BN_CLICKED), 0);
    folders->GetDlgItem(IDC_FOLDER_FIELD0 + 4)->GetWindowText(t);
    EXPECT_EQ(std::string(t.GetString()), dir);
    CString first;
    folders->GetDlgItem(IDC_FOLDER_FIELD0)->GetWindowText(first);
    EXPECT_EQ(std::string(first.GetString()), upper) << "the other fields keep what was typed";
  });
  EXPECT_EQ(titles, (std::vector<std::string>{"Template files (.TPL)", "Wave Files (.WAV)"}));
  // Compares with the spelling from before the run, so taking over the upper-case text would fail
  // here.
  EXPECT_EQ(app->m_pathSongs.GetFolder(), songs) << "a folder differing in case changes nothing";
  EXPECT_EQ(std::string(app->m_pathWaves.GetFolder().GetString()), dir);
}

TEST_F(GlobalOptionsTest, GradientNeedsColoursAndCancelWritesNothing) {
  struct Case {
    int bits;
    bool enabled;
  };
  for (const Case& c : {Case{4, false}, Case{8, true}, Case{32, true}}) {
    AfxSetDisplayBitsPerPixel(c.bits);
    // Starts as the opposite of what is expected, so a hook that never ran cannot pass.
    bool enabled = !c.enabled;
    Run(false, [&](CPropertySheet* s) { enabled = Page(s, 0)->GetDlgItem(IDC_GEN_GRADIENT)->IsWindowEnabled() != FALSE; });
    EXPECT_EQ(enabled, c.enabled) << c.bits << " bits";
  }
  AfxSetDisplayBitsPerPixel(0);

  CTarvelinDoc* doc = NewSong();
  ASSERT_NE(doc, nullptr);
  HintView view;
  doc->AddView(&view);
  const auto before = Stored();
  const int octave = app->m_nBaseOctave;
  Run(false, [&](CPropertySheet* s) { Page(s, 0)->SetDlgItemText(IDC_GEN_BASE_OCTAVE, "2"); });
  EXPECT_EQ(Stored(), before);
  EXPECT_EQ(app->m_nBaseOctave, octave);
  // Looks for the one hint that a new base octave causes, since opening and updating the song may
  // send others.
  EXPECT_TRUE(std::find(view.hints.begin(), view.hints.end(), (LPARAM)HINT_TRACK_CONTENTS) == view.hints.end());
  // OK with the change: stored, written, the song's views redraw pitches.
  Run(true, [&](CPropertySheet* s) { Page(s, 0)->SetDlgItemText(IDC_GEN_BASE_OCTAVE, "2"); });
  EXPECT_EQ(app->m_nBaseOctave, 2);
  EXPECT_EQ(Stored()["BaseOctave"], 2u);
  EXPECT_TRUE(std::find(view.hints.begin(), view.hints.end(), (LPARAM)HINT_TRACK_CONTENTS) != view.hints.end());
  // The document would otherwise keep a pointer to a view on the stack that is about to vanish.
  doc->RemoveView(&view);
  doc->SetModifiedFlag(FALSE);
}

TEST_F(GlobalOptionsTest, ARegisteredDragAndDropPageIsTheFourth) {
  // Only the number of pages is tested, so any page class will do.
  RegisterOptionPage("CDragDropPropPage", [] { return new CGeneralPropPage; });
  Run(false, nullptr);
  // A null factory takes the registration back. It is done before the check so that neither the
  // runs below nor later tests see a fourth page.
  RegisterOptionPage("CDragDropPropPage", nullptr);
  EXPECT_EQ(pages, 4);
  // The page is remembered even when the sheet is cancelled, and the next sheet opens on it.
  Run(false, [&](CPropertySheet* s) { s->SetActivePage(2); });
  EXPECT_EQ(GetRememberedGlobalOptionsPage(), 2);
  int opened = -1;
  Run(false, [&](CPropertySheet* s) { opened = s->GetActiveIndex(); });
  EXPECT_EQ(opened, 2);
}

// The notification-area light follows its box; the monitor remembers it.
TEST_F(GlobalOptionsTest, TheMidiActivityBoxStartsAndStopsTheLight) {
  // A notification area that takes the icon (offscreen has none).
  AfxSetNotifyIconSink([](DWORD, const NOTIFYICONDATA&) { return TRUE; });
  // Each round flips the box, so two rounds cover both starting and stopping, whatever the state
  // was at first.
  for (int round = 0; round < 2; round++) {
    const BOOL was = CMidiActivityMonitor::IsRunning();
    Run(true, [&](CPropertySheet* s) {
      CWnd* gen = Page(s, 0);
      EXPECT_EQ(gen->IsDlgButtonChecked(IDC_GEN_MIDI_ACTIVITY), was ? (UINT)BST_CHECKED : (UINT)BST_UNCHECKED);
      gen->CheckDlgButton(IDC_GEN_MIDI_ACTIVITY, was ? BST_UNCHECKED : BST_CHECKED);
    });
    EXPECT_NE(CMidiActivityMonitor::IsRunning(), was);
    // The default 7 is neither 0 nor 1, so a value that was never written fails in both rounds.
    EXPECT_EQ(CRegKey("MIDI Activity Monitor", FALSE, REGHIVE_CURRENT_USER).GetDword("Enabled", 7), was ? 0u : 1u);
  }
  // Also ends a light that a failed round left on, while the sink is still there to take the
  // icon's messages.
  CMidiActivityMonitor::Stop();
  AfxSetNotifyIconSink(nullptr);
}
