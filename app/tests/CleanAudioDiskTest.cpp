// Clean Audio Disk over a tree of its own: which wave files are listed (a
// name a song file uses in any letter case is not, nor one an open song
// holds, nor anything but a regular *.wav or *.tmp directly in the wave
// folder), an unreadable song file listing nothing, deleting one or all
// (links never), and the preview on the virtual card.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "AudioViewTestSupport.h"
#include "CCleanAudioDiskDlg.h"
#include "CClipboardSeq.h"
#include "CFileRef.h"
#include "CSeqSongAudioIO.h"
#include "CleanAudioDiskRes.h"
#include "CleanAudioSearch.h"
#include "SongFile.h"
#include "CUndoAction.h"
#include "CUndoHistory.h"
#include "mme/MmMciCommand.h"
#include "mme/MmWaveDevices.h"
#include "win32/Win32Profile.h"

namespace fs = std::filesystem;

namespace {

// Builds a song folder and a wave folder in fresh temporary directories, points the modal Clean
// Audio Disk dialog at them, and checks what it lists, deletes and plays. SetUp opens the engine
// and installs the song audio hooks before a test saves a song. Run starts the dialog through the
// modal hook, so that a test's body works on the live dialog, which ends when the body returns.
// The bodies send button clicks and read the result from the list box, the disk, the message box
// log and the count of open MCI commands. The answer to a message box has to be in scope before
// the click that raises it.
class CleanAudioDiskTest : public audviewtest::AudioViewTest {
 protected:
  void SetUp() override {
    AudioViewTest::SetUp();
    OpenEngine();
    // A failed ASSERT returns only from the function it stands in, so a failure inside OpenEngine
    // has to be looked for here, or the set-up would go on without an engine.
    if (HasFatalFailure()) return;
    // What the sequencer's open installs: songs read and write their audio.
    CSeqSongAudioIO::Install();
    m_songs = fmtest::MakeTempDir("cadsongs");
    m_waves = fmtest::MakeTempDir("cadwaves");
    // Tests index the log from 0 and count its entries, so boxes raised before the test must not
    // be in it.
    AfxClearMessageBoxLog();
  }
  void TearDown() override {
    // The cancel test leaves its hook set, and that hook captures locals by reference; it has to
    // go before anything else could open a dialog.
    CDialog::SetModalHook(nullptr);
    CSeqSongAudioIO::Uninstall();
    AudioViewTest::TearDown();
  }
  // A short wave in the wave folder (the engine's document folder is its
  // own: files there go with their last clip).
  std::string Wave(const std::string& name, const char* length = "0.2") {
    const std::string path = m_waves + "/" + name;
    // The quotes carry names with a space, such as "Orphan Two.wav", through the shell. The type
    // is given with -t because an extension like .TMP does not tell sox to write a wave. At 44100
    // Hz, 16 bit and mono, 0.2 s make 8820 samples or 17640 bytes of sound.
    const std::string cmd = "sox -n -r 44100 -c 1 -b 16 -t wav '" + path + "' synth " + length + " sine 440";
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return path;
  }
  // The open song with a clip of each wave more, saved at the path.
  void SaveSongUsing(const std::string& songPath, const std::vector<std::string>& waves) {
    // The clips stay in the open song, so a later save names the earlier waves too: in the first
    // test second.tpl refers to both Mixed.wav and kept.wav, first.WRK to Mixed.wav alone.
    for (const std::string& w : waves) AddWave(9, w, 0);
    ASSERT_EQ(SeqSaveSongFile(m_seq, songPath.c_str()), SEQFILE_SUCCESS);
  }
  static bool Held(const std::string& path) {
    // Walks the program-wide chain of file references and compares names without their folders, so
    // the wave counts as held wherever the referenced file lies.
    for (CFileRef* f = CFileRef::GetFirst(); f; f = f->GetNext())
      if (fs::path(f->GetFileName()).filename() == fs::path(path).filename()) return true;
    return false;
  }
  static std::vector<std::string> Items(CCleanAudioDiskDlg* d) {
    std::vector<std::string> out;
    CListBox* list = static_cast<CListBox*>(d->GetDlgItem(IDC_CAD_LIST));
    for (int i = 0; i < list->GetCount(); i++) {
      CString s;
      list->GetText(i, s);
      // Reduced to the file name, so that expectations need not spell the temporary folder; the
      // list's own order is kept and so is checked too.
      out.push_back(fs::path(s.GetString()).filename().string());
    }
    return out;
  }
  static int Selected(CCleanAudioDiskDlg* d) {
    return static_cast<CListBox*>(d->GetDlgItem(IDC_CAD_LIST))->GetCurSel();
  }
  static bool Enabled(CCleanAudioDiskDlg* d, int id) { return d->GetDlgItem(id)->IsWindowEnabled(); }
  static void Press(CCleanAudioDiskDlg* d, int id) {
    // The same message a click makes, sent whether or not the button is enabled. Pumping
    // afterwards lets posted messages arrive before the test looks at the result.
    d->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)d->GetDlgItem(id)->m_hWnd);
    AfxPumpMessages();
  }
  // The dialog over the test's tree, driven by the body.
  void Run(const std::function<void(CCleanAudioDiskDlg*)>& body) {
    // Without this flag a dialog that never opened would let the test pass with nothing checked.
    // An ASSERT that fails in the body leaves only the body, so the dialog is still ended.
    bool ran = false;
    CDialog::SetModalHook([&](CDialog* d) {
      auto* c = dynamic_cast<CCleanAudioDiskDlg*>(d);
      ASSERT_NE(c, nullptr);
      // Replaces the roots and the wave folder the dialog chose for itself before the body can
      // press Find; otherwise the search and the deletions would run outside the temporary trees.
      c->m_roots = {m_songs};
      c->m_strWaveDir = m_waves;
      body(c);
      ran = true;
      c->EndDialog(IDOK);
    });
    CCleanAudioDiskDlg::Run(nullptr);
    CDialog::SetModalHook(nullptr);
    EXPECT_TRUE(ran);
  }
  std::string m_songs, m_waves;
};

}  // namespace

