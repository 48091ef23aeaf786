// Inserting a video file into a song: one "Insert Video" step holding the
// clip and the audio clips of its sound, taken back whole by undo; a video
// without sound; the question before a loaded clip is replaced; a file
// that is no video; deleting the clip; the file dialog's information.
#include <filesystem>
#include <string>

#include "AfxMsgBox.h"
#include "AudLibrary.h"
#include "CAudEvent.h"
#include "CEvent.h"
#include "CFileDialog.h"
#include "CStream.h"
#include "CTrack.h"
#include "CUndoHistory.h"
#include "CVideoClip.h"
#include "CVideoFileOpenDlg.h"
#include "VideoImport.h"
#include "VideoViewRes.h"
#include "VideoViewTestSupport.h"

using videoviewtest::VideoViewTest;

namespace {

class VideoInsertTest : public VideoViewTest {
 protected:
  void TearDown() override {
    CFileDialog::SetAnswerHook(nullptr);
    VideoViewTest::TearDown();
  }
  // The next file dialog chooses the file, with the import switch as given.
  void Choose(const std::string& path, bool importAudio = true) {
    // The path is captured by value because the hook runs later, when ImportVideoFile opens its
    // dialog and this call has long returned. The hook stays in place for later dialogs until
    // another replaces it or TearDown clears it.
    CFileDialog::SetAnswerHook([path, importAudio](CFileDialog* f) {
      auto* d = dynamic_cast<CVideoFileOpenDlg*>(f);
      if (d && !importAudio) {
        d->CheckDlgButton(IDC_VIDEO_IMPORT_AUDIO, BST_UNCHECKED);
        // CheckDlgButton changes the box without any notice, so the click is sent as well for the
        // dialog to take over the new state.
        d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VIDEO_IMPORT_AUDIO, BN_CLICKED), 0);
      }
      f->SelectFile(path.c_str());
      f->PressOK();
    });
  }
  // The wave events of a track's clips.
  std::vector<CAudEvent*> Waves(int nTrack) {
    // A track that does not exist gives an empty list, so tests can ask for an index past the
    // song's end. Events that are not audio are passed over.
    std::vector<CAudEvent*> out;
    CTrack* t = m_seq->GetTrack(nTrack);
    for (int c = 0; t && c < t->GetClipCount(); c++) {
      CStream* s = t->GetClip(c);
      for (int i = 0; i < s->GetEventCount(); i++)
        if (CAudEvent* a = s->GetEventRef(i)->GetAudEvent()) out.push_back(a);
    }
    return out;
  }
  // The position in the history, not the number of entries: an undo lowers it, and an action that
  // records one step raises it by exactly one.
  int Steps() { return m_doc->GetUndoHistory().GetPos(); }
  std::string UndoText() {
    std::string s;
    m_doc->GetUndoHistory().GetUndoMenuText(s);
    return s;
  }
};

}  // namespace

