// The player's window as a user meets it: start-up with and without a list
// on the command line, the document's New, Open and Save, drops and edits.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <chrono>
#include <thread>

#include "Afx.h"
#include "AfxImageCompare.h"
#include "CCarousetApp.h"
#include "CCarousetDoc.h"
#include "CCarousetOptions.h"
#include "CCarousetView.h"
#include "CInstrument.h"
#include "CMainFrame.h"
#include "CMediaFile.h"
#include "CRecentFileList.h"
#include "CRegKeyBase.h"
#include "SeqEngineOpen.h"
#include "SeqTransport.h"
#include "CPlaylistCtrl.h"
#include "resource.h"
#include "testsupport/TestEnv.h"
#include "PlayerWindowFixture.h"
#include "win32/Win32Profile.h"

namespace fs = std::filesystem;

namespace {

using fmplayertest::WriteFile;
using fmplayertest::SmallMidi;
using PlayerWindow = fmplayertest::PlayerWindowFixture;

TEST_F(PlayerWindow, StartsEmptyThenOpensTheListOfTheCommandLine) {
  std::string wave = Touch("a.wav");
  fs::path list = fs::path(m_dir) / "list.ply";
  // The list names the file relative to its own folder, while the expected line holds the full
  // path that Touch returned, so opening the list must resolve the name.
  WriteFile(list, "a.wav 3\r\n");
  // Made before Start so that a box put up during start-up finds its answer instead of waiting for
  // a user.
  CMessageBoxAnswer ok(IDOK);
  ASSERT_TRUE(Start({list.string()}));
  // The empty window was shown before the file was opened into it.
  auto& s = m_app->m_steps;
  // A step that was never recorded gives s.size(), which is greater than the place of any recorded
  // one. A missing earlier step therefore fails its comparison, and the check for s.size() - 1
  // below also rules out that OpenFile is missing.
  auto at = [&](const char* step) { return std::find(s.begin(), s.end(), step) - s.begin(); };
  EXPECT_LT(at("ReadOptions"), at("OpenEngine"));
  EXPECT_LT(at("OpenEngine"), at("Shown"));
  EXPECT_LT(at("Shown"), at("OpenFile"));
  EXPECT_EQ(at("OpenFile"), (long)s.size() - 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{wave + " 3", m_end}));
  EXPECT_EQ(std::string(Doc()->GetTitle()), "list.ply");
  EXPECT_FALSE(Doc()->IsModified());
  EXPECT_TRUE(SeqIsOpen());
  EXPECT_TRUE(Frame()->IsWindowVisible());
}

// Checks the two static mappings on their own, without starting the player. The bare 7 has to be
// handled as SEQOPEN_FAILED is: the same text, and no start.
TEST_F(PlayerWindow, EngineOpenResultsDecideTheStartAndEachShowsItsMessage) {
  struct Case {
    int result;
    const char* text;
    bool goesOn;
  } cases[] = {
      {SEQOPEN_OK, nullptr, true},
      {SEQOPEN_ALREADY_OPEN, "Sequencer engine is already open.", false},
      {SEQOPEN_NO_AUDIO_LIBRARY, "Audio extension DLL cannot be found.", true},
      {SEQOPEN_BAD_AUDIO_LIBRARY, "Bad audio extension DLL.", true},
      {SEQOPEN_AUDIO_NO_MEMORY, "Audio engine is out of memory.", true},
      {SEQOPEN_AUDIO_HARDWARE, "Audio hardware failed to initalize.", true},
      {SEQOPEN_FAILED, "Unknown error in sequencer DLL.", false},
      {7, "Unknown error in sequencer DLL.", false},
  };
  for (const Case& c : cases) {
    UINT id = CCarousetApp::OpenResultMessage(c.result);
    // Id 0 means there is nothing to show, which the table writes as a null text; only SEQOPEN_OK
    // has that.
    EXPECT_EQ(id == 0, c.text == nullptr) << c.result;
    if (c.text) {
      EXPECT_EQ(AfxLoadResString(id), c.text) << c.result;
    }
    // BOOL is an integer, so the result is compared with FALSE first; any nonzero value then
    // counts as going on.
    EXPECT_EQ(CCarousetApp::OpenResultContinues(c.result) != FALSE, c.goesOn) << c.result;
  }
}