TEST_F(CleanAudioDiskTest, OnlyRegularWaveFilesDirectlyInTheWaveFolderThatNothingUsesAreListed) {
  const std::string mixed = Wave("Mixed.wav"), viaBundleDir = Wave("kept.wav");
  // The upper-case extension here and the tpl file two folders down check that both kinds of song
  // file are found, in any letter case and at any depth.
  SaveSongUsing(m_songs + "/first.WRK", {mixed});
  fs::create_directories(m_songs + "/deeper/still");
  SaveSongUsing(m_songs + "/deeper/still/second.tpl", {viaBundleDir});
  // The song names the wave as it was; the disk now spells it otherwise.
  fs::rename(mixed, m_waves + "/MIXED.WAV");
  Wave("orphan.TMP");
  Wave("Orphan Two.wav");
  Wave("notes.txt");
  fs::create_directories(m_waves + "/sub");
  Wave("sub/deep.wav");
  const std::string outside = fmtest::MakeTempDir("cadoutside") + "/elsewhere.wav";
  // The wave is made in the wave folder, copied out and removed there, so link.wav leads to a real
  // wave file and only its being a link keeps it off the list.
  fs::copy_file(Wave("tobelinked.wav"), outside);
  fs::remove(m_waves + "/tobelinked.wav");
  fs::create_symlink(outside, m_waves + "/link.wav");
  // A song reached only through a link to a folder is not read.
  const std::string hidden = fmtest::MakeTempDir("cadhidden");
  const std::string viaLink = Wave("vialink.wav");
  SaveSongUsing(hidden + "/linked.wrk", {viaLink});
  fs::create_directory_symlink(hidden, m_songs + "/linkdir");
  // An open song's own clip, never saved.
  AddWave(5, Wave("unsaved.wav"), 0);
  // The dialog's shorter list below means something only if the open song really holds this file.
  ASSERT_TRUE(Held("unsaved.wav"));

  // The song files alone.
  const CleanAudioSearchResult files = FindUnusedWaveFiles({m_songs}, m_waves, {}, "", nullptr);
  ASSERT_EQ(files.nFailure, CleanAudioSearchResult::OK);
  EXPECT_EQ(files.nSongFiles, 2) << "the one behind the folder link is not read";
  std::vector<std::string> names;
  for (const std::string& p : files.unused) names.push_back(fs::path(p).filename().string());
  // No song file that was read names unsaved.wav or vialink.wav, so both count as unused here.
  // MIXED.WAV is absent although first.WRK spells it Mixed.wav.
  EXPECT_EQ(names, (std::vector<std::string>{"Orphan Two.wav", "orphan.TMP", "unsaved.wav", "vialink.wav"}));
  // The dialog adds what the open song holds.
  CMessageBoxAnswer ok(IDOK);
  Run([&](CCleanAudioDiskDlg* d) {
    EXPECT_FALSE(Enabled(d, IDC_CAD_PLAY));
    EXPECT_FALSE(Enabled(d, IDC_CAD_DELETE));
    EXPECT_FALSE(Enabled(d, IDC_CAD_DELETE_ALL));
    Press(d, IDC_CAD_FIND);
    // vialink.wav drops out along with unsaved.wav, because its clip is still in the open song
    // after that song was saved.
    EXPECT_EQ(Items(d), (std::vector<std::string>{"Orphan Two.wav", "orphan.TMP"}));
    EXPECT_EQ(Selected(d), 0);
    EXPECT_TRUE(Enabled(d, IDC_CAD_DELETE_ALL));
    CString status;
    d->GetDlgItemText(IDC_CAD_STATUS, status);
    EXPECT_STREQ(status, "2 files found.");
  });
  ASSERT_FALSE(AfxMessageBoxLog().empty());
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // the text begins with these words.
  EXPECT_EQ(AfxMessageBoxLog()[0].text.rfind("Warning: This command will clear the clipboard", 0), 0u);
}