TEST_F(VideoInsertTest, AStereoVideoWithItsSoundIsOneStepOfTheClipAndTwoAudioClipsThatUndoTakesBack) {
  VIDEO_MEDIA_OR_SKIP();
  // The current track decides where the sound lands: from 2, the left channel goes to track 2 and
  // the right one to track 3.
  m_doc->SetCurrentTrack(2);
  // Starts on the internal clock so that both the switch to the audio clock and its return by undo
  // can be seen.
  m_seq->SetClock(CSeq::ClockInternal);
  const int steps = Steps();
  Choose(media.avi);
  ASSERT_TRUE(ImportVideoFile(m_doc, nullptr));
  EXPECT_EQ(m_seq->m_eClock, CSeq::ClockAudio) << "a song with audio runs on the audio clock";
  EXPECT_EQ(Steps(), steps + 1) << "one step";
  EXPECT_NE(UndoText().find("Insert Video"), std::string::npos) << UndoText();
  EXPECT_TRUE(m_doc->IsModified());
  ASSERT_EQ(Track()->GetClipCount(FALSE), 1);
  EXPECT_EQ(Track()->GetClip(Track()->GetActiveClip())->GetPath(), media.avi);
  const std::vector<CAudEvent*> left = Waves(2), right = Waves(3);
  ASSERT_EQ(left.size(), 1u) << "the left channel on the current track";
  ASSERT_EQ(right.size(), 1u) << "the right one on the next";
  EXPECT_TRUE(Waves(4).empty());
  for (int c = 0; c < 2; c++) {
    // ffmpeg writes each channel of the file as raw 16-bit mono samples, which gives the imported
    // wave an independent reference to match byte for byte.
    const std::string raw = media.dir + "/insert-ch" + std::to_string(c) + ".s16";
    ASSERT_EQ(videoviewtest::Ffmpeg("-i " + media.avi + " -af \"pan=mono|c0=c" + std::to_string(c) +
                                    "\" -f s16le -acodec pcm_s16le " + raw),
              0);
    const std::string want = fmtest::ReadFile(raw);
    CAudEvent* e = c == 0 ? left[0] : right[0];
    // The duration counts samples and the file counts bytes, two to a sample: 88,200 samples for 2
    // seconds at 44,100 Hz make 176,400 bytes. Equal sizes are required first, since the buffer
    // for the wave data is sized from the reference.
    ASSERT_EQ((size_t)e->GetDuration() * 2, want.size()) << c;
    std::string got(want.size(), '\0');
    ASSERT_TRUE(e->GetWaveData(0, e->GetDuration(), got.data()));
    EXPECT_EQ(got, want) << "channel " << c << " as ffmpeg decodes it";
  }
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(Track()->GetClipCount(TRUE), 0) << "the clip goes";
  EXPECT_TRUE(Waves(2).empty());
  EXPECT_TRUE(Waves(3).empty());
  EXPECT_EQ(m_seq->GetTrack(3), nullptr) << "the track made for the sound goes too";
  EXPECT_EQ(m_seq->m_eClock, CSeq::ClockInternal) << "and the clock it had";
  // Redo has to bring back the track that undo removed before it can put the right channel on it
  // again.
  ASSERT_TRUE(m_doc->GetUndoHistory().Redo());
  EXPECT_EQ(Track()->GetClipCount(FALSE), 1);
  EXPECT_EQ(Waves(2).size(), 1u);
  EXPECT_EQ(Waves(3).size(), 1u);
}

TEST_F(VideoInsertTest, AVideoWithoutSoundOrWithTheSwitchOffAddsOnlyTheClip) {
  VIDEO_MEDIA_OR_SKIP();
  struct Case {
    const std::string* path;
    bool importAudio;
  } cases[] = {{&media.silent, true}, {&media.avi, false}};
  for (const Case& k : cases) {
    // Clears the clip of the round before, so the import does not stop at the question about
    // replacing it. The step count is read afterwards and so covers the import alone.
    Track()->RemoveAllClips();
    const int steps = Steps();
    Choose(*k.path, k.importAudio);
    ASSERT_TRUE(ImportVideoFile(m_doc, nullptr)) << *k.path;
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(Track()->GetClipCount(FALSE), 1);
    for (int t = 0; t < 4; t++) EXPECT_TRUE(Waves(t).empty()) << *k.path << " track " << t;
  }
}

TEST_F(VideoInsertTest, CancelOnTheReplaceQuestionChangesNothingAndOkReplacesInTheSameStep) {
  VIDEO_MEDIA_OR_SKIP();
  // The clip is put on the track directly and not through the import, so it neither records an
  // undo step nor marks the song as modified. The checks after the cancelled import rely on that.
  ASSERT_EQ(Track()->AddClip(media.silent.c_str(), nullptr, TRUE), S_OK);
  const int steps = Steps();
  {
    // Each answer lives in a block of its own, so the Cancel is gone before the OK of the second
    // half is set up.
    CMessageBoxAnswer cancel(IDCANCEL);
    AfxClearMessageBoxLog();
    Choose(media.avi, false);
    EXPECT_FALSE(ImportVideoFile(m_doc, nullptr));
    ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
    EXPECT_EQ(AfxMessageBoxLog()[0].text, "Replace currently loaded video clip?");
  }
  EXPECT_EQ(Steps(), steps);
  EXPECT_EQ(Track()->GetClip(0)->GetPath(), media.silent);
  EXPECT_FALSE(m_doc->IsModified());
  {
    CMessageBoxAnswer ok(IDOK);
    Choose(media.avi, false);
    EXPECT_TRUE(ImportVideoFile(m_doc, nullptr));
  }
  EXPECT_EQ(Steps(), steps + 1) << "the removal and the insert in one step";
  ASSERT_EQ(Track()->GetClipCount(TRUE), 1);
  EXPECT_EQ(Track()->GetClip(0)->GetPath(), media.avi);
  // A single undo has to take out the new clip and put back the old one; were they two steps, the
  // track would be empty here.
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  ASSERT_EQ(Track()->GetClipCount(TRUE), 1);
  EXPECT_EQ(Track()->GetClip(0)->GetPath(), media.silent) << "undo brings the old clip back";
}