TEST_F(PlayerWindow, ADriverOutsideTheLibraryFolderStartsWithoutAudio) {
  // Written before Start because the driver is looked up while the engine opens. The path lies in
  // the test's own folder and no file is made there.
  WritePrivateProfileString("WinTarv", "AudExtDLL", (m_dir + "/Elsewhere.so").c_str(), "TARVELIN.INI");
  CMessageBoxAnswer ok(IDOK);
  ASSERT_TRUE(Start());
  // A null value deletes the key, so the tests that follow do not read this path.
  WritePrivateProfileString("WinTarv", "AudExtDLL", nullptr, "TARVELIN.INI");
  bool shown = false;
  // The whole log is searched, so the message may stand anywhere among others.
  for (auto& r : AfxMessageBoxLog()) shown |= r.text == "Audio extension DLL cannot be found.";
  EXPECT_TRUE(shown);
  EXPECT_TRUE(SeqIsOpen());
}

TEST_F(PlayerWindow, FrameKeepsItsSmallestSizeAndTheTopmostOption) {
  CarousetOptions().m_bAlwaysOnTop = TRUE;
  // Start-up has a ReadOptions step of its own, so the option must be in the stored settings;
  // setting it only in memory would not test the way a user's choice comes back.
  CarousetOptions().SaveOptions();
  CMessageBoxAnswer ok(IDOK);
  ASSERT_TRUE(Start());
  EXPECT_TRUE(Frame()->GetExStyle() & WS_EX_TOPMOST);
  QWidget* w = Frame()->AfxGetWidget();
  ASSERT_NE(w, nullptr);
  // The extended style is what the window reports of itself, the Qt flag is what puts it above
  // others on the screen; the two must agree here and again after the toggle.
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(w->minimumSize(), QSize(CMainFrame::kMinWidth, CMainFrame::kMinHeight));
  // Asks for 50 by 40; the frame has to come out no smaller than kMinWidth by kMinHeight.
  Frame()->MoveWindow(10, 10, 50, 40);
  CRect r;
  Frame()->GetWindowRect(&r);
  EXPECT_GE(r.Width(), CMainFrame::kMinWidth);
  EXPECT_GE(r.Height(), CMainFrame::kMinHeight);

  // Toggling takes effect at once without moving the window, and is saved on close.
  CRect before;
  // Changing the window flags of a shown Qt widget hides it and may create its window anew, which
  // can lose the place, so the corner is noted before the toggle and compared after it.
  Frame()->GetWindowRect(&before);
  Frame()->SendMessage(WM_COMMAND, ID_ALWAYS_ON_TOP);
  EXPECT_FALSE(Frame()->GetExStyle() & WS_EX_TOPMOST);
  EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  CRect after;
  Frame()->GetWindowRect(&after);
  EXPECT_EQ(after.TopLeft(), before.TopLeft());
  Frame()->SendMessage(WM_CLOSE);
  // A new object filled by ReadOptions shows what closing really stored, apart from the options
  // still in memory.
  CCarousetOptions saved;
  saved.ReadOptions();
  EXPECT_FALSE(saved.m_bAlwaysOnTop);
  EXPECT_FALSE(SeqIsOpen());
}

TEST_F(PlayerWindow, EmptyFileOpensAsAnEmptyListWithItsTitleAndSavesEmpty) {
  CMessageBoxAnswer ok(IDOK);
  ASSERT_TRUE(Start());
  fs::path empty = fs::path(m_dir) / "empty.ply";
  WriteFile(empty, "");
  CDocument* doc = m_app->GetDocTemplate()->OpenDocumentFile(empty.string().c_str());
  ASSERT_EQ(doc, Doc());  // the one document is reused
  EXPECT_EQ(std::string(doc->GetTitle()), "empty.ply");
  EXPECT_EQ(Lines(), std::vector<std::string>{m_end});
  // The test does not clear the log after Start, so neither start-up nor the empty file may have
  // shown a message.
  EXPECT_TRUE(AfxMessageBoxLog().empty());
  ASSERT_TRUE(doc->OnSaveDocument(empty.string().c_str()));
  // The end line is shown in the window but is no entry, so saving must not write it: zero bytes
  // in, zero bytes out.
  EXPECT_EQ(fs::file_size(empty), 0u);
}

