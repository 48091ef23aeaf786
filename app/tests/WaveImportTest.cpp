// Wave files into tracks through the audio engine on its virtual card: a
// split stereo file into two new tracks, one clip into one new track, a new
// clip in an existing track, each as one undo step that restores the song
// byte for byte; and the failures, each reported and leaving the song as it
// was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AfxMsgBox.h"
#include "AppTestSupport.h"
#include "CTarvelinDocTemplate.h"
#include "AudError.h"
#include "AudLibrary.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CDocCommandHooks.h"
#include "CInsertEvent.h"
#include "CStream.h"
#include "DocTestSupport.h"
#include "ImportWave.h"
#include "SeqEngine.h"
#include "TestEnv.h"
#include "TrackCommandTestSupport.h"
#include "WaveFileTestSupport.h"
#include "CDialog.h"
#include "CWatcher.h"
#include "CYesNoAllDlg.h"
#include "DocHints.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <deque>

namespace {

// Each test works on a song whose audio document is swapped for one that keeps its data in a fresh
// temporary folder. The fixture owns `m_aud` and only borrows `m_songAud`, which goes back to the
// song before the base class tears it down.
class WaveImportTest : public CTrackDocTest {
 protected:
  // A failed ASSERT leaves SetUp early and gtest still runs TearDown, so `m_bOpened` is set right
  // after the engine opens: AudClose then runs just for an engine that was really opened.
  void SetUp() override {
    CTrackDocTest::SetUp();
    ASSERT_EQ(AudOpen("Sonadrive", FALSE, 0x7FFFFFFF), 0);
    m_bOpened = true;
    m_dir = fmtest::MakeTempDir("waveimport");
    m_aud = CAudDocument::Create();
    ASSERT_NE(m_aud, nullptr);
    ASSERT_TRUE(m_aud->SetDataPath(m_dir.c_str()));
    m_songAud = Seq()->m_pAudDoc;
    Seq()->m_pAudDoc = m_aud;
    g_bWaveStereoSplit = TRUE;
    AfxClearMessageBoxLog();
  }
  // The order matters: undo steps and tracks go while `m_aud` still exists, then the song gets its
  // own audio document back, then the base class ends the song. Only after that is `m_aud` deleted
  // and the engine closed.
  void TearDown() override {
    WaveImportParts::Get() = WaveImportParts{};
    g_bWaveStereoSplit = TRUE;
    if (m_doc) {
      m_doc->GetUndoHistory().Clear();
      for (int n = 0; n < 8; ++n)
        if (CTrack* t = Track(n)) CTrack::Delete(t);
      Seq()->m_pAudDoc = m_songAud;
    }
    CTrackDocTest::TearDown();
    delete m_aud;
    if (m_bOpened) AudClose();
  }
  // Writes 4410 frames of 16 bits at 44100 per second, a tenth of a second. With two channels a
  // frame takes 16 * 2 / 8 = 4 bytes, so the data chunk holds 17640 bytes. Writing the same name
  // again replaces the file.
  std::string Wave(const char* name, int channels) {
    wavetest::WaveShape w;
    w.channels = (uint16_t)channels;
    w.frames = 4410;
    return wavetest::WriteWave(m_dir + "/" + name, w);
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const AfxMessageBoxRecord& r : AfxMessageBoxLog()) texts.push_back(r.text);
    return texts;
  }
  // The wave clips of a track's clips, as names.
  std::vector<std::string> WaveNames(int n) {
    std::vector<std::string> names;
    // A missing track gives an empty list, the same as a track without wave clips, so a test that
    // cares about the difference must also check the track itself.
    CTrack* t = Track(n);
    for (int c = 0; t && c < t->GetClipCount(); c++)
      for (int i = 0; i < t->GetClip(c)->GetEventCount(); i++) {
        // The event is a copy that owns what it holds: keep it while reading.
        const CEvent e = t->GetClip(c)->GetEventAt(i);
        if (CAudEvent* a = e.GetAudEvent()) names.push_back(a->GetDescription());
      }
    return names;
  }
  std::string m_dir;
  CAudDocument* m_aud = nullptr;
  CAudDocument* m_songAud = nullptr;
  bool m_bOpened = false;
};