TEST_F(VideoInsertTest, AFileThatIsNoVideoIsReportedAndTheSongIsUnchanged) {
  VIDEO_MEDIA_OR_SKIP();
  const int steps = Steps();
  CMessageBoxAnswer ok(IDOK);
  AfxClearMessageBoxLog();
  Choose(media.text);
  EXPECT_FALSE(ImportVideoFile(m_doc, nullptr));
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  // rfind with position 0 finds the text only at the very start, so this checks a prefix and
  // leaves the engine's own words after it open.
  EXPECT_EQ(AfxMessageBoxLog()[0].text.rfind("Unable to import video - Unrecognised file format or invalid file.\n", 0), 0u)
      << AfxMessageBoxLog()[0].text;
  // The fixed first line is 67 characters long with its line break, so a length above 70 means
  // that at least four more characters follow.
  EXPECT_GT(AfxMessageBoxLog()[0].text.size(), 70u) << "with the engine's words for the failure";
  EXPECT_EQ(Steps(), steps);
  EXPECT_EQ(Track()->GetClipCount(TRUE), 0);
  EXPECT_FALSE(m_doc->IsModified());

  // Over a loaded clip the confirmed removal stays, as a step of its own.
  ASSERT_EQ(Track()->AddClip(media.silent.c_str(), nullptr, TRUE), S_OK);
  AfxClearMessageBoxLog();
  Choose(media.text);
  // The file is turned down after the user has confirmed the removal, and that removal stands. A
  // failure of the sound, tested further down, behaves differently: there the old clip comes back
  // and no step remains.
  EXPECT_FALSE(ImportVideoFile(m_doc, nullptr));
  EXPECT_EQ(AfxMessageBoxLog().size(), 2u) << "the question, then the failure";
  EXPECT_EQ(Track()->GetClipCount(FALSE), 0);
  // The count was taken at the start of the test and the first refused import added nothing to it,
  // so the one extra step is the removal.
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_NE(UndoText().find("Delete Video"), std::string::npos) << UndoText();
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  ASSERT_EQ(Track()->GetClipCount(FALSE), 1);
  EXPECT_EQ(Track()->GetClip(0)->GetPath(), media.silent);
}

TEST_F(VideoInsertTest, TheViewsDeleteIsAStepAndTheViewFollowsTheTrack) {
  VIDEO_MEDIA_OR_SKIP();
  // Imported without its sound, so the delete and its undo below concern the clip alone.
  Choose(media.avi, false);
  ASSERT_TRUE(ImportVideoFile(m_doc, nullptr));
  ASSERT_NE(nullptr, OpenView());
  ASSERT_TRUE(m_view->IsAttached());
  BOOL enabled = FALSE;
  m_view->GetItemState(ID_VIDEO_DELETE, &enabled, nullptr);
  EXPECT_TRUE(enabled);
  const int steps = Steps();
  ASSERT_TRUE(m_view->OnViewCommand(ID_VIDEO_DELETE));
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(Track()->GetClipCount(TRUE), 0);
  EXPECT_FALSE(m_view->IsAttached()) << "nothing left to show";
  CString title;
  m_view->GetTitle(title);
  EXPECT_NE(std::string(title).find("[No Video]"), std::string::npos);
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(Track()->GetClipCount(FALSE), 1);
  EXPECT_TRUE(m_view->IsAttached()) << "the view shows the clip again";
}