TEST_F(PlayerWindow, NewAndOpenReuseTheOneFrameAndView) {
  CMessageBoxAnswer ok(IDOK);
  ASSERT_TRUE(Start());
  // The pointers are kept to show that Open and New fill the same frame and view again and do not
  // build others.
  CMainFrame* frame = Frame();
  CCarousetView* view = View();
  std::string song = Touch("s.wrk");
  fs::path list = fs::path(m_dir) / "l.ply";
  WriteFile(list, song + "\r\n");
  ASSERT_NE(m_app->GetDocTemplate()->OpenDocumentFile(list.string().c_str()), nullptr);
  EXPECT_EQ(Frame(), frame);
  EXPECT_EQ(View(), view);
  EXPECT_EQ(Lines(), (std::vector<std::string>{song, m_end}));
  m_app->OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(View(), view);
  EXPECT_EQ(Lines(), std::vector<std::string>{m_end});
  // After an Open and a New there is still one document, so code that holds the document pointer
  // stays valid across both.
  EXPECT_EQ(m_app->GetDocTemplate()->GetDocuments().size(), 1u);

  // A list that cannot be parsed leaves an empty list and its message.
  WriteFile(list, std::string(300, 'q') + "\r\n");
  // Cleared so that the count of one below belongs to this failed open alone.
  AfxClearMessageBoxLog();
  EXPECT_EQ(m_app->GetDocTemplate()->OpenDocumentFile(list.string().c_str()), nullptr);
  // The null result does not mean that the window kept what it had: whatever the list held before,
  // only the end line is left.
  EXPECT_EQ(Lines(), std::vector<std::string>{m_end});
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_EQ(AfxMessageBoxLog()[0].text, "File not opened.  Format not recognized.");
}