TEST_F(CleanAudioDiskTest, AnUnreadableSongFileListsNothingAndSaysWhich) {
  // No song uses this file, so a search that merely skipped the broken song would list it. A song
  // that cannot be read might name any wave, hence the empty list.
  Wave("orphan.wav");
  fmtest::WriteFile(m_songs + "/broken.wrk", "this is not a song file at all, just text");
  CMessageBoxAnswer ok(IDOK);
  Run([&](CCleanAudioDiskDlg* d) {
    Press(d, IDC_CAD_FIND);
    EXPECT_TRUE(Items(d).empty());
    EXPECT_FALSE(Enabled(d, IDC_CAD_DELETE));
  });
  // The first box is the warning that Find raises, the second the error.
  ASSERT_EQ(AfxMessageBoxLog().size(), 2u);
  EXPECT_NE(AfxMessageBoxLog()[1].text.find("This file cannot be read."), std::string::npos);
  EXPECT_NE(AfxMessageBoxLog()[1].text.find(m_songs + "/broken.wrk"), std::string::npos) << "it names the file";
  EXPECT_EQ(AfxMessageBoxLog()[1].helpId, (UINT)IDH_CLEAN_AUDIO_DISK);
  EXPECT_TRUE(fs::exists(m_waves + "/orphan.wav"));
}

TEST_F(CleanAudioDiskTest, CancelOnTheWarningClosesTheDialogAndAScanStartOfTwentySixScansNothing) {
  Wave("orphan.wav");
  {
    CMessageBoxAnswer cancel(IDCANCEL);
    bool ended = false;
    // Unlike the hook in Run, this one does not end the dialog, so the result of TRUE has to come
    // from the dialog's own handling of Cancel.
    CDialog::SetModalHook([&](CDialog* d) {
      auto* c = dynamic_cast<CCleanAudioDiskDlg*>(d);
      c->m_strWaveDir = m_waves;
      Press(c, IDC_CAD_FIND);
      // Evaluated left to right, so a dialog whose window is already gone is not asked for its
      // list.
      ended = !c->m_hWnd || !c->IsWindowVisible() || Items(c).empty();
    });
    EXPECT_TRUE(CCleanAudioDiskDlg::Run(nullptr)) << "the warning's Cancel closes with OK";
    EXPECT_TRUE(ended);
  }
  // The roots are worked out in the constructor, so the setting has to be written before each
  // dialog object is made; no window is needed to read them.
  WritePrivateProfileString("CleanAudioDisk", "DriveScanStart", "26", "TARVELIN.INI");
  CCleanAudioDiskDlg none(nullptr);
  EXPECT_TRUE(none.m_roots.empty());
  WritePrivateProfileString("CleanAudioDisk", "DriveScanStart", "3", "TARVELIN.INI");
  CCleanAudioDiskDlg some(nullptr);
  ASSERT_FALSE(some.m_roots.empty());
  EXPECT_EQ(some.m_roots[0], std::getenv("HOME")) << "the home folder first";
}

