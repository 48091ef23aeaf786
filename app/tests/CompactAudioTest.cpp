// Tools > Compact Audio Data and Change Audio Format on songs whose clips
// sox made, with the audio engine on the driver's virtual card: every clip
// sounds as before sample for sample, the audio no clip uses leaves the
// wave folder, a run that is cancelled or fails anywhere leaves clips,
// files, undo history and Clipboard as they were, and the depth changes
// between 16 and 24 bits as sox reads the files.
#include <sys/resource.h>

#include <atomic>
#include <cerrno>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "AfxCtrl.h"
#include "AfxMsgBox.h"
#include "AudioCmdRes.h"
#include "CAppShell.h"
#include "CAudDataCompactor.h"
#include "CAudTrack.h"
#include "CChangeAudioFormatDlg.h"
#include "CClipboardSeq.h"
#include "CDialog.h"
#include "CDocCommandHooks.h"
#include "CDurableSync.h"
#include "CFileRef.h"
#include "CSeqSongAudioIO.h"
#include "CSingleAudAdvise.h"
#include "CTrack.h"
#include "CUndoHistory.h"
#include "CompactAudio.h"
#include "CompactAudioRes.h"
#include "DocAudioTestSupport.h"
#include "SongCmdRes.h"
#include "SongFile.h"

namespace fs = std::filesystem;

namespace {

using docaudtest::DocAudioTest;

constexpr LONG kRate = 44100;

class CompactAudioTest : public DocAudioTest {
 protected:
  void SetUp() override {
    DocAudioTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    m_savedReset = CDocCommandHooks::Get().resetWavePictures;
    CDocCommandHooks::Get().resetWavePictures = [this] { ++m_nPictureResets; };
    AfxClearMessageBoxLog();
    g_ClipboardSeq.Clear();
    ASSERT_TRUE(g_ClipboardSeq.Create(seq));
  }
  void TearDown() override {
    SetCompactProgress(nullptr);
    SetAudProgressDisplay(nullptr);
    AudSetProgressAdvise(nullptr);
    CDialog::SetModalHook(nullptr);
    CAudDataCompactor::Abort();
    g_ClipboardSeq.Clear();
    CDurableSync::SetSyncFunction(nullptr);
    CDocCommandHooks::Get().resetWavePictures = m_savedReset;
    DocAudioTest::TearDown();
  }
  std::function<void()> m_savedReset;
  int m_nPictureResets = 0;