TEST_F(PlayerWindow, DropsOnTheListAddOnlyPlayableFiles) {
  CMessageBoxAnswer ok(IDOK);
  ASSERT_TRUE(Start());
  // Touch writes a single "x" into each file, so a drop is judged by the extension and not by the
  // contents. The upper-case WAV shows that case does not matter.
  std::string ply = Touch("x.ply"), txt = Touch("x.txt"), wav = Touch("x.WAV");
  View()->SendMessage(WM_DROPFILES, (WPARAM)AfxMakeDrop({wav}));  // beside the list: nothing
  EXPECT_EQ(Ctrl()->GetEntryCount(), 0);
  EXPECT_FALSE(Doc()->IsModified());
  // One drop with all three files: the two that cannot be played are left out without stopping the
  // third, and the one entry added is enough to mark the document.
  View()->GetList().SendMessage(WM_DROPFILES, (WPARAM)AfxMakeDrop({ply, txt, wav}));
  EXPECT_EQ(Lines(), (std::vector<std::string>{wav, m_end}));
  EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(PlayerWindow, DeletingTheLastEntryLeavesNoButtonButInsertToPress) {
  CMessageBoxAnswer ok(IDOK);
  ASSERT_TRUE(Start());
  View()->GetList().SendMessage(WM_DROPFILES, (WPARAM)AfxMakeDrop({Touch("a.wrk")}));
  View()->GetList().SetCurSel(0);
  // Buttons() follows the order of CCarousetView::kButtons, so an index here changes its meaning
  // if that table is reordered.
  EXPECT_TRUE(Buttons()[5]);  // Delete
  View()->SendMessage(WM_COMMAND, ID_DELETE);
  EXPECT_EQ(Lines(), std::vector<std::string>{m_end});
  // Taken once, after the deletion has left the selection nothing but the end line. Insert must
  // stay enabled there, or an empty list could not be filled again by button.
  const std::vector<bool> b = Buttons();
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(b[i], CCarousetView::kButtons[i].id == ID_INSERT) << i;
  // Undo brings it back; the edit commands follow the list.
  View()->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
  EXPECT_EQ(Ctrl()->GetEntryCount(), 1);
  EXPECT_TRUE(Buttons()[5]);
}

TEST_F(PlayerWindow, EntriesFollowEachOtherByTheirModes) {
  CMessageBoxAnswer ok(IDOK);
  ASSERT_TRUE(Start());
  std::string a = m_dir + "/a.mid", b = m_dir + "/b.mid", c = m_dir + "/c.mid";
  for (auto& p : {a, b, c}) WriteFile(p, SmallMidi());
  fs::path list = fs::path(m_dir) / "three.ply";
  // The number after the name sets how an entry starts when its turn comes: none starts it at
  // once, 5 counts down first, and -1 opens it and waits for Play.
  WriteFile(list, a + "\r\n" + b + " 5\r\n" + c + " -1\r\n");
  ASSERT_NE(m_app->GetDocTemplate()->OpenDocumentFile(list.string().c_str()), nullptr);
  CPlaylistCtrl* ctrl = Ctrl();
  // A song that ends by itself: the engine stops and reports it.
  auto endSong = [ctrl] {
    // Does by hand what the end of a song does, in the same order: the transport is stopped before
    // the control hears of it. The control moves on with the next kTimerTick, so each call is
    // followed by one before anything is checked.
    SeqStopPlay(FALSE);
    ctrl->OnSequenceEnded();
  };
  View()->GetList().SetCurSel(0);
  View()->SendMessage(WM_COMMAND, ID_PLAY);
  ASSERT_TRUE(ctrl->IsPlaying());
  // Only Delete is disabled while an entry plays; Play is drawn down.
  EXPECT_TRUE(Buttons()[2]);  // Play
  EXPECT_TRUE(View()->GetButton(2).GetState() & BST_PUSHED);
  EXPECT_TRUE(Buttons()[3]);   // Stop
  EXPECT_FALSE(Buttons()[5]);  // Delete while playing

  // Timer 1 ticks while it plays: the first tick after an open only refreshes.
  Frame()->SendMessage(WM_TIMER, kTimerTick);
  EXPECT_TRUE(ctrl->IsPlaying());
  // The first ends: the second opens and counts down from 5, starting on
  // the sixth tick.
  endSong();
  Frame()->SendMessage(WM_TIMER, kTimerTick);
  // Opened but silent: the entry is selected and loaded before its delay begins, so only the start
  // is left for the end of the countdown.
  EXPECT_EQ(View()->GetList().GetCurSel(), 1);
  EXPECT_TRUE(ctrl->IsOpen());
  EXPECT_FALSE(ctrl->IsPlaying());
  ASSERT_TRUE(ctrl->IsDelayRunning());
  // The first delay tick shows "Delay  -5 ", the fifth "Delay  -1 ", and no tick shows 0: the
  // sixth starts the song. The two spaces and the one at the end are part of the text.
  for (int n = 5; n >= 1; --n) {
    Frame()->SendMessage(WM_TIMER, kTimerDelay);
    EXPECT_EQ(ctrl->GetTimeText(), "Delay  -" + std::to_string(n) + " ");
    EXPECT_FALSE(ctrl->IsPlaying()) << n;
  }
  Frame()->SendMessage(WM_TIMER, kTimerDelay);
  EXPECT_TRUE(ctrl->IsPlaying());
  // The refreshing tick again, sent between the start of a song and its end as for the first
  // entry.
  Frame()->SendMessage(WM_TIMER, kTimerTick);

  // The third opens and waits for Play.
  endSong();
  Frame()->SendMessage(WM_TIMER, kTimerTick);
  EXPECT_EQ(View()->GetList().GetCurSel(), 2);
  EXPECT_TRUE(ctrl->IsOpen());
  EXPECT_FALSE(ctrl->IsPlaying());
  // No delay runs for -1, so without the Play command below the entry would stay open and silent.
  EXPECT_FALSE(ctrl->IsDelayRunning());
  View()->SendMessage(WM_COMMAND, ID_PLAY);
  EXPECT_TRUE(ctrl->IsPlaying());
  Frame()->SendMessage(WM_TIMER, kTimerTick);

  // At its end everything stops on the end line.
  endSong();
  Frame()->SendMessage(WM_TIMER, kTimerTick);
  EXPECT_EQ(View()->GetList().GetCurSel(), 3);
  EXPECT_FALSE(ctrl->IsPlaying());
  EXPECT_FALSE(ctrl->IsOpen());

  // With the loop on, the first follows the last.
  CarousetOptions().m_bPlayLoop = TRUE;
  // Play is pressed for the third entry itself, so its -1 does not hold it back; the mode counts
  // only when an entry is reached by advancing.
  View()->GetList().SetCurSel(2);
  View()->SendMessage(WM_COMMAND, ID_PLAY);
  ASSERT_TRUE(ctrl->IsPlaying());
  Frame()->SendMessage(WM_TIMER, kTimerTick);
  endSong();
  Frame()->SendMessage(WM_TIMER, kTimerTick);
  EXPECT_EQ(View()->GetList().GetCurSel(), 0);
  EXPECT_TRUE(ctrl->IsPlaying());
  View()->SendMessage(WM_COMMAND, ID_STOP);
  EXPECT_FALSE(ctrl->IsPlaying());
}

TEST_F(PlayerWindow, RandomAdvanceDrawsEveryEntryButTheOneThatEnded) {
  CMessageBoxAnswer ok(IDOK);
  ASSERT_TRUE(Start());
  // The paths are only text here. MoveSelection changes the selected line and opens nothing, so no
  // files are needed.
  for (int i = 0; i < 4; ++i) Ctrl()->InsertEntryText(("/r/" + std::to_string(i) + ".mid").c_str());
  CarousetOptions().m_bRandomizePlay = TRUE;
  std::vector<int> seen(5, 0);
  // Each line is the start in 100 rounds. A line can be drawn in the 300 rounds that start
  // elsewhere, with a chance of one in three, which gives the 100 expected below. The deviation is
  // about 8, so the bound of 60 lies nearly five deviations lower and an even draw hardly ever
  // fails it.
  for (int round = 0; round < 400; ++round) {
    const int from = round % 4;
    View()->GetList().SetCurSel(from);
    Ctrl()->MoveSelection(TRUE, TRUE);
    const int to = View()->GetList().GetCurSel();
    ASSERT_NE(to, from);
    ASSERT_GE(to, 0);
    ASSERT_LT(to, 4);  // never the end line
    ++seen[to];
  }
  for (int i = 0; i < 4; ++i) EXPECT_GT(seen[i], 60) << i;  // 100 expected for each
  // Without the random option, or when it is not allowed, the next line.
  View()->GetList().SetCurSel(1);
  // m_bRandomizePlay is still TRUE; the FALSE in the second argument is what makes the step go
  // from 1 to 2.
  Ctrl()->MoveSelection(TRUE, FALSE);
  EXPECT_EQ(View()->GetList().GetCurSel(), 2);
}

// Answers the next file box with the files (as typed into its name field).
void ChooseFilesInNextBox(const std::vector<std::string>& files) {
  // Must be called before the command that opens the box, since that command does not return until
  // the box closes. The timer then fires inside the event loop of the box. The files are captured
  // by copy because the caller's vector may be gone by then.
  QTimer::singleShot(0, [files] {
    auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    // No box is up yet, or another kind of window is in front: try again on the next turn of the
    // event loop.
    if (!box) return ChooseFilesInNextBox(files);
    QStringList quoted;
    // The name field takes several files as quoted names with spaces between them, which also
    // keeps a path with spaces in one piece.
    for (auto& f : files) quoted << ("\"" + QString::fromStdString(f) + "\"");
    if (auto* edit = box->findChild<QLineEdit*>("fileNameEdit")) edit->setText(quoted.join(' '));
    // accept() is protected in QFileDialog, but it is a slot and so can be invoked by name.
    QMetaObject::invokeMethod(box, "accept");
  });
}

TEST_F(PlayerWindow, AddFilesTakesSeveralFilesAndOffersNoUndo) {
  CMessageBoxAnswer ok(IDOK);
  ASSERT_TRUE(Start());
  std::string a = Touch("add/a.wrk"), b = Touch("add/b.wav"), t = Touch("add/c.txt");
  View()->GetList().SendMessage(WM_DROPFILES, (WPARAM)AfxMakeDrop({Touch("first.mid")}));
  View()->GetList().SetCurSel(0);
  // The drop above has marked the document; the flag is cleared so that the check below speaks for
  // the insert alone.
  Doc()->SetModifiedFlag(FALSE);
  ChooseFilesInNextBox({a, b, t});
  View()->SendMessage(WM_COMMAND, ID_INSERT);
  // The new files go in before the selected line, in the order they were chosen, and the .txt is
  // left out as in a drop.
  EXPECT_EQ(Lines(), (std::vector<std::string>{a, b, m_dir + "/first.mid", m_end}));
  EXPECT_TRUE(Doc()->IsModified());
  // Nothing is left to undo, not even the earlier drop.
  EXPECT_FALSE(Ctrl()->CanUndo());
  EXPECT_FALSE(Ctrl()->CanRedo());
}

}  // namespace