// The cases run in turn on one document, so each round first removes the tracks and undo steps of
// the round before. `names3` to `clips3` say what tracks 3 and 4 must look like after the import;
// a `pan4` of -1 marks a case where track 4 must not exist and is not compared.
TEST_F(WaveImportTest, IntoTracksAsOneUndoStep) {
  struct Case {
    const char* what;
    int channels;
    BOOL split;
    bool existing;   // track 3 has a clip and settings of its own
    std::vector<std::string> names3, names4;
    int pan3, vol3, pan4;
    bool port3Audio, track4, clockAudio;
    int clips3;
  } cases[] = {
      {"split stereo into missing tracks", 2, TRUE, false, {"Duo1"}, {"Duo2"}, 0, 127, 127, true, true, true, 1},
      {"unsplit stereo into a missing track", 2, FALSE, false, {"Duo"}, {}, 64, 127, -1, true, false, true, 1},
      {"mono into an existing track", 1, TRUE, true, {"Duo"}, {}, 20, 90, -1, false, false, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int n = 0; n < 8; ++n)
      if (CTrack* t = Track(n)) CTrack::Delete(t);
    m_doc->GetUndoHistory().Clear();
    // Starting from the internal clock makes the switch to the audio clock visible in every round.
    Seq()->SetClock(CSeq::ClockInternal);
    g_bWaveStereoSplit = c.split;
    // Port, pan and volume are given values that differ from those a new track gets in the other
    // cases (pan 0 or 64, volume 127, an audio port), so an import that overwrote them would show.
    // The clip made here is why this case expects two clips afterwards.
    if (c.existing) {
      CTrack* t = MakeTrack(3);
      CStream::Create(t, 0, TRUE);
      t->SetPort(2);
      t->SetPan(20);
      t->SetVolume(90);
    }
    // Taken after the track is prepared, so undo has to bring back the prepared track 3 and not an
    // empty song.
    const std::string before = doctest::SongBytes(Seq());
    const int steps = m_doc->GetUndoHistory().GetSize();
    ASSERT_TRUE(ImportWaveFileToTrack(m_doc, 3, 480, Wave("Duo.wav", c.channels).c_str()));
    EXPECT_TRUE(Boxes().empty());
    ASSERT_NE(nullptr, Track(3));
    // The names come from the file name: Duo.wav gives "Duo" for a single event, and "Duo1" and
    // "Duo2" when the two channels are split.
    EXPECT_EQ(c.names3, WaveNames(3));
    EXPECT_EQ(c.names4, WaveNames(4));
    EXPECT_EQ(c.clips3, Track(3)->GetClipCount());
    EXPECT_EQ(c.pan3, Track(3)->m_nPan);
    EXPECT_EQ(c.vol3, Track(3)->m_nVolume);
    // A track made by the import plays on the first audio port; the track that was already there
    // stays on its port 2.
    EXPECT_EQ(c.port3Audio ? SeqWrapAudioPort(0) : 2, Track(3)->m_nPort);
    EXPECT_EQ(c.track4, Track(4) != nullptr);
    if (c.track4) {
      EXPECT_EQ(c.pan4, Track(4)->m_nPan);
      EXPECT_EQ(127, Track(4)->m_nVolume);
      EXPECT_EQ(SeqWrapAudioPort(0), Track(4)->m_nPort);
    }
    EXPECT_EQ(c.clockAudio ? CSeq::ClockAudio : CSeq::ClockInternal, Seq()->m_eClock);
    // The imported clip is the last of its track: index 0 in a new track, index 1 behind the clip
    // that the existing track already had.
    const CStream* clip = Track(3)->GetClip(Track(3)->GetClipCount() - 1);
    ASSERT_EQ(1, clip->GetEventCount());
    EXPECT_EQ(480u, clip->GetEventAt(0).GetTime());
    // Making one or two tracks, inserting the events and switching the clock must together add a
    // single step, or one Undo would leave part of the import behind.
    EXPECT_EQ(steps + 1, m_doc->GetUndoHistory().GetSize()) << "one step";
    std::string name;
    m_doc->GetUndoHistory().GetUndoMenuText(name);
    EXPECT_NE(std::string::npos, name.find("Insert Event")) << name;
    // Taken before Undo, so that the song after Redo can be compared with the song right after the
    // import.
    const std::string after = doctest::SongBytes(Seq());
    ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
    // Compared with == inside EXPECT_TRUE because EXPECT_EQ would print both serialized songs on a
    // mismatch.
    EXPECT_TRUE(before == doctest::SongBytes(Seq())) << "undo gives the song back byte for byte";
    ASSERT_TRUE(m_doc->GetUndoHistory().Redo());
    EXPECT_TRUE(after == doctest::SongBytes(Seq())) << "redo does the import again";
  }
}