  // Every wave event of the song, track by track.
  std::vector<CAudEvent*> Waves() const {
    std::vector<CAudEvent*> out;
    for (int t = 0; t < seq->m_Tracks.GetCount(); t++) {
      const CTrack* track = seq->m_Tracks.GetValueAt(t);
      for (int c = 0; c < track->GetClipCount(); c++)
        for (int e = 0; e < track->GetClip(c)->GetEventCount(); e++)
          if (CAudEvent* a = track->GetClip(c)->GetEventRef(e)->GetAudEvent()) out.push_back(a);
    }
    return out;
  }
  static std::vector<LONG> Wide(const CAudEvent* a) {
    std::vector<LONG> v((size_t)a->GetDuration());
    if (!v.empty()) {
      EXPECT_TRUE(a->GetWaveDataLong(0, a->GetDuration(), v.data()));
    }
    return v;
  }
  // What every clip sounds: its samples as 32-bit values.
  std::vector<std::vector<LONG>> Sound() const {
    std::vector<std::vector<LONG>> out;
    for (CAudEvent* a : Waves()) out.push_back(Wide(a));
    return out;
  }
  // The files the clips read, and what each clip's regions say.
  std::vector<std::string> Regions() const {
    std::vector<std::string> out;
    for (CAudEvent* a : Waves())
      for (int i = 0; i < a->GetImp()->GetSize(); i++) {
        const CRegion& r = a->GetImp()->GetAt(i);
        out.push_back(std::string(r.GetFileRef() ? r.GetFileRef()->GetFileName() : "") + "@" +
                      std::to_string(r.GetOffset()) + "+" + std::to_string(r.GetLength()));
      }
    return out;
  }
  std::set<std::string> Files() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(m_dir))
      if (e.is_regular_file() && fs::path(e.path()).extension() != ".raw") out.insert(e.path().filename().string());
    return out;
  }
  uintmax_t FolderBytes() const {
    uintmax_t n = 0;
    for (const std::string& f : Files()) n += fs::file_size(m_dir + "/" + f);
    return n;
  }
  // The song's audio rendered offline: every clip on one engine track at
  // unity, mixed from the song's start.
  std::vector<LONG> Render() {
    CAudTrack scratch;
    scratch.SetDocument(m_aud);
    scratch.SetOutputChannel(0);
    LONG end = 0;
    for (int t = 0; t < seq->m_Tracks.GetCount(); t++) {
      const CTrack* track = seq->m_Tracks.GetValueAt(t);
      for (int c = 0; c < track->GetClipCount(); c++)
        for (int e = 0; e < track->GetClip(c)->GetEventCount(); e++) {
          const CEvent* ev = track->GetClip(c)->GetEventRef(e);
          if (CAudEvent* a = ev->GetAudEvent()) {
            const LONG at = ev->GetStartSampleTime(seq);
            EXPECT_TRUE(scratch.Add(at + a->GetAnchorPoint() + a->GetHotSpot(), a));
            end = std::max(end, at + a->GetDuration());
          }
        }
    }
    CAudEvent* mix = CAudEvent::Create();
    EXPECT_TRUE(scratch.Mixdown(mix, 0, end, TRUE));
    scratch.RemoveAll();
    scratch.SetDocument(nullptr);
    std::vector<LONG> v = Wide(mix);
    CAudEvent::Destroy(mix);
    return v;
  }
  // The tone on track 3 normalized (a new wave file; the old one stays for
  // undo), and a second clip of which only the middle second is used.
  void EditTheSong() {
    CStream* trimmed = AddTone(4, 480, "3 sine 300 vol 0.4", "long.wav");
    CAudEvent* a = trimmed->GetEventRef(0)->GetAudEvent();
    ASSERT_TRUE(a->Delete(2 * kRate, 3 * kRate));
    ASSERT_TRUE(a->Delete(0, kRate));
    ASSERT_EQ(a->GetDuration(), kRate);
    SelectTrack(3);
    ASSERT_TRUE(Exec(ID_AUDIO_NORMALIZE));
    ASSERT_TRUE(m_doc->GetUndoHistory().CanUndo());
  }
  static std::string SoxInfo(const std::string& path, const char* opt) {
    std::string out;
    EXPECT_EQ(fmtest::RunCommand("soxi " + std::string(opt) + " '" + path + "' 2>&1", &out), 0) << out;
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
  }
  // The bit width libsndfile's sndfile-info reads in a wave file's header.
  static int SndfileBits(const std::string& path) {
    std::string out;
    EXPECT_EQ(fmtest::RunCommand("sndfile-info '" + path + "' 2>&1", &out), 0) << out;
    const size_t at = out.find("Bit Width");
    const size_t colon = at == std::string::npos ? at : out.find(':', at);
    return colon == std::string::npos ? -1 : std::atoi(out.c_str() + colon + 1);
  }
  // The application's idle step until a run's new file is on the disk.
  static void Idle() {
    while (CompactAudioIdle(FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The one file every clip reads after a run, or "" when there is not one.
  std::string OnlyFile() const {
    std::set<std::string> files;
    for (CAudEvent* a : Waves())
      for (int i = 0; i < a->GetImp()->GetSize(); i++)
        if (CFileRef* f = a->GetImp()->GetAt(i).GetFileRef()) files.insert(f->GetFileName());
    return files.size() == 1 ? *files.begin() : std::string();
  }
};

TEST_F(CompactAudioTest, EveryClipSoundsAsBeforeAndTheAudioNoClipUsesLeavesTheFolder) {
  EditTheSong();
  const auto sound = Sound();
  const std::vector<LONG> render = Render();
  const std::set<std::string> before = Files();
  const uintmax_t bytes = FolderBytes();
  CMessageBoxAnswer ok(IDOK);
  ASSERT_TRUE(CompactAudioData(seq));
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u) << "the warning, and nothing after it";
  EXPECT_EQ(AfxMessageBoxLog()[0].text,
            "Warning: This command will clear the clipboard and the 'Undo' history, and cannot be undone later.\n\n"
            "Would you still like to proceed?");
  EXPECT_EQ(Sound(), sound) << "every clip, sample for sample";
  const std::vector<LONG> after = Render();
  ASSERT_EQ(after.size(), render.size());
  EXPECT_TRUE(after == render) << "the offline render nulls against the one before";
  // One new file in the folder holds exactly what the clips use: the
  // normalized tone and the middle second of the long one.
  const std::string wrk = OnlyFile();
  ASSERT_FALSE(wrk.empty());
  EXPECT_EQ(fs::path(wrk).parent_path(), fs::path(m_dir));
  EXPECT_EQ(fs::path(wrk).filename().string().rfind("WRK", 0), 0u) << wrk;
  EXPECT_EQ(SoxInfo(wrk, "-s"), std::to_string(22050 + kRate));
  EXPECT_EQ(SoxInfo(wrk, "-b"), "16");
  Idle();
  EXPECT_EQ(Files(), std::set<std::string>{fs::path(wrk).filename().string()}) << "the old files went with the history";
  EXPECT_LT(FolderBytes(), bytes / 2);
  EXPECT_EQ(before.count(fs::path(wrk).filename().string()), 0u);
  EXPECT_FALSE(m_doc->GetUndoHistory().CanUndo());
  EXPECT_FALSE(g_ClipboardSeq.IsValid());
  EXPECT_TRUE(m_doc->IsModified());
  EXPECT_EQ(m_nPictureResets, 1) << "the waveform views forget their pictures";
}

// A saved song: the files it names stay on the disk (the saved song still
// plays from them), the song saved after the run plays from the new file,
// and both read back sounding as before.
TEST_F(CompactAudioTest, ASavedSongAndTheSongSavedAfterBothPlayAsBefore) {
  CSeqSongAudioIO::Install();
  struct Uninstall {
    ~Uninstall() { CSeqSongAudioIO::Uninstall(); }
  } uninstall;
  EditTheSong();
  const std::string songs = fmtest::MakeTempDir("compactsongs");
  ASSERT_EQ(SeqSaveSongFile(seq, (songs + "/before.wrk").c_str()), SEQFILE_SUCCESS);
  const auto sound = Sound();
  const std::set<std::string> saved = Files();
  ASSERT_EQ(saved.count("tone.wav"), 1u) << "held by the history alone";
  CMessageBoxAnswer ok(IDOK);
  ASSERT_TRUE(CompactAudioData(seq));
  EXPECT_EQ(Sound(), sound);
  const std::string wrk = fs::path(OnlyFile()).filename().string();
  std::set<std::string> want = saved;
  want.erase("tone.wav");
  want.insert(wrk);
  Idle();
  EXPECT_EQ(Files(), want) << "what the saved song names stays; what only the history held goes";
  ASSERT_EQ(SeqSaveSongFile(seq, (songs + "/after.wrk").c_str()), SEQFILE_SUCCESS);
  for (const char* name : {"before.wrk", "after.wrk"}) {
    SCOPED_TRACE(name);
    CSeq* s = CSeq::Create();
    ASSERT_NE(s->m_pAudDoc, nullptr);
    ASSERT_TRUE(s->m_pAudDoc->SetDataPath(m_dir.c_str()));
    ASSERT_EQ(SeqLoadSongFile(s, (songs + "/" + name).c_str()), SEQFILE_SUCCESS);
    std::vector<std::vector<LONG>> got;
    std::set<std::string> read;
    for (int t = 0; t < s->m_Tracks.GetCount(); t++) {
      const CTrack* track = s->m_Tracks.GetValueAt(t);
      for (int c = 0; c < track->GetClipCount(); c++)
        for (int e = 0; e < track->GetClip(c)->GetEventCount(); e++)
          if (CAudEvent* a = track->GetClip(c)->GetEventRef(e)->GetAudEvent()) {
            got.push_back(Wide(a));
            for (int i = 0; i < a->GetImp()->GetSize(); i++)
              if (const CFileRef* f = a->GetImp()->GetAt(i).GetFileRef())
                read.insert(fs::path(f->GetFileName()).filename().string());
          }
    }
    EXPECT_EQ(got, sound);
    EXPECT_EQ(read.count(wrk), std::string(name) == "after.wrk" ? 1u : 0u);
    CSeq::Destroy(s);
  }
}

// Whatever stops a run half-way, nothing is lost: the clips read the files
// they read, the history and the Clipboard are kept, no new file is left.
TEST_F(CompactAudioTest, ACancelOrAFailureAnywhereLeavesAudioHistoryAndClipboard) {
  EditTheSong();
  const auto sound = Sound();
  const auto regions = Regions();
  const std::set<std::string> files = Files();
  constexpr int kLast = 1000;
  struct Case {
    const char* what;
    int warning;          // the warning's answer
    int cancelScanAt;     // the scan's track at which Cancel is pressed, -1 never, kLast the last
    int cancelWriteAt;    // the write's report at which Cancel is pressed, -1 never
    rlim_t fileLimit;     // bytes a file may grow to, 0 unlimited
    const char* message;  // shown after the warning, "" none
  } cases[] = {
      {"Cancel in the warning", IDCANCEL, -1, -1, 0, ""},
      {"Cancel on the first track", IDOK, 0, -1, 0, ""},
      {"Cancel on the last track", IDOK, kLast, -1, 0, ""},
      {"Cancel while writing", IDOK, -1, 1, 0, ""},
      {"a full disk", IDOK, -1, -1, 64 * 1024, "Unable to write output file.  The audio disk may be full."},
  };
  AudSetProgressAdvise(GetSingleAudAdvise());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AfxClearMessageBoxLog();
    static int s_scanAt, s_writeAt, s_writes;
    s_scanAt = c.cancelScanAt == kLast ? seq->m_Tracks.GetCount() - 1 : c.cancelScanAt;
    s_writeAt = c.cancelWriteAt;
    s_writes = 0;
    SetCompactProgress([](DWORD done, DWORD total, LPCSTR) -> BOOL { return !(total && (int)done == s_scanAt); });
    SetAudProgressDisplay([](CWnd*, DWORD, DWORD total, LPCSTR, UINT) -> BOOL {
      return !(total && s_writeAt >= 0 && s_writes++ == s_writeAt);
    });
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (c.fileLimit) {
      rlimit lim = old;
      lim.rlim_cur = c.fileLimit;
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
    }
    BOOL result;
    {
      CMessageBoxAnswer answer(c.warning);
      result = CompactAudioData(seq);
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result, *c.message ? FALSE : TRUE);
    ASSERT_GE(AfxMessageBoxLog().size(), 1u);
    EXPECT_EQ(AfxMessageBoxLog().size(), *c.message ? 2u : 1u);
    if (*c.message && AfxMessageBoxLog().size() == 2) {
      EXPECT_EQ(AfxMessageBoxLog()[1].text, c.message);
    }
    EXPECT_EQ(Regions(), regions);
    EXPECT_EQ(Sound(), sound);
    EXPECT_EQ(Files(), files) << "no new file is left behind";
    EXPECT_TRUE(m_doc->GetUndoHistory().CanUndo());
    EXPECT_TRUE(g_ClipboardSeq.IsValid());
    EXPECT_FALSE(CAudDataCompactor::IsOpen());
  }
  EXPECT_EQ(m_nPictureResets, 0);
  // Undo still gives the tone back as it was before Normalize.
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(Samples(), m_original);
}