namespace {

// Start-up reads the instrument files after the engine opened: the user's
// copies in the settings folder over the shipped ones, AUDIO.INS silently,
// and the map last so that its names are found.
class PlayerInstruments : public fmplayertest::PlayerWindowFixture {
protected:
  // The variable has to be set before a test calls Start, because the instrument files are read
  // during start-up. The folder is new and empty, so a test has just the shipped files it writes.
  void SetUp() override {
    PlayerWindowFixture::SetUp();
    m_data = fmtest::MakeTempDir("crzdata");
    setenv("FRETMORA_DATA_DIR", m_data.c_str(), 1);
  }
  // The window is closed first, then the files a test put into the settings folder are removed, or
  // a later test would find a MASTER.INS it did not write. Removing a file that is not there is no
  // error.
  void TearDown() override {
    PlayerWindowFixture::TearDown();
    for (const char* f : {"MASTER.INS", "AUDIO.INS", "INSTRMAP.INI"}) fs::remove(fs::path(fmtest::SettingsDir()) / f);
    unsetenv("FRETMORA_DATA_DIR");
  }
  // Gives null when no definition has the name, so a test can ask for a missing one as easily as
  // for a present one.
  static CInstrument* Named(const char* name) {
    CInstrument* inst = nullptr;
    return SeqFindInstrumentByName(SeqGetInstruments(), name, &inst) ? inst : nullptr;
  }
  std::string m_data;
};

}  // namespace