TEST_F(CleanAudioDiskTest, DeleteRemovesTheFileAndKeepsTheSelectionDeleteAllAsksAndLinksNeverGo) {
  for (const char* n : {"a.wav", "b.wav", "c.wav", "d.wav"}) Wave(n);
  CMessageBoxAnswer ok(IDOK);
  Run([&](CCleanAudioDiskDlg* d) {
    Press(d, IDC_CAD_FIND);
    ASSERT_EQ(Items(d), (std::vector<std::string>{"a.wav", "b.wav", "c.wav", "d.wav"}));
    // The cases share one list. Deleting index 1 of a, b, c, d leaves index 1 selected, now c.wav.
    // Deleting index 2 of a, c, d removes the last item, so the selection falls back to index 1.
    struct Case {
      int select;
      std::vector<std::string> after;
      int selected;
    } cases[] = {{1, {"a.wav", "c.wav", "d.wav"}, 1}, {2, {"a.wav", "c.wav"}, 1}};
    for (const Case& k : cases) {
      static_cast<CListBox*>(d->GetDlgItem(IDC_CAD_LIST))->SetCurSel(k.select);
      Press(d, IDC_CAD_DELETE);
      EXPECT_EQ(Items(d), k.after);
      EXPECT_EQ(Selected(d), k.selected) << "the same index, or the last";
    }
    EXPECT_FALSE(fs::exists(m_waves + "/b.wav"));
    EXPECT_FALSE(fs::exists(m_waves + "/d.wav"));
    // A name that turned into a link since the search stays, with a beep.
    const std::string target = fmtest::MakeTempDir("cadtarget") + "/precious.wav";
    fmtest::WriteFile(target, "precious");
    // Swapped after the search, so the list still names c.wav as the regular file it was.
    fs::remove(m_waves + "/c.wav");
    fs::create_symlink(target, m_waves + "/c.wav");
    {
      // This answer counts only within the block; after it the outer OK answers again.
      CMessageBoxAnswer cancel(IDCANCEL);
      Press(d, IDC_CAD_DELETE_ALL);
      EXPECT_EQ(Items(d).size(), 2u) << "Cancel deletes nothing";
    }
    Press(d, IDC_CAD_DELETE_ALL);
    EXPECT_EQ(Items(d), (std::vector<std::string>{"c.wav"})) << "the link stops Delete All";
    EXPECT_FALSE(fs::exists(m_waves + "/a.wav"));
    EXPECT_TRUE(fs::is_symlink(m_waves + "/c.wav"));
    // The content is compared too, since a deletion that followed the link would harm the file
    // behind it.
    EXPECT_EQ(fmtest::ReadFile(target), "precious");
  });
  // The last box is still the question, so the link that stopped the deletion raised no box of its
  // own.
  EXPECT_NE(AfxMessageBoxLog().back().text.find("Delete all listed files."), std::string::npos);
}