// A song without audio: nothing to move; the history still goes.
TEST_F(CompactAudioTest, ASongWithoutAudioKeepsItsEventsAndLosesItsHistory) {
  SelectTrack(3);
  ASSERT_TRUE(Exec(ID_AUDIO_NORMALIZE));
  ASSERT_TRUE(m_doc->GetUndoHistory().CanUndo());
  ASSERT_TRUE(wave->RemoveEvents(0, 1));
  ASSERT_TRUE(Waves().empty());
  const std::string before = undotest::Bytes(seq);
  CMessageBoxAnswer ok(IDOK);
  ASSERT_TRUE(CompactAudioData(seq));
  EXPECT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_EQ(undotest::Bytes(seq), before);
  EXPECT_FALSE(m_doc->GetUndoHistory().CanUndo());
}

// The format dialog as it opens over a song of each depth: the depths
// other than the song's own, the proposed one selected, Dither enabled only
// while the chosen depth is lower.
TEST_F(CompactAudioTest, TheFormatDialogOffersTheOtherDepthsAndDitherOnlyGoingDown) {
  struct Case {
    int bits;
    std::vector<std::string> offered;
    std::string selected;
    bool dither;
  } cases[] = {
      {16, {"24"}, "24", false},
      {24, {"16"}, "16", true},
      {32, {"16", "24"}, "16", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    std::vector<std::string> offered;
    CString selected, caption;
    bool dither = false, checked = false, ditherAt24 = false;
    CDialog::SetModalHook([&](CDialog* d) {
      d->GetWindowText(caption);
      auto* list = static_cast<CComboBox*>(d->GetDlgItem(IDC_CAF_BIT_DEPTH));
      ASSERT_NE(list, nullptr);
      for (int i = 0; i < list->GetCount(); i++) {
        CString t;
        list->GetLBText(i, t);
        offered.push_back(t.GetString());
      }
      list->GetLBText(list->GetCurSel(), selected);
      dither = d->GetDlgItem(IDC_CAF_DITHER)->IsWindowEnabled();
      checked = d->IsDlgButtonChecked(IDC_CAF_DITHER) == BST_CHECKED;
      // Choosing another entry re-evaluates Dither.
      const int at24 = list->FindStringExact(-1, "24");
      if (at24 >= 0) {
        list->SetCurSel(at24);
        d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CAF_BIT_DEPTH, CBN_SELCHANGE), (LPARAM)list->m_hWnd);
        ditherAt24 = d->GetDlgItem(IDC_CAF_DITHER)->IsWindowEnabled();
      }
      d->EndDialog(IDCANCEL);
    });
    CChangeAudioFormatDlg dlg(c.bits);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_STREQ(caption, "Change Audio Format");
    EXPECT_EQ(offered, c.offered);
    EXPECT_STREQ(selected, c.selected.c_str());
    EXPECT_EQ(dither, c.dither);
    EXPECT_TRUE(checked) << "dither is proposed";
    EXPECT_EQ(ditherAt24, c.bits > 24);
  }
}