TEST_F(PlayerInstruments, DefinitionsAndTheMapAreReadAfterTheEngineOpens) {
  const fs::path settings = fmtest::SettingsDir();
  // The shipped MASTER.INS is passed over for the user's copy.
  WriteFile(fs::path(m_data) / "MASTER.INS", ".Instrument Definitions\n[Shipped Synth]\n");
  WriteFile(settings / "MASTER.INS", ".Patch Names\n[Bank]\n0=Piano\n.Instrument Definitions\n[Studio Synth]\nPatch[*]=Bank\n");
  // AUDIO.INS exists only among the shipped files, so finding Wave Bank shows that each file is
  // looked up by itself: a user's MASTER.INS does not hide the rest of the shipped folder.
  WriteFile(fs::path(m_data) / "AUDIO.INS", ".Instrument Definitions\n[Wave Bank]\n");
  // 258 is 1 * 256 + 2, and the same definition must come back below for the arguments 1 and 2.
  WriteFile(settings / "INSTRMAP.INI", "; map\r\n258=Studio Synth\r\n");
  CMessageBoxAnswer ok(IDOK);
  AfxClearMessageBoxLog();
  ASSERT_TRUE(Start());
  EXPECT_TRUE(AfxMessageBoxLog().empty());
  ASSERT_NE(Named("Studio Synth"), nullptr);
  EXPECT_NE(Named("Wave Bank"), nullptr);
  EXPECT_EQ(Named("Shipped Synth"), nullptr);
  EXPECT_EQ(SeqGetInstrument(1, 2), Named("Studio Synth"));
  auto& s = m_app->m_steps;
  auto at = [&](const char* step) { return std::find(s.begin(), s.end(), step) - s.begin(); };
  EXPECT_LT(at("OpenEngine"), at("ReadInstrumentFiles"));
  EXPECT_LT(at("ReadInstrumentFiles"), at("Shown"));
}