// Each case breaks the import at another point, and the song must come out with the same bytes, no
// new tracks and no new undo step. Stereo splitting is on from SetUp, so Duo.wav needs two
// insertions and `failInsert` 2 fails after the first has already succeeded.
TEST_F(WaveImportTest, FailuresAreReportedAndChangeNothing) {
  const std::string text = m_dir + "/notes.wav";
  ASSERT_TRUE(fmtest::WriteFile(text, "not a wave file at all\n"));
  const std::string duo = Wave("Duo.wav", 2);
  const char* unsupported = "Unable to import wave file.  Unsupported format or full audio disk.";
  struct Case {
    const char* what;
    std::string path;
    int engine;     // 0: the real engine, 1: gives up on the user's word, 2: fails
    int failInsert;  // the insertion that fails (1, 2), 0 none
    std::vector<std::string> boxes;
  } cases[] = {
      {"a text file named .wav", text, 0, 0, {unsupported}},
      {"the engine gives up", duo, 1, 0, {}},
      {"the engine fails", duo, 2, 0, {unsupported}},
      {"the first insertion fails", duo, 0, 1, {"Out of memory."}},
      {"the second insertion fails", duo, 0, 2, {"Out of memory."}},
  };
  // Gives the song some content of its own, so that a failure path that removes too much shows up
  // in the byte comparison.
  MakeTrack(1)->SetName("Keep");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AfxClearMessageBoxLog();
    WaveImportParts& parts = WaveImportParts::Get();
    parts = WaveImportParts{};
    if (c.engine)
      parts.importRiffWave = [&c](CAudDocument*, LPCSTR, CAudEvent*, CAudEvent*) {
        theAudHR.store(c.engine == 1 ? (HRESULT)0x80004004u : (HRESULT)0x80004005u);
        return FALSE;
      };
    int inserts = 0;
    if (c.failInsert)
      parts.insertEvent = [&](CStream* clip, int at, const CEvent& e) -> CInsertEvent* {
        // With `failInsert` 2 the first call counts to 1 and makes a real insertion, and the
        // second counts to 2 and returns null. The import then has to take the first insertion
        // back.
        return ++inserts == c.failInsert ? nullptr : CInsertEvent::Create(clip, at, e, nullptr);
      };
    const std::string before = doctest::SongBytes(Seq());
    const int steps = m_doc->GetUndoHistory().GetSize();
    EXPECT_FALSE(ImportWaveFileToTrack(m_doc, 3, 0, c.path.c_str()));
    EXPECT_EQ(c.boxes, Boxes());
    EXPECT_TRUE(before == doctest::SongBytes(Seq())) << "the song is unchanged";
    // Tracks made for the import have to go again when it fails, even after one of them received
    // its event.
    EXPECT_EQ(nullptr, Track(3));
    EXPECT_EQ(nullptr, Track(4));
    EXPECT_EQ(steps, m_doc->GetUndoHistory().GetSize());
  }
}

// Calls the import on bare events, without tracks or undo. A note event is refused in either
// place.
TEST_F(WaveImportTest, EventsMustBeWaveEventsAndTheSplitSwitchDecides) {
  const std::string duo = Wave("Duo.wav", 2);
  CEvent note, wave, second;
  note.Init(CEvent::Note, 0);
  wave.Init(CEvent::Audio, 0);
  second.Init(CEvent::Audio, 0);
  EXPECT_FALSE(ImportWaveFile(Seq(), note, &second, duo.c_str()));
  EXPECT_FALSE(ImportWaveFile(Seq(), wave, &note, duo.c_str()));
  // The second call had a valid first event and a wrong second one; the first still has no
  // duration, so both are checked before anything is filled in.
  EXPECT_EQ(0, wave.GetAudEvent()->GetDuration()) << "nothing imported";
  g_bWaveStereoSplit = FALSE;
  ASSERT_TRUE(ImportWaveFile(Seq(), wave, &second, duo.c_str()));
  EXPECT_EQ("Duo", wave.GetAudEvent()->GetDescription());
  EXPECT_EQ(0, second.GetAudEvent()->GetDuration()) << "split off: the second event stays empty";
  CEvent left, right;
  left.Init(CEvent::Audio, 0);
  right.Init(CEvent::Audio, 0);
  g_bWaveStereoSplit = TRUE;
  ASSERT_TRUE(ImportWaveFile(Seq(), left, &right, duo.c_str()));
  EXPECT_EQ("Duo1", left.GetAudEvent()->GetDescription());
  EXPECT_EQ("Duo2", right.GetAudEvent()->GetDescription());
  // The duration counts frames, not the samples of both channels: 4410, as `Wave` wrote them.
  EXPECT_EQ(4410, right.GetAudEvent()->GetDuration());
}

}  // namespace