// 16 bits to 24 and back: sox reads each new file at its depth, the clips
// sound as before (the widened samples exactly; back at 16 bits without
// dither exactly, with dither within one step), Cancel changes nothing.
TEST_F(CompactAudioTest, ChangeAudioFormatTurnsASongInto24BitsAndBack) {
  FM_NEED(fmtest::HaveProgram("sndfile-info"), "sndfile-info (package sndfile-programs)");
  EditTheSong();
  const auto sound = Sound();
  const auto regions = Regions();
  ASSERT_EQ(m_aud->GetBitDepth(), 16);
  int answer = IDOK;
  BOOL dither = FALSE;
  CDialog::SetModalHook([&](CDialog* d) {
    d->CheckDlgButton(IDC_CAF_DITHER, dither ? BST_CHECKED : BST_UNCHECKED);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), (LPARAM)d->GetDlgItem(answer)->m_hWnd);
  });
  CMessageBoxAnswer ok(IDOK);
  // Cancel in the dialog: no question, nothing changes.
  answer = IDCANCEL;
  EXPECT_TRUE(ChangeAudioBitDepth(seq));
  EXPECT_TRUE(AfxMessageBoxLog().empty());
  EXPECT_EQ(Regions(), regions);
  EXPECT_EQ(m_aud->GetBitDepth(), 16);
  EXPECT_TRUE(m_doc->GetUndoHistory().CanUndo());

  answer = IDOK;
  ASSERT_TRUE(ChangeAudioBitDepth(seq));
  EXPECT_EQ(AfxMessageBoxLog().size(), 1u) << "the warning only";
  EXPECT_EQ(m_aud->GetBitDepth(), 24);
  std::string wrk = OnlyFile();
  ASSERT_FALSE(wrk.empty());
  EXPECT_EQ(SoxInfo(wrk, "-b"), "24");
  EXPECT_EQ(SndfileBits(wrk), 24);
  EXPECT_EQ(SoxInfo(wrk, "-s"), std::to_string(22050 + kRate));
  EXPECT_EQ(Sound(), sound) << "16-bit samples widened to 24 bits keep their value";
  EXPECT_FALSE(m_doc->GetUndoHistory().CanUndo());
  Idle();
  EXPECT_EQ(Files(), std::set<std::string>{fs::path(wrk).filename().string()});

  // Back without dither: the very samples of the start.
  ASSERT_TRUE(ChangeAudioBitDepth(seq));
  EXPECT_EQ(m_aud->GetBitDepth(), 16);
  wrk = OnlyFile();
  EXPECT_EQ(SoxInfo(wrk, "-b"), "16");
  EXPECT_EQ(SndfileBits(wrk), 16);
  EXPECT_EQ(Sound(), sound);

  // Up again and back with dither: within one 16-bit step of each sample,
  // and the noise is there.
  ASSERT_TRUE(ChangeAudioBitDepth(seq));
  dither = TRUE;
  ASSERT_TRUE(ChangeAudioBitDepth(seq));
  EXPECT_EQ(m_aud->GetBitDepth(), 16);
  EXPECT_EQ(SoxInfo(OnlyFile(), "-b"), "16");
  const auto dithered = Sound();
  ASSERT_EQ(dithered.size(), sound.size());
  size_t changed = 0;
  for (size_t i = 0; i < sound.size(); i++) {
    ASSERT_EQ(dithered[i].size(), sound[i].size());
    for (size_t k = 0; k < sound[i].size(); k++) {
      ASSERT_LE(std::abs((long long)dithered[i][k] - sound[i][k]), 65536) << i << " " << k;
      changed += dithered[i][k] != sound[i][k];
    }
  }
  EXPECT_GT(changed, 0u);
}