TEST_F(PlayerInstruments, WithoutMasterInsTheStartShowsItsMessageAndGoesOn) {
  CMessageBoxAnswer ok(IDOK);
  AfxClearMessageBoxLog();
  ASSERT_TRUE(Start());
  // One message: a missing AUDIO.INS says nothing.
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_EQ(AfxMessageBoxLog()[0].text, "Cannot open MASTER.INS. No instrument definitions will be available.");
  EXPECT_TRUE(Frame()->IsWindowVisible());
}

TEST_F(PlayerWindow, OpenedListsAreKeptAcrossRunsAndReopenFromTheRecentFiles) {
  // SetUp clears only the Options and Window keys, so the recent files of earlier runs are removed
  // here to make the counts exact.
  CRegKeyBase("Software\\Tarvelin Music Software\\Tarvelin Carouset\\8.0", "", FALSE, REGHIVE_CURRENT_USER)
      .DeleteSubKeyTree("Recent File List");
  const std::string a = (fs::path(m_dir) / "a.ply").string(), b = (fs::path(m_dir) / "b.ply").string();
  WriteFile(a, Touch("one.mid") + "\r\n");
  WriteFile(b, Touch("two.mid") + "\r\n");
  CMessageBoxAnswer ok(IDOK);
  ASSERT_TRUE(Start());
  ASSERT_NE(m_app->GetDocTemplate()->OpenDocumentFile(a.c_str()), nullptr);
  ASSERT_NE(m_app->GetDocTemplate()->OpenDocumentFile(b.c_str()), nullptr);
  ASSERT_NE(AfxGetRecentFileList(), nullptr);
  ASSERT_EQ(AfxGetRecentFileList()->GetCount(), 2);
  EXPECT_EQ((*AfxGetRecentFileList())[0], b);
  // The next run starts with them and opens the older one by its command.
  {
    CMessageBoxAnswer no(IDNO);
    // The window is closed and the application ended in the order TearDown uses, so the list must
    // survive a normal exit. The inner block ends the IDNO answer before the next start.
    Frame()->SendMessage(WM_CLOSE);
  }
  m_app->ExitInstance();
  m_app.reset();
  ASSERT_TRUE(Start());
  ASSERT_EQ(AfxGetRecentFileList()->GetCount(), 2);
  EXPECT_EQ((*AfxGetRecentFileList())[1], a);
  // The File menu lists them, newest first, ready to open.
  CMenu* file = Frame()->GetMenu() ? Frame()->GetMenu()->GetSubMenu(0) : nullptr;
  ASSERT_NE(file, nullptr);
  // The system sends this message just before a popup is shown, and the menu fills in the recent
  // files on it, so the items are read only afterwards.
  Frame()->SendMessage(WM_INITMENUPOPUP, (WPARAM)file->m_hMenu, 0);
  std::vector<std::string> recent;
  // Separators and submenus give ids outside the range of recent files and are passed over.
  for (int i = 0; i < file->GetMenuItemCount(); i++)
    if (file->GetMenuItemID(i) >= ID_FILE_MRU_FILE1 && file->GetMenuItemID(i) < ID_FILE_MRU_FILE1 + 16) {
      CString text;
      file->GetMenuString((UINT)i, text, MF_BYPOSITION);
      EXPECT_FALSE(file->GetMenuState((UINT)i, MF_BYPOSITION) & MF_GRAYED) << text.GetString();
      recent.push_back(text.GetString());
    }
  ASSERT_EQ(recent.size(), 2u);
  EXPECT_EQ(recent[0].substr(0, 3), "&1 ");
  // Only the last five characters are compared, so the test does not depend on how the folder is
  // written.
  EXPECT_EQ(recent[0].substr(recent[0].size() - 5), "b.ply");
  EXPECT_EQ(recent[1].substr(recent[1].size() - 5), "a.ply");
  Frame()->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1 + 1);
  EXPECT_EQ(std::string(Doc()->GetTitle()), "a.ply");
  EXPECT_EQ(Lines(), (std::vector<std::string>{m_dir + "/one.mid", m_end}));
  // Opening the older list moves it to the front instead of adding it a second time.
  EXPECT_EQ((*AfxGetRecentFileList())[0], a);
}