// Once the program has started, Insert > Wave File imports into the current
// track at the Now time, asking for the file; while the transport plays the
// song's clock stays as it was.
class WaveImportShellTest : public apptest::ShellTest {};

TEST_F(WaveImportShellTest, InsertWaveFileAsksAndKeepsTheClockWhilePlaying) {
  ASSERT_TRUE(Start());
  // The rest of the test calls through this hook, so an unset one must stop it here.
  ASSERT_TRUE(CDocCommandHooks::Get().importWaveFile);
  auto* doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
  ASSERT_NE(nullptr, doc);
  CSeq* seq = doc->GetSeq();
  ASSERT_NE(nullptr, seq->m_pAudDoc) << "the program's songs have their audio document";
  const std::string dir = fmtest::MakeTempDir("waveimportshell");
  wavetest::WaveShape w;
  const std::string path = wavetest::WriteWave(dir + "/Solo.wav", w);
  seq->SetClock(CSeq::ClockInternal);
  doc->SetCurrentTrack(5);
  seq->SetNow(240);
  // An empty answer stands for Cancel in the file dialog.
  doctest::AnswerFileDialog("");
  CDocCommandHooks::Get().importWaveFile(doc, 5, 240);
  EXPECT_EQ(nullptr, seq->GetTrack(5)) << "Cancel changes nothing";
  EXPECT_EQ(0, doc->GetUndoHistory().GetSize());
  // The flag is set by hand instead of starting the transport, and reset before the next ASSERT
  // can leave the test. The import below gets its path directly, so no dialog is involved.
  app->m_bPlaying = TRUE;
  EXPECT_TRUE(ImportWaveFileToTrack(doc, 5, 240, path.c_str()));
  app->m_bPlaying = FALSE;
  ASSERT_NE(nullptr, seq->GetTrack(5));
  EXPECT_EQ(CSeq::ClockInternal, seq->m_eClock) << "not while playing";
  // The same import with the transport stopped, this time through the dialog and into track 6; now
  // the clock does change to audio.
  doctest::AnswerFileDialog(path);
  CDocCommandHooks::Get().importWaveFile(doc, 6, 240);
  ASSERT_NE(nullptr, seq->GetTrack(6));
  EXPECT_EQ(CSeq::ClockAudio, seq->m_eClock);
  EXPECT_EQ(std::string(dir), std::string(app->m_pathWaves.GetCurrent().GetString())) << "the folder is remembered";
  // A document still flagged as modified would have MFC ask about saving when it closes.
  doc->GetUndoHistory().Clear();
  doc->SetModifiedFlag(FALSE);
}

namespace {
// A wave file rewritten with another length and a later time of writing.
void Rewrite(const std::string& path, uint32_t frames, int secondsLater) {
  wavetest::WaveShape w;
  w.frames = frames;
  wavetest::WriteWave(path, w);
  struct stat st;
  // A fatal assertion needs a function that returns void, and it leaves just this helper: the
  // calling test goes on.
  ASSERT_EQ(0, stat(path.c_str(), &st));
  // The access time is kept and the second entry, the time of writing, is moved. Successive calls
  // in a test pass growing offsets (0, 2, 4, 6), because writes in quick succession could
  // otherwise end up with the same time.
  timespec times[2] = {st.st_atim, st.st_mtim};
  times[1].tv_sec += secondsLater;
  ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0));
}

// A stand-in editor: a child that runs until it is told to end.
pid_t StartEditor() {
  pid_t pid = 0;
  const char* argv[] = {"sleep", "60", nullptr};
  char sleepPath[] = "/bin/sleep";
  // An EXPECT, since a function with a return value cannot use ASSERT. The child ends by itself
  // after a minute, should a test stop before it kills it.
  EXPECT_EQ(0, posix_spawn(&pid, sleepPath, nullptr, nullptr, const_cast<char**>(argv), environ));
  return pid;
}
}  // namespace