// 24-bit audio to 16 bits keeps the upper 16 bits of each sample, as sox
// made them.
TEST_F(CompactAudioTest, TwentyFourBitAudioBecomesItsUpperSixteenBits) {
  ASSERT_TRUE(wave->RemoveEvents(0, 1));
  ASSERT_TRUE(m_aud->SetBitDepth(24, TRUE));
  const std::string deep = m_dir + "/deep.wav";
  ASSERT_EQ(std::system(("sox -n -r 44100 -b 24 -c 1 '" + deep + "' synth 0.7 sine 523 vol 0.6 dither -s").c_str()), 0);
  CStream* clip = AddWaveFile(5, 0, deep);
  const std::vector<LONG> wide = Wide(clip->GetEventRef(0)->GetAudEvent());
  ASSERT_EQ(wide.size(), 30870u);
  size_t lowBits = 0;
  for (LONG x : wide) lowBits += (x & 0xFF00) != 0;
  ASSERT_GT(lowBits, wide.size() / 2) << "the file has 24 bits of its own";
  CDialog::SetModalHook([](CDialog* d) {
    EXPECT_TRUE(d->GetDlgItem(IDC_CAF_DITHER)->IsWindowEnabled());
    d->CheckDlgButton(IDC_CAF_DITHER, BST_UNCHECKED);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)d->GetDlgItem(IDOK)->m_hWnd);
  });
  CMessageBoxAnswer ok(IDOK);
  ASSERT_TRUE(ChangeAudioBitDepth(seq));
  EXPECT_EQ(m_aud->GetBitDepth(), 16);
  EXPECT_EQ(SoxInfo(OnlyFile(), "-b"), "16");
  const std::vector<LONG> now = Wide(clip->GetEventRef(0)->GetAudEvent());
  ASSERT_EQ(now.size(), wide.size());
  for (size_t i = 0; i < wide.size(); i++) ASSERT_EQ(now[i], (LONG)((DWORD)wide[i] & 0xFFFF0000u)) << i;
}

