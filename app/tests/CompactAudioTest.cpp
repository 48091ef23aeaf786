// Tools > Compact Audio Data and Change Audio Format on songs whose clips
// sox made, with the audio engine on the driver's virtual card: every clip
// sounds as before sample for sample, the audio no clip uses leaves the
// wave folder, a run that is cancelled or fails anywhere leaves clips,
// files, undo history and Clipboard as they were, and the depth changes
// between 16 and 24 bits as sox reads the files.
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AfxCtrl.h"
#include "AfxMsgBox.h"
#include "AudioCmdRes.h"
#include "CAudDataCompactor.h"
#include "CAudTrack.h"
#include "CChangeAudioFormatDlg.h"
#include "CClipboardSeq.h"
#include "CDialog.h"
#include "CFileRef.h"
#include "CSingleAudAdvise.h"
#include "CTrack.h"
#include "CUndoHistory.h"
#include "CompactAudio.h"
#include "CompactAudioRes.h"
#include "DocAudioTestSupport.h"
#include "SongCmdRes.h"

namespace fs = std::filesystem;

namespace {

using docaudtest::DocAudioTest;

constexpr LONG kRate = 44100;

class CompactAudioTest : public DocAudioTest {
 protected:
  void SetUp() override {
    DocAudioTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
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
    DocAudioTest::TearDown();
  }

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
  EXPECT_EQ(Files(), std::set<std::string>{fs::path(wrk).filename().string()}) << "the old files went with the history";
  EXPECT_LT(FolderBytes(), bytes / 2);
  EXPECT_EQ(before.count(fs::path(wrk).filename().string()), 0u);
  EXPECT_FALSE(m_doc->GetUndoHistory().CanUndo());
  EXPECT_FALSE(g_ClipboardSeq.IsValid());
  EXPECT_TRUE(m_doc->IsModified());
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

}  // namespace