// Two watched wave files: a change asks once per file ("Yes" reloads one
// as one undo step, with the track-contents hint), "Yes to All" on the first
// reloads both without a second question, the next activation asks again and
// "No to All" reloads nothing; once the editors end the watchers go and so
// do their files.
TEST_F(WaveImportTest, WatchedWaveFilesReloadWhenAskedAndGoWithTheirEditors) {
  // Both files are mono, so each import adds one clip with one event to track 3.
  ASSERT_TRUE(ImportWaveFileToTrack(m_doc, 3, 480, Wave("Duo.wav", 1).c_str()));
  ASSERT_TRUE(ImportWaveFileToTrack(m_doc, 3, 480 * 8, Wave("Trio.wav", 1).c_str()));
  // An event is kept as its clip and index, because GetEventAt returns a copy that would not show
  // a later reload.
  std::vector<std::pair<CStream*, int>> events;
  for (int c = 0; c < Track(3)->GetClipCount(); ++c)
    for (int i = 0; i < Track(3)->GetClip(c)->GetEventCount(); ++i)
      if (Track(3)->GetClip(c)->GetEventAt(i).GetAudEvent()) events.push_back({Track(3)->GetClip(c), i});
  ASSERT_EQ(events.size(), 2u);
  auto duration = [&](const std::pair<CStream*, int>& ev) {
    const CEvent e = ev.first->GetEventAt(ev.second);
    return e.GetAudEvent() ? e.GetAudEvent()->GetDuration() : -1;
  };
  // 4410 frames, so the rewrites below to 8820 and 2205 frames show as exactly twice and half of
  // it.
  const LONG original = duration(events[0]);
  const std::string fileA = m_dir + "/edit-a.wav", fileB = m_dir + "/edit-b.wav";
  // The files exist in their first state before the watchers are made, so the first CheckAll has
  // no change to find.
  Rewrite(fileA, 4410, 0);
  Rewrite(fileB, 4410, 0);
  const pid_t editorA = StartEditor(), editorB = StartEditor();
  CWatcherArray& watchers = CWatcherArray::Get();
  // The array is shared by the whole program; emptying it makes the counts below those of this
  // test.
  watchers.RemoveAll();
  watchers.Add(std::make_unique<CWaveWatcher>(events[0].first, events[0].second, fileA, editorA));
  watchers.Add(std::make_unique<CWaveWatcher>(events[1].first, events[1].second, fileB, editorB));

  std::vector<std::string> captions;
  std::deque<int> answers;
  // Each question adds its caption and takes the next answer. An unexpected question finds the
  // queue empty and is cancelled, but its caption still makes the count wrong. The hook refers to
  // locals of this test, so it is removed before the test ends.
  CDialog::SetModalHook([&](CDialog* d) {
    CString caption;
    d->GetWindowText(caption);
    captions.push_back(caption.GetString());
    const int a = answers.empty() ? IDCANCEL : answers.front();
    if (!answers.empty()) answers.pop_front();
    d->EndDialog(a);
  });
  struct HintCount : CView {
    int n = 0;
    // Adds one for a track-contents hint whose object is -1, which stands for all tracks; hints
    // for a single track do not count.
    void OnUpdate(CView*, LPARAM hint, CObject* p) override { n += hint == HINT_TRACK_CONTENTS && (LPARAM)p == -1; }
    void OnDraw(CDC*) override {}
  } hints;
  m_doc->AddView(&hints);

  watchers.CheckAll();
  EXPECT_TRUE(captions.empty()) << "nothing changed";
  EXPECT_EQ(watchers.GetCount(), 2);

  Rewrite(fileA, 8820, 2);
  answers = {IDYES};
  const int steps = m_doc->GetUndoHistory().GetSize();
  watchers.CheckAll();
  EXPECT_EQ(captions, (std::vector<std::string>{"Audio Event 'Duo' - Tarvelin Orvatone"}));
  EXPECT_EQ(duration(events[0]), 2 * original);
  EXPECT_EQ(m_doc->GetUndoHistory().GetSize(), steps + 1);
  EXPECT_EQ(hints.n, 1) << "the whole song's tracks";
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  // The file on disk still has 8820 frames: undo changes the event, not the watched file.
  EXPECT_EQ(duration(events[0]), original) << "the reload undoes";

  captions.clear();
  Rewrite(fileA, 2205, 4);
  Rewrite(fileB, 2205, 4);
  // A single answer for two changed files: the second must reload without a dialog, or there would
  // be two captions.
  answers = {CYesNoAllDlg::IDYESALL};
  watchers.CheckAll();
  EXPECT_EQ(captions.size(), 1u) << "Yes to All answers for the rest of the pass";
  EXPECT_EQ(duration(events[0]), original / 2);
  EXPECT_EQ(duration(events[1]), original / 2);

  captions.clear();
  Rewrite(fileA, 8820, 6);
  Rewrite(fileB, 8820, 6);
  answers = {CYesNoAllDlg::IDNOALL};
  // Both files now hold 8820 frames while the events stay at 2205. The earlier "Yes to All" must
  // not carry over into this pass.
  watchers.CheckAll();
  EXPECT_EQ(captions.size(), 1u) << "a new pass asks again";
  EXPECT_EQ(duration(events[0]), original / 2) << "No to All reloads nothing";
  EXPECT_EQ(duration(events[1]), original / 2);

  // The editors end: their watchers go with their files.
  kill(editorA, SIGTERM);
  kill(editorB, SIGTERM);
  // Both have ended (not yet reaped: the watchers ask for that themselves).
  for (pid_t editor : {editorA, editorB}) {
    siginfo_t info{};
    // Waits until the child has ended but, through WNOWAIT, leaves its exit status in place. A
    // plain wait would take the status the watchers need to notice the end.
    ASSERT_EQ(0, waitid(P_PID, (id_t)editor, &info, WEXITED | WNOWAIT));
  }
  captions.clear();
  watchers.CheckAll();
  EXPECT_TRUE(captions.empty());
  EXPECT_EQ(watchers.GetCount(), 0);
  EXPECT_NE(access(fileA.c_str(), F_OK), 0);
  EXPECT_NE(access(fileB.c_str(), F_OK), 0);
  CDialog::SetModalHook(nullptr);
  // `hints` lives on the stack, so the document must let go of it before the test returns.
  m_doc->RemoveView(&hints);
}