// The Tools items run the commands once they are installed, and only while
// the song is stopped.
TEST_F(CompactAudioTest, TheToolsItemsRunTheCommands) {
  const CDocCommandHooks saved = CDocCommandHooks::Get();
  InstallCompactAudioCommands();
  EXPECT_TRUE(Enabled(ID_TOOLS_COMPACTAUDIO));
  EXPECT_TRUE(Enabled(ID_TOOLS_AUDIOFORMAT));
  {
    CMessageBoxAnswer cancel(IDCANCEL);
    Exec(ID_TOOLS_COMPACTAUDIO);
  }
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u) << "the warning";
  int dialogs = 0;
  CDialog::SetModalHook([&](CDialog* d) {
    ++dialogs;
    d->EndDialog(IDCANCEL);
  });
  Exec(ID_TOOLS_AUDIOFORMAT);
  EXPECT_EQ(dialogs, 1);
  // While a song plays the items are disabled, and the commands refuse
  // without a word: they would close the files being played.
  AfxClearMessageBoxLog();
  CAppShell* app = CAppShell::Get();
  ASSERT_NE(app, nullptr);
  app->m_bPlaying = TRUE;
  EXPECT_FALSE(Enabled(ID_TOOLS_COMPACTAUDIO));
  EXPECT_FALSE(Enabled(ID_TOOLS_AUDIOFORMAT));
  const auto regions = Regions();
  EXPECT_FALSE(CompactAudioData(seq));
  EXPECT_FALSE(ChangeAudioBitDepth(seq));
  app->m_bPlaying = FALSE;
  EXPECT_TRUE(AfxMessageBoxLog().empty());
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(Regions(), regions);
  CDocCommandHooks::Get() = saved;
}