TEST_F(VideoInsertTest, TheDialogShowsTheSoundOfTheSelectedFile) {
  VIDEO_MEDIA_OR_SKIP();
  CVideoFileOpenDlg dlg;
  // The formats are given here by the test, and Describe is called without the dialog being shown.
  dlg.m_strNoFormat = "Unknown";
  dlg.m_strAttributesFormat = "%ld Hz, %d Bits, %s";
  dlg.m_strLengthFormat = "%ld Samples (%ld.%d Seconds)";
  struct Case {
    const std::string* path;
    // The length for the first file follows from its sound: 88,200 samples at 44,100 per second
    // are 2 whole seconds and 0 tenths. A file without sound and one that is no video give the
    // same result, the "no format" text and two empty strings.
    const char *tag, *attributes, *length;
  } cases[] = {{&media.avi, "PCM", "44100 Hz, 16 Bits, Stereo", "88200 Samples (2.0 Seconds)"},
               {&media.silent, "Unknown", "", ""},
               {&media.text, "Unknown", "", ""}};
  for (const Case& k : cases) {
    CString tag, attributes, length;
    dlg.Describe(k.path->c_str(), tag, attributes, length);
    EXPECT_STREQ(tag, k.tag) << *k.path;
    EXPECT_STREQ(attributes, k.attributes) << *k.path;
    EXPECT_STREQ(length, k.length) << *k.path;
  }
}

TEST_F(VideoInsertTest, ACancelledSoundKeepsTheVideoAndAFailedSoundTakesEveryPartBack) {
  VIDEO_MEDIA_OR_SKIP();
  // Answers TRUE only to a call whose two counts are both zero and FALSE to a call that reports
  // real progress. The import takes this as the user cancelling the sound.
  struct Cancel : CAudProgressAdvise {
    BOOL OnProgress(LONG done, LONG total, LPCSTR, DWORD) override { return done == 0 && total == 0; }
  } cancel;
  const int steps = Steps();
  Choose(media.avi);
  AudSetProgressAdvise(&cancel);
  const BOOL cancelled = ImportVideoFile(m_doc, nullptr);
  // Taken off before any check, because the object is a local of this test and because the second
  // import below must not be cancelled as well.
  AudSetProgressAdvise(nullptr);
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(Steps(), steps + 1) << "the video alone, as one step";
  EXPECT_EQ(Track()->GetClipCount(FALSE), 1);
  for (int t = 0; t < 4; t++) EXPECT_TRUE(Waves(t).empty()) << t;

  // The sound cannot be written: the new clip goes and the old one, whose
  // removal the user confirmed, comes back; no step, no change.
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  ASSERT_EQ(Track()->AddClip(media.silent.c_str(), nullptr, TRUE), S_OK);
  // Cleared so that the check at the end speaks only of the failed import, not of the import and
  // undo before it.
  m_doc->SetModifiedFlag(FALSE);
  const int before = Steps();
  const std::string data = m_aud->GetDataPath();
  // Puts a plain file where the audio folder belongs, so no wave file can be created below that
  // path and writing the sound fails after the video has already been inserted.
  std::filesystem::remove_all(data);
  fmtest::WriteFile(data, "a file where the audio folder was");
  CMessageBoxAnswer ok(IDOK);
  AfxClearMessageBoxLog();
  Choose(media.avi);
  EXPECT_FALSE(ImportVideoFile(m_doc, nullptr));
  // The folder is put back before the checks, since a failing ASSERT would otherwise leave the
  // test with the path still blocked.
  std::filesystem::remove(data);
  std::filesystem::create_directory(data);
  ASSERT_EQ(AfxMessageBoxLog().size(), 2u) << "the question, then the failure";
  EXPECT_EQ(AfxMessageBoxLog()[1].text.rfind("Out of memory.\n", 0), 0u) << AfxMessageBoxLog()[1].text;
  EXPECT_EQ(Steps(), before);
  EXPECT_FALSE(m_doc->IsModified());
  ASSERT_EQ(Track()->GetClipCount(TRUE), 1);
  EXPECT_EQ(Track()->GetClip(0)->GetPath(), media.silent);
  for (int t = 0; t < 4; t++) EXPECT_TRUE(Waves(t).empty()) << t;
}