// The watched index follows the clip's insertions, removals and exchanges;
// a removal over it leaves nothing to watch; another clip's news change
// nothing; the clip's end forgets the clip.
TEST_F(WaveImportTest, TheWatchedIndexFollowsItsClip) {
  struct Step {
    const char* what;
    int kind;   // 0 insert, 1 remove, 2 exchange
    int a, b;
    bool otherClip;
    int expected;
  };
  const Step steps[] = {
      {"insert before", 0, 2, 3, false, 10},   {"insert at", 0, 10, 1, false, 11},
      {"insert after", 0, 12, 5, false, 11},   {"another clip", 0, 0, 4, true, 11},
      {"remove before", 1, 0, 4, false, 7},    {"remove after", 1, 8, 2, false, 7},
      {"exchange a", 2, 7, 1, false, 1},       {"exchange b", 2, 3, 1, false, 3},
      {"exchange neither", 2, 2, 4, false, 3}, {"remove over it", 1, 2, 3, false, -1},
      {"nothing after that", 0, 0, 2, false, -1},
  };
  CTrack* t = MakeTrack(3);
  CStream* clip = CStream::Create(t, 0, TRUE);
  CStream* other = CStream::Create(MakeTrack(4), 0, TRUE);
  const std::string file = m_dir + "/watched.wav";
  Rewrite(file, 441, 0);
  // The clips get no events here: the watcher is told of each change by direct calls, so 7 is just
  // a starting number.
  auto w = std::make_unique<CWaveWatcher>(clip, 7, file, 0);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    CStream* c = s.otherClip ? other : clip;
    if (s.kind == 0) w->OnEventsInserted(c, s.a, s.b);
    if (s.kind == 1) w->OnEventsRemoved(c, s.a, s.b);
    if (s.kind == 2) w->OnEventsExchanged(c, s.a, s.b);
    EXPECT_EQ(w->GetIndex(), s.expected);
  }
  EXPECT_FALSE(w->Check()) << "nothing left to watch";
  // A second watcher is needed because the first has already lost its index; this one still has a
  // clip and index to forget.
  auto kept = std::make_unique<CWaveWatcher>(clip, 0, m_dir + "/kept.wav", 0);
  CTrack::Delete(t);
  EXPECT_EQ(kept->GetClip(), nullptr) << "the clip's end forgets it";
  EXPECT_EQ(kept->GetIndex(), -1);
  w.reset();
  EXPECT_NE(access(file.c_str(), F_OK), 0) << "the watcher's file goes with it";
}