// A disk that takes its time over the new file, and then takes it or fails
// it: whether it has finished when the song is saved.
std::atomic<bool> g_diskFails{false};
std::atomic<bool> g_diskDone{false};
int SlowDisk(int) {
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  g_diskDone = true;
  if (g_diskFails) {
    errno = ENOSPC;
    return -1;
  }
  return 0;
}

// A save right after the command waits for the new file to reach the disk
// and names it; when the disk fails it, the song is back on its old files,
// the save names those, and history and Clipboard are back.
TEST_F(CompactAudioTest, ASaveWhileTheNewFileGoesToTheDiskWaitsAndNamesWhatTheClipsRead) {
  CSeqSongAudioIO::Install();
  struct Uninstall {
    ~Uninstall() { CSeqSongAudioIO::Uninstall(); }
  } uninstall;
  EditTheSong();
  const std::string songs = fmtest::MakeTempDir("compactwait");
  const auto sound = Sound();
  const auto regions = Regions();
  const std::set<std::string> files = Files();
  CDurableSync::SetSyncFunction(SlowDisk);
  // The failing disk first: the song it leaves is the one the second round
  // compacts.
  for (bool fails : {true, false}) {
    SCOPED_TRACE(fails ? "the disk fails it" : "the disk takes it");
    g_diskFails = fails;
    g_diskDone = false;
    AfxClearMessageBoxLog();
    {
      CMessageBoxAnswer ok(IDOK);
      ASSERT_TRUE(CompactAudioData(seq));
    }
    ASSERT_TRUE(CAudDataCompactor::IsPending());
    const std::string wrk = fs::path(OnlyFile()).filename().string();
    EXPECT_EQ(wrk.rfind("WRK", 0), 0u);
    EXPECT_EQ(Sound(), sound);
    EXPECT_EQ(Files().count("tone.wav"), 1u) << "what only the history held stays until the disk has the new file";
    EXPECT_FALSE(m_doc->GetUndoHistory().CanUndo());
    EXPECT_FALSE(g_ClipboardSeq.IsValid());
    const std::string song = songs + (fails ? "/failed.wrk" : "/taken.wrk");
    ASSERT_EQ(SeqSaveSongFile(seq, song.c_str()), SEQFILE_SUCCESS);
    EXPECT_TRUE(g_diskDone) << "the save waited for the disk";
    EXPECT_FALSE(CAudDataCompactor::IsPending());

    // The song's file table names the files by their paths.
    const std::string bytes = fmtest::ReadFile(song);
    EXPECT_EQ(bytes.find(wrk) != std::string::npos, !fails);
    EXPECT_EQ(bytes.find("long.wav") != std::string::npos, fails);
    if (fails) {
      EXPECT_EQ(Regions(), regions) << "the song names the files its clips went back to";
      EXPECT_EQ(Files(), files);
      EXPECT_TRUE(m_doc->GetUndoHistory().CanUndo());
      EXPECT_TRUE(g_ClipboardSeq.IsValid());
      ASSERT_EQ(AfxMessageBoxLog().size(), 2u);
      EXPECT_EQ(AfxMessageBoxLog()[1].text, "Unable to write output file.  The audio disk may be full.");
    } else {
      EXPECT_EQ(AfxMessageBoxLog().size(), 1u) << "the warning only";
      EXPECT_EQ(Files().count("tone.wav"), 0u);
      EXPECT_FALSE(m_doc->GetUndoHistory().CanUndo());
      EXPECT_FALSE(g_ClipboardSeq.IsValid());
    }
  }
}