TEST_F(CleanAudioDiskTest, PlaySoundsTheFileOnTheVirtualCardAndClosingWhilePlayingStopsIt) {
  FmWaveVirtualCard card;
  card.outFile = "cad-played.raw";
  ASSERT_TRUE(FmWaveSetVirtualCards({card}));
  // Thirty seconds far outlast the half second of listening below, so the sound cannot end by
  // itself before Stop is pressed.
  Wave("long.wav", "30");
  CMessageBoxAnswer ok(IDOK);
  Run([&](CCleanAudioDiskDlg* d) {
    Press(d, IDC_CAD_FIND);
    ASSERT_EQ(Items(d), (std::vector<std::string>{"long.wav"}));
    Press(d, IDC_CAD_PLAY);
    EXPECT_TRUE(d->IsPlaying());
    CString button;
    d->GetDlgItemText(IDC_CAD_PLAY, button);
    EXPECT_STREQ(button, "&Stop");
    EXPECT_FALSE(Enabled(d, IDC_CAD_FIND));
    EXPECT_FALSE(Enabled(d, IDC_CAD_DELETE));
    EXPECT_EQ(FmMciCommandOpenCount(), 1);
    // A moment of sound, then Stop: the device's notice closes it, the card
    // keeps what it played and the buttons come back.
    const auto heard = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    // The device reports through messages to this thread, so the wait has to pump them; one long
    // sleep would leave them unhandled.
    while (std::chrono::steady_clock::now() < heard) {
      AfxPumpMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(d->IsPlaying()) << "a file of 30 s plays on";
    Press(d, IDC_CAD_PLAY);
    EXPECT_FALSE(d->IsPlaying());
    // The dialog stops counting as playing at once, but the device closes only when its notice has
    // been handled, so the count is awaited, for ten seconds at most.
    const auto stopBy = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < stopBy && FmMciCommandOpenCount() != 0) {
      AfxPumpMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(FmMciCommandOpenCount(), 0) << "closed after the stop";
    const std::string played = fmtest::SettingsDir() + "/cad-played.raw";
    // In the wave's own format 4410 bytes are 0.05 s, a low bound for half a second of playing.
    EXPECT_TRUE(fs::exists(played) && fs::file_size(played) >= 4410) << "sound reached the card";
    d->GetDlgItemText(IDC_CAD_PLAY, button);
    EXPECT_STREQ(button, "&Play");
    EXPECT_TRUE(Enabled(d, IDC_CAD_FIND));
    EXPECT_TRUE(Enabled(d, IDC_CAD_DELETE));
    // Run ends the dialog right after this body, so it closes with the device open, and the count
    // after Run must already be 0 with no further pumping.
    Press(d, IDC_CAD_PLAY);
    ASSERT_TRUE(d->IsPlaying()) << "it plays again, and still plays as the dialog closes";
  });
  EXPECT_EQ(FmMciCommandOpenCount(), 0) << "closing while playing stops and closes the device";
  // The cards are a setting of the whole program, so later tests need the default ones back.
  FmWaveSetVirtualCards(FmWaveDefaultVirtualCards());
}

TEST_F(CleanAudioDiskTest, FindClearsTheUndoHistoriesAndTheClipboardSongFirst) {
  // Does nothing when undone; it only has to move the history's position away from 0.
  struct Step : CUndoAction {
    LPCSTR GetName() override { return "Step"; }
    BOOL CanUndo() override { return TRUE; }
    BOOL CanRedo() override { return FALSE; }
    BOOL Undo() override { return TRUE; }
    BOOL Redo() override { return TRUE; }
  };
  ASSERT_TRUE(m_doc->GetUndoHistory().Add(new Step));
  ASSERT_TRUE(g_ClipboardSeq.Create(m_seq));
  // The order matters: Cancel has to leave both the history and the clipboard song in place, so
  // that OK still finds something to clear.
  struct Case {
    int answer;
    bool cleared;
  } cases[] = {{IDCANCEL, false}, {IDOK, true}};
  for (const Case& k : cases) {
    CMessageBoxAnswer answer(k.answer);
    Run([&](CCleanAudioDiskDlg* d) { Press(d, IDC_CAD_FIND); });
    EXPECT_EQ(m_doc->GetUndoHistory().GetPos() == 0, k.cleared) << k.answer;
    EXPECT_EQ(!g_ClipboardSeq.HasSeq(), k.cleared) << k.answer;
  }
}