TEST_F(PlayerWindow, TheTimeFormatCommandsChangeTheOpenPlayerWithTheOption) {
  CMessageBoxAnswer ok(IDOK);
  ASSERT_TRUE(Start());
  const std::string mid = m_dir + "/one.mid";
  WriteFile(mid, SmallMidi());
  fs::path list = fs::path(m_dir) / "one.ply";
  WriteFile(list, mid + "\r\n");
  ASSERT_NE(m_app->GetDocTemplate()->OpenDocumentFile(list.string().c_str()), nullptr);
  View()->GetList().SetCurSel(0);
  View()->SendMessage(WM_COMMAND, ID_PLAY);
  ASSERT_TRUE(Ctrl()->IsOpen());
  // Stopped so that the position stands still; the texts below can then differ only by their
  // format.
  View()->SendMessage(WM_COMMAND, ID_STOP);
  // The same player is used throughout: the commands must reach the one already open and not only
  // the next one to be opened.
  CMediaFile* player = Ctrl()->GetPlayer();
  ASSERT_TRUE(player->m_bTimeFormat);
  int pos = 0;
  const std::string hmsf = player->CurrentTimeText(&pos);
  Frame()->SendMessage(WM_COMMAND, ID_TIME_MBT);
  EXPECT_FALSE(CarousetOptions().m_bHmsfTarvDisplay);
  EXPECT_FALSE(player->m_bTimeFormat);
  EXPECT_NE(player->CurrentTimeText(&pos), hmsf);
  Frame()->SendMessage(WM_COMMAND, ID_TIME_HMSF);
  EXPECT_TRUE(CarousetOptions().m_bHmsfTarvDisplay);
  EXPECT_TRUE(player->m_bTimeFormat);
  EXPECT_EQ(player->CurrentTimeText(&pos), hmsf);
}

TEST_F(PlayerWindow, TheWindowWithThreeEntriesLooksAsItsReference) {
  CMessageBoxAnswer ok(IDOK);
  ASSERT_TRUE(Start());
  for (const char* line : {"/songs/night.wrk 4", "/songs/intro.mid", "/waves/rain.wav -1"})
    Ctrl()->InsertEntryText(line);
  View()->GetList().SetCurSel(1);
  // Brings the buttons in line with the selection just made before the picture is taken.
  View()->UpdateButtons();
  Frame()->Invalidate(TRUE);
  // Invalidate only marks the window; UpdateWindow paints it now, so the picture shows the new
  // state.
  Frame()->UpdateWindow();
  const QImage img = Frame()->AfxGrabWindow();
  ASSERT_FALSE(img.isNull());
  // An empty text means the pictures agree; otherwise the text is printed with the failure.
  EXPECT_EQ(AfxCompareWithReference(img, std::string(FM_TEST_DATA_DIR) + "/window_three_entries.png", 24, 400), "");
}