// The disk fails the new file after either command returned: whoever finds
// out first (the idle step, an edit) puts the clips back on their old files
// and gives the history, the Clipboard and the song's depth back; the new
// file goes and the failure is shown as the command's.
TEST_F(CompactAudioTest, ADiskThatFailsTheNewFileLaterPutsTheSongBack) {
  EditTheSong();
  const auto sound = Sound();
  const auto regions = Regions();
  const std::set<std::string> files = Files();
  CDurableSync::SetSyncFunction(SlowDisk);
  g_diskFails = true;
  CDialog::SetModalHook([](CDialog* d) {
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)d->GetDlgItem(IDOK)->m_hWnd);
  });
  struct Case {
    const char* what;
    bool format;   // Change Audio Format, else Compact Audio Data
    bool edit;     // found by an edit, else by the idle step
  } cases[] = {
      {"Compact Audio Data, the idle step", false, false},
      {"Change Audio Format, the idle step", true, false},
      {"Compact Audio Data, an edit", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AfxClearMessageBoxLog();
    const int resets = m_nPictureResets;
    {
      CMessageBoxAnswer ok(IDOK);
      ASSERT_TRUE(c.format ? ChangeAudioBitDepth(seq) : CompactAudioData(seq));
    }
    ASSERT_TRUE(CAudDataCompactor::IsPending());
    EXPECT_NE(Regions(), regions);
    EXPECT_EQ(m_aud->GetBitDepth(), c.format ? 24 : 16);
    EXPECT_FALSE(m_doc->GetUndoHistory().CanUndo());
    if (c.edit) {
      SelectTrack(4);
      ASSERT_TRUE(Exec(ID_AUDIO_NORMALIZE));
      EXPECT_FALSE(CAudDataCompactor::IsPending());
      // The edit went on top of the history given back: undone, the song
      // is as it was before the run.
      ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
    } else {
      Idle();
    }
    EXPECT_EQ(Regions(), regions);
    EXPECT_EQ(Sound(), sound);
    // The new file is gone, the old ones stay (and an edit's own new file
    // stays for its redo).
    std::set<std::string> now = Files();
    if (c.edit) {
      for (const std::string& f : files) EXPECT_EQ(now.count(f), 1u) << f;
      EXPECT_EQ(now.size(), files.size() + 1);
      for (const std::string& f : now) EXPECT_NE(f.rfind("WRK", 0), 0u) << f;
    } else {
      EXPECT_EQ(now, files);
    }
    EXPECT_EQ(m_aud->GetBitDepth(), 16);
    EXPECT_TRUE(m_doc->GetUndoHistory().CanUndo());
    EXPECT_TRUE(g_ClipboardSeq.IsValid());
    ASSERT_EQ(AfxMessageBoxLog().size(), 2u);
    EXPECT_EQ(AfxMessageBoxLog()[1].text, "Unable to write output file.  The audio disk may be full.");
    EXPECT_EQ(m_nPictureResets, resets + 2) << "the pictures are renewed when the clips move and move back";
  }
  // Undo still gives the tone back as it was before Normalize.
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(Samples(), m_original);
}

}  // namespace
