/*
 * Drives the audio document through tracks, properties, temporary file names, copies, playback
 * position and shared effect objects. The fixture registers two recording listeners before each
 * test, so a test can check the resulting state as well as which notices came and in what order.
 * Some tests run with no driver open and look at defaults and failure paths; others open the test
 * driver and steer its device through the driver's own log object. Order matters there: documents
 * hold effect objects that live in the driver, so they have to be gone before the last close.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "AudLibrary.h"
#include "AudSettings.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudFx.h"
#include "CAudTrack.h"
#include "CAudTransport.h"
#include "CAutomationTrack.h"
#include "CPlugInDst.h"
#include "CVideoGraph.h"
#include "CVideoTrack.h"
#include "TestEnv.h"
#include "lib/FxTestLog.h"
#include "win32/Win32Module.h"

namespace {

// Serves both as the driver name for AudOpen and as the module name under which an export of the
// driver is looked up.
const char kFxDriver[] = "FmFxTestDriver";

// Records the track notices in order.
class CTrackLog : public IAudTrackAdvise {
public:
  void OnAuxBusChanged(CAudTrack*, int, BOOL) override {}
  void OnTrackAdded(CAudTrack* t) override { Add("add", t, t->GetTrackNumber()); }
  void OnTrackRemoved(CAudTrack* t) override { Add("remove", t, t->GetTrackNumber()); }
  // The insert notices may come without a track; they are then logged with -1 instead of reading a
  // number through a null pointer.
  void OnInsertAdded(CAudTrack* t, IFxInsert*) override { Add("insert+", t, t ? t->GetTrackNumber() : -1); }
  void OnInsertRemoved(CAudTrack* t, IFxInsert*) override { Add("insert-", t, t ? t->GetTrackNumber() : -1); }
  void OnTrackRenumbered(CAudTrack* t, int n) override { Add("renumber", t, n); }
  // Compares the announced value with what the track reports at that moment. A notice sent before
  // the flag is stored logs "archive", one sent afterwards would log "archive-same". The number
  // logged is the new flag, not the track number.
  void OnArchiveChanged(CAudTrack* t, BOOL b) override { Add(t->GetArchive() == b ? "archive-same" : "archive", t, b); }
  // An entry is the word and the number, such as "add 5". The track pointer is left out, so the
  // log stays valid after the track is destroyed.
  void Add(const char* what, CAudTrack*, int n) { log.push_back(std::string(what) + " " + std::to_string(n)); }
  std::vector<std::string> log;
};

// Keeps the bare document pointers. Those in destroyed no longer point to a live object, so they
// may be compared but not dereferenced.
class CProjectLog : public IAudProjectAdvise {
public:
  void OnProjectCreated() override {}
  void Reserved2() override {}
  void OnProjectPath(LPCSTR) override {}
  void OnPlayDocChanged(CAudDocument*) override {}
  void OnDocCreated(CAudDocument* d) override { created.push_back(d); }
  void OnDocDestroyed(CAudDocument* d) override { destroyed.push_back(d); }
  std::vector<CAudDocument*> created, destroyed;
};

// Documents from Create and CreateCopy belong to the caller and end with a plain delete. With
// DocPtr that happens at the end of the scope, or earlier at a reset when a test needs the
// destruction at a certain point.
struct DocDeleter {
  void operator()(CAudDocument* d) const { delete d; }
};
using DocPtr = std::unique_ptr<CAudDocument, DocDeleter>;

// Returns the track numbers in the order the document's dictionary holds them, which callers
// compare with ascending lists. On the way it checks that each track's own number agrees with the
// key it is filed under, since a renumbering has to change both.
std::vector<int> TrackNumbers(CAudDocument& doc) {
  std::vector<int> v;
  for (int i = 0; i < doc.GetTracks().GetCount(); i++) {
    v.push_back(doc.GetTracks().GetKeyAt(i));
    EXPECT_EQ(doc.GetTracks().GetValueAt(i)->GetTrackNumber(), doc.GetTracks().GetKeyAt(i));
  }
  return v;
}

class AudDocumentTest : public ::testing::Test {
protected:
  // Settings are cleared before the test body creates a document or opens the engine, so values
  // left by an earlier test have no influence.
  void SetUp() override {
    fmtest::ClearSettingsDir();
    AudSetTrackAdvise(&m_tracks);
    AudSetProjectAdvise(&m_project);
  }
  // Opens are counted, so closing repeats until no file system is left; a test may therefore open
  // more than once and leave the closing to this loop. Documents local to the test body are
  // already destroyed by now.
  void TearDown() override {
    while (AudGetFileSys()) AudClose();
    // Both logs are members of the fixture and die with it, so the engine must not keep pointers
    // to them.
    AudSetTrackAdvise(nullptr);
    AudSetProjectAdvise(nullptr);
  }
  CTrackLog m_tracks;
  CProjectLog m_project;
};

TEST_F(AudDocumentTest, WithoutADriverTheDefaultsAndNoEffects) {
  DocPtr doc(CAudDocument::Create());
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->GetSampleRate(), 44100);
  EXPECT_EQ(doc->GetBitDepth(), 16);
  EXPECT_EQ(CAudDocument::GetFxLoopCount(), 0);
  EXPECT_EQ(CAudDocument::GetFxMasterCount(), 0);
  EXPECT_EQ(doc->GetMixAutomation(), nullptr);
  // Creation is asked for with TRUE, but without a driver there is no effect factory to make the
  // insert. The count of tracks below shows that the failed request left no track 1 behind.
  EXPECT_EQ(doc->GetFxInsert(1, TRUE), nullptr);
  EXPECT_EQ(doc->GetFxInserts().GetCount(), 0);
  EXPECT_EQ(doc->GetTracks().GetCount(), 0) << "no insert means no track made for it";
  EXPECT_EQ(doc->GetLoopFrom(), -1);
  EXPECT_EQ(doc->GetPunchThru(), -1);
  EXPECT_EQ(doc->GetFramesPerFoot(), 16);
  EXPECT_EQ(m_project.created, std::vector<CAudDocument*>{doc.get()});
  // The raw pointer is kept because reset clears the smart pointer before the notice is checked.
  CAudDocument* p = doc.get();
  doc.reset();
  EXPECT_EQ(m_project.destroyed, std::vector<CAudDocument*>{p});
}

TEST_F(AudDocumentTest, TracksByNumberWithTheirNotices) {
  DocPtr doc(CAudDocument::Create());
  // FALSE only looks the track up, TRUE makes it when it is absent. Asking again with TRUE gives
  // the existing track and no second "add" notice.
  EXPECT_EQ(doc->GetTrack(5, FALSE), nullptr);
  CAudTrack* t = doc->GetTrack(5, TRUE);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->GetDocument(), doc.get());
  EXPECT_EQ(t->GetTrackNumber(), 5);
  EXPECT_EQ(doc->GetTrack(5, TRUE), t);

  // A clip on a track survives the track: it belongs to the song.
  CAudEvent* clip = CAudEvent::Create();
  ASSERT_TRUE(clip->InsertSilence(0, 1000));
  // The clip is 1000 long and starts at 500, so the document ends at 1500.
  t->Add(500, clip);
  EXPECT_EQ(doc->CalcDuration(), 1500);
  auto* replacement = new CAudTrack;
  // The document takes over the new track and drops the old one, together with its placement of
  // the clip, so the duration falls to 0.
  doc->SetTrack(5, replacement);
  EXPECT_EQ(doc->GetTrack(5, FALSE), replacement);
  EXPECT_EQ(doc->CalcDuration(), 0);
  EXPECT_TRUE(doc->DestroyTrack(5));
  EXPECT_TRUE(doc->DestroyTrack(5)) << "no track is success";
  // Still readable after its track is gone, and the test has to destroy it itself.
  EXPECT_EQ(clip->GetDuration(), 1000);
  CAudEvent::Destroy(clip);
  // The middle pair comes from SetTrack, which reports the old track's removal before the new
  // one's arrival. The second DestroyTrack found nothing and added no entry.
  EXPECT_EQ(m_tracks.log, (std::vector<std::string>{"add 5", "remove 5", "add 5", "remove 5"}));
}

TEST_F(AudDocumentTest, ShiftAndRenumberNeverLoseATrack) {
  // Each case starts with tracks 1, 3 and 4 and moves those numbered first or higher by delta. For
  // {3, +1}, 4 becomes 5 and 3 becomes 4, giving 1, 4, 5; 3 has to end up on a number that was
  // occupied at the start. For {1, +2}, 1 lands on the old number 3 while 3 and 4 go to 5 and 6.
  struct Case {
    int first, delta;
    std::vector<int> want;
  } cases[] = {{3, +1, {1, 4, 5}}, {3, -1, {1, 2, 3}}, {1, +2, {3, 5, 6}}, {4, -3, {1, 3, 4}}};
  for (const Case& c : cases) {
    DocPtr doc(CAudDocument::Create());
    CAudTrack* tracks[3] = {doc->GetTrack(1, TRUE), doc->GetTrack(3, TRUE), doc->GetTrack(4, TRUE)};
    doc->ShiftTrack(c.first, c.delta);
    EXPECT_EQ(TrackNumbers(*doc), c.want) << c.first << " by " << c.delta;
    if (c.want.size() == 3) {
      // Equal numbers alone would not show that two tracks had changed places, so the track
      // objects are compared too: they keep their relative order, and in the refused case they
      // stay where they were.
      for (int i = 0; i < 3; i++) EXPECT_EQ(doc->GetTrack(c.want[(size_t)i], FALSE), tracks[i]);
    }
  }
  // The last case shifts 4 onto 1, which is taken: refused, nothing moved.
  DocPtr doc(CAudDocument::Create());
  CAudTrack* one = doc->GetTrack(1, TRUE);
  CAudTrack* two = doc->GetTrack(2, TRUE);
  // Drops the "add" entries of the two tracks, so that the log shows what the renumbering calls
  // report.
  m_tracks.log.clear();
  EXPECT_FALSE(doc->RenumberTrack(2, 1));
  EXPECT_EQ(doc->GetTrack(1, FALSE), one);
  EXPECT_EQ(doc->GetTrack(2, FALSE), two);
  EXPECT_TRUE(m_tracks.log.empty());
  EXPECT_TRUE(doc->RenumberTrack(2, 7));
  EXPECT_EQ(two->GetTrackNumber(), 7);
  // A successful renumbering is a single notice with the new number, not a removal followed by an
  // addition.
  EXPECT_EQ(m_tracks.log, std::vector<std::string>{"renumber 7"});
}

TEST_F(AudDocumentTest, SwapTrackDocumentMovesAOneSidedTrack) {
  DocPtr a(CAudDocument::Create()), b(CAudDocument::Create());
  CAudTrack* t = a->GetTrack(2, TRUE);
  // Only a has a track 2, so this is a plain move: a's slot becomes empty and the track's document
  // pointer changes to b.
  a->SwapTrackDocument(2, b.get());
  EXPECT_EQ(a->GetTrack(2, FALSE), nullptr);
  EXPECT_EQ(b->GetTrack(2, FALSE), t);
  EXPECT_EQ(t->GetDocument(), b.get());
  CAudTrack* u = a->GetTrack(2, TRUE);
  // Now both documents have a track 2, and the two are exchanged, again with their document
  // pointers.
  a->SwapTrackDocument(2, b.get());
  EXPECT_EQ(a->GetTrack(2, FALSE), t);
  EXPECT_EQ(b->GetTrack(2, FALSE), u);
  EXPECT_EQ(u->GetDocument(), b.get());
}

TEST_F(AudDocumentTest, SoloMuteAndArchive) {
  DocPtr doc(CAudDocument::Create());
  CAudTrack* a = doc->GetTrack(1, TRUE);
  CAudTrack* b = doc->GetTrack(2, TRUE);
  a->SetMute(TRUE);
  EXPECT_TRUE(a->IsMuteOrNotSolo());
  EXPECT_FALSE(b->IsMuteOrNotSolo());
  // One soloed track changes the answer for every track here: the muted a is heard and the unmuted
  // b is not.
  a->SetSolo(TRUE);
  EXPECT_TRUE(doc->HasSoloTracks());
  EXPECT_FALSE(a->IsMuteOrNotSolo()) << "a soloed track sounds even when muted";
  EXPECT_TRUE(b->IsMuteOrNotSolo());
  a->SetSolo(FALSE);
  EXPECT_FALSE(doc->HasSoloTracks());
  m_tracks.log.clear();
  b->SetArchive(TRUE);
  EXPECT_TRUE(b->GetArchive());
  // The 1 is the new flag value; the track itself has number 2.
  EXPECT_EQ(m_tracks.log, std::vector<std::string>{"archive 1"}) << "told before the flag is stored";
}

TEST_F(AudDocumentTest, ControllersBussesAndProperties) {
  DocPtr doc(CAudDocument::Create());
  // -1 means that no value was set for this channel and controller, which keeps it apart from a
  // real value of 0.
  EXPECT_EQ(doc->GetCurrentCtrlValue(0, 7), -1);
  doc->SetCurrentCtrlValue(3, 7, 100);
  // 0x10003 cut to 16 bits is channel 3, so this overwrites the 100 set above instead of adding a
  // second entry.
  doc->SetCurrentCtrlValue(0x10003, 7, 90);   // the channel keeps its low 16 bits
  EXPECT_EQ(doc->GetCurrentCtrlValue(3, 7), 90);
  // The dictionary key has the controller in the upper 16 bits and the channel in the lower ones:
  // controller 7 on channel 3 is 0x70003.
  EXPECT_EQ(doc->GetCtrlValDict().GetKeyAt(0), 7 << 16 | 3);
  EXPECT_EQ(CAudDocument::GetMainVolCtrlNum(9), 41);
  EXPECT_EQ(CAudDocument::GetMainVolChanNum(9), 2);
  // Device 9 maps to controller 41 and channel 2, and the way back accepts channel 2 as well as 3,
  // so two neighbouring channels stand for one device.
  EXPECT_EQ(CAudDocument::GetMainDevFromController(41, 2), 9);
  EXPECT_EQ(CAudDocument::GetMainDevFromController(41, 3), 9);
  EXPECT_EQ(CAudDocument::GetMainVolChanNum(-9), -2) << "the remainder keeps the dividend's sign";

  std::string dir = fmtest::MakeTempDir("doc");
  // A folder that does not exist is refused, and the path can still be set afterwards.
  EXPECT_FALSE(doc->SetDataPath((dir + "/missing").c_str()));
  EXPECT_TRUE(doc->SetDataPath(dir.c_str()));
  doc->SetLoop(10, 20);
  doc->SetNow(5);
  // Without a driver 48000 is accepted, and as the first accepted rate it also becomes fixed for
  // this document.
  EXPECT_TRUE(doc->SetSampleRate(48000, FALSE));
  DocPtr other(CAudDocument::Create());
  // A value that the source lacks, to tell replacing from merging: after the copy it has to be
  // gone.
  other->SetCurrentCtrlValue(1, 10, 64);
  doc->CopyPropsTo(other.get());
  EXPECT_EQ(other->GetDataPath(), dir);
  EXPECT_EQ(other->GetLoopThru(), 20);
  EXPECT_EQ(other->GetNow(), 5);
  EXPECT_EQ(other->GetCurrentCtrlValue(1, 10), -1) << "controller values are replaced";
  EXPECT_EQ(other->GetCurrentCtrlValue(3, 7), 90);
  EXPECT_FALSE(other->SetSampleRate(44100, FALSE)) << "the fixed flag travels with the rate";

  DocPtr third(CAudDocument::Create());
  third->SetCurrentCtrlValue(0, 1, 1);
  // A swap works both ways: third receives the loop, position, rate and controller values, while
  // doc gets third's defaults, hence position 0 and 44100 below.
  third->SwapPropsWith(doc.get());
  EXPECT_EQ(doc->GetCurrentCtrlValue(0, 1), 1);
  EXPECT_EQ(doc->GetCurrentCtrlValue(3, 7), -1);
  EXPECT_EQ(third->GetCurrentCtrlValue(3, 7), 90);
  EXPECT_EQ(doc->GetNow(), 0);
  EXPECT_EQ(third->GetSampleRate(), 48000);
  EXPECT_EQ(doc->GetSampleRate(), 44100);
}

TEST_F(AudDocumentTest, MakeTempNameReservesAndGivesUpAfterFiveTakenNames) {
  DocPtr doc(CAudDocument::Create());
  std::string dir = fmtest::MakeTempDir("tmpname");
  ASSERT_TRUE(doc->SetDataPath(dir.c_str()));
  std::string a, b;
  ASSERT_EQ(doc->MakeTempName(a), S_OK);
  ASSERT_EQ(doc->MakeTempName(b, "MX", "wav"), S_OK);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.rfind(dir + "/~", 0), 0u) << a;
  // Without arguments the prefix is "~" and the extension "WAV"; a given extension may be lower
  // case.
  EXPECT_EQ(a.substr(a.size() - 4), ".WAV");
  EXPECT_EQ(b.rfind(dir + "/MX", 0), 0u) << b;
  EXPECT_EQ(access(a.c_str(), F_OK), 0) << "the name is reserved by its file";
  // Cuts out the stamp: the start skips the folder and the two characters "/~", and the length
  // leaves out those two and the four of ".WAV", 6 in all. With a stamp of six characters the name
  // is 12 longer than the folder, and 12 - 6 = 6.
  for (char ch : a.substr(dir.size() + 2, a.size() - dir.size() - 6)) EXPECT_TRUE(islower(ch) || isdigit(ch)) << a;

  // The next five stamps are taken: five attempts, no wait, nothing given;
  // the one after them is free again.
  auto base36 = [](uint32_t v) {
    std::string t;
    do t.insert(t.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[v % 36]);
    while (v /= 36);
    return t;
  };
  const std::string last = AudNextTempStamp(TRUE);
  const uint32_t at = (uint32_t)std::stoul(last, nullptr, 36);
  // Creates the files that the next five stamps would name, at + 1 to at + 5, so each attempt of
  // the following call meets an existing file. No other stamp may be drawn between reading the
  // last one and that call, or the numbers would no longer match.
  for (uint32_t k = 1; k <= 5; k++) {
    std::string n = dir + "/T" + base36(at + k) + ".WAV";
    int fd = open(n.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    close(fd);
  }
  std::string n = "unchanged";
  time_t start = time(nullptr);
  EXPECT_EQ(doc->MakeTempName(n, "T"), AUDERR_CANTOPEN);
  EXPECT_EQ(n, "unchanged");
  EXPECT_LE(time(nullptr) - start, 1) << "no waiting between attempts";
  // The failed call used up its five stamps, so this one starts at at + 6 and succeeds at once.
  ASSERT_EQ(doc->MakeTempName(n, "T"), S_OK);
  EXPECT_EQ(n, dir + "/T" + base36(at + 6) + ".WAV");
  // The fourth argument names a folder to use instead of the document's data path; a missing one
  // ends in the same error code.
  EXPECT_EQ(doc->MakeTempName(n, "T", nullptr, (dir + "/missing").c_str()), AUDERR_CANTOPEN);
}

// Effects and mixdowns may run many times a second: every run gets a name
// of its own, reserved on disk, however fast they come.
TEST_F(AudDocumentTest, TempNamesComeAsFastAsTheyAreAskedFor) {
  DocPtr doc(CAudDocument::Create());
  std::string dir = fmtest::MakeTempDir("tmpfast");
  ASSERT_TRUE(doc->SetDataPath(dir.c_str()));
  std::vector<std::string> names;
  const time_t start = time(nullptr);
  for (int i = 0; i < 60; i++) {
    // A fresh string for each round, so a name left over from the round before cannot pass for a
    // new one.
    std::string n;
    ASSERT_EQ(doc->MakeTempName(n, "MX"), S_OK) << "name " << i;
    EXPECT_EQ(access(n.c_str(), F_OK), 0) << n;
    names.push_back(n);
  }
  ASSERT_LE(time(nullptr) - start, 1) << "the names came within a second or two";
  // std::unique only finds equal neighbours, so the names are sorted first; it returns the end
  // when it has nothing to drop.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
}

// A document nobody gave a data path (no driver, or before the driver saw
// it) makes its files in the engine's audio data folder, never in the
// process's working folder.
TEST_F(AudDocumentTest, WithoutADataPathTempNamesAreInTheAudioDataFolder) {
  std::string work = fmtest::MakeTempDir("workdir");
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  // The working folder is a new, empty one, so a file made with a relative name would show up in
  // it.
  ASSERT_EQ(chdir(work.c_str()), 0);
  DocPtr doc(CAudDocument::Create());
  ASSERT_EQ(doc->GetDataPath(), "");
  std::string n;
  // An EXPECT, so that the test goes on to restore the working folder when this fails.
  EXPECT_EQ(doc->MakeTempName(n, "MX"), S_OK);
  EXPECT_EQ(chdir(old), 0);
  const std::string data = AudSettingDataDir();
  ASSERT_FALSE(data.empty());
  EXPECT_EQ(data[0], '/');
  EXPECT_EQ(n.rfind(data + "/MX", 0), 0u) << n << " not in " << data;
  EXPECT_EQ(access(n.c_str(), F_OK), 0);
  EXPECT_TRUE(std::filesystem::is_empty(work)) << "nothing in the working folder";
  // The file lies in the engine's data folder and not in a folder of this test, so the test
  // removes it.
  unlink(n.c_str());
}

// A mixdown or an effect whose next step fails after the name was reserved
// gives the empty file back.
TEST_F(AudDocumentTest, AFailedMixdownOrEffectLeavesNoReservedFile) {
  // Without the engine's file system no output file can be made, and
  // without a wave device a track without clips has no format.
  DocPtr doc(CAudDocument::Create());
  std::string dir = fmtest::MakeTempDir("tmpfail");
  ASSERT_TRUE(doc->SetDataPath(dir.c_str()));
  CAudTrack* t = doc->GetTrack(1, TRUE);
  CAudEvent* out = CAudEvent::Create();
  // The track is still empty, so the mixdown fails for want of a format.
  EXPECT_FALSE(t->Mixdown(out, 0, 100, FALSE));
  EXPECT_TRUE(std::filesystem::is_empty(dir)) << "mixdown without a format";
  CAudEvent* quiet = CAudEvent::Create();
  ASSERT_TRUE(quiet->InsertSilence(0, 1000));
  // With a clip on it the track has a format, and the next mixdown gets further, to the point
  // where the output file cannot be made.
  ASSERT_TRUE(t->Add(0, quiet));
  EXPECT_FALSE(t->Mixdown(out, 0, 100, FALSE));
  EXPECT_TRUE(std::filesystem::is_empty(dir)) << "mixdown without an output file";
  CAudFxReverse reverse;
  EXPECT_FALSE(reverse.Apply(doc.get(), 0, quiet, 0, -1));
  EXPECT_TRUE(std::filesystem::is_empty(dir)) << "effect without an output file";
  EXPECT_EQ(quiet->GetDuration(), 1000) << "the clip is as it was";
  CPlugInDst* dst = nullptr;
  ASSERT_EQ(CPlugInDst::CreateInstance(&dst, doc.get(), 1, 16), S_OK);
  EXPECT_TRUE(FAILED(dst->InitFileRefs(nullptr, nullptr)));
  dst->Release();
  EXPECT_TRUE(std::filesystem::is_empty(dir)) << "plug-in output without an output file";
  // The track goes first, because it still holds the clip that is destroyed next.
  doc->DestroyTrack(1);
  CAudEvent::Destroy(quiet);
  CAudEvent::Destroy(out);
  // A reserved name that a file reference of the engine holds is not given
  // back (the reference deletes it); one it does not is, while it is empty.
  std::string n;
  ASSERT_EQ(doc->MakeTempName(n, "MX"), S_OK);
  CAudDocument::DiscardTempName(n);
  EXPECT_NE(access(n.c_str(), F_OK), 0);
  ASSERT_EQ(doc->MakeTempName(n, "MX"), S_OK);
  // One byte is enough to make the file count as used.
  ASSERT_TRUE(fmtest::WriteFile(n, "x"));
  CAudDocument::DiscardTempName(n);
  EXPECT_EQ(access(n.c_str(), F_OK), 0) << "a file with something in it stays";
  unlink(n.c_str());
}

// A copy carries the video clips and envelopes of its source as copies of
// its own; each graph the source owns is made anew over the copy's track
// (with the source graph's animate setting), a shared one stays shared.
TEST_F(AudDocumentTest, ACopyHasTheVideoClipsEnvelopesAndGraphsOfItsSource) {
  DocPtr doc(CAudDocument::Create());
  // A new document has two separate graphs and owns both.
  ASSERT_TRUE(doc->GetVideoGraph() && doc->GetThumbnailGraph());
  EXPECT_FALSE(doc->IsSharedVideoGraph());
  EXPECT_FALSE(doc->IsSharedThumbnailGraph());
  EXPECT_NE(doc->GetVideoGraph(), doc->GetThumbnailGraph());
  EXPECT_EQ(doc->GetVideoGraph()->GetVideoTrack(), doc->GetVideoTrack());
  ASSERT_EQ(doc->GetVideoTrack()->AddClip("/x/a.avi", nullptr, FALSE), S_OK);
  ASSERT_EQ(doc->GetVideoTrack()->AddClip("/x/b.avi", nullptr, FALSE), S_OK);
  // Changed on the video graph only; the loop below compares each copied graph with its own
  // counterpart.
  doc->GetVideoGraph()->SetAnimate(FALSE);
  auto* env = new CAutomationTrack(0.5f);
  ASSERT_GE(env->Insert(AutomationPoint{100, 0.25f, 0}), 0);
  // From here on the document owns the envelope, and the test only keeps the pointer to compare
  // with.
  ASSERT_TRUE(doc->GetEnvelopes()->Add(0xFFFF0007, env));

  DocPtr copy(doc->CreateCopy());
  ASSERT_TRUE(copy);
  CVideoTrack* track = copy->GetVideoTrack();
  ASSERT_NE(track, doc->GetVideoTrack());
  ASSERT_EQ(track->GetClipCount(TRUE), doc->GetVideoTrack()->GetClipCount(TRUE));
  // The count with TRUE is the range of indexes for GetClip; the one with FALSE gives just the two
  // clips added above.
  ASSERT_EQ(track->GetClipCount(FALSE), 2);
  for (int i = 0; i < track->GetClipCount(TRUE); i++) {
    EXPECT_NE(track->GetClip(i), doc->GetVideoTrack()->GetClip(i)) << "a clip of its own";
    EXPECT_EQ(track->GetClip(i)->GetPath(), doc->GetVideoTrack()->GetClip(i)->GetPath());
  }
  // Runs the same checks on both graphs through a pointer to the getter, applied to the copy and
  // to the source in turn.
  for (CVideoGraph* (CAudDocument::*get)() const : {&CAudDocument::GetVideoGraph, &CAudDocument::GetThumbnailGraph}) {
    CVideoGraph* g = (copy.get()->*get)();
    ASSERT_TRUE(g);
    EXPECT_NE(g, (doc.get()->*get)());
    EXPECT_EQ(g->GetVideoTrack(), track) << "over the copy's own track";
    EXPECT_EQ(g->GetDocument(), copy.get());
    EXPECT_EQ(g->GetAnimate(), (doc.get()->*get)()->GetAnimate());
  }
  EXPECT_FALSE(copy->IsSharedVideoGraph());
  EXPECT_FALSE(copy->GetVideoGraph()->GetAnimate());
  ASSERT_EQ(copy->GetEnvelopes()->GetCount(), 1);
  CAutomationTrack* copied = copy->GetEnvelopes()->Lookup(0xFFFF0007);
  ASSERT_TRUE(copied);
  EXPECT_NE(copied, env) << "a deep copy";
  EXPECT_EQ(copied->GetSize(), env->GetSize());
  // The last point is the one inserted at 100, so its 0.25 shows that the points were copied and
  // not just the initial level of 0.5.
  EXPECT_FLOAT_EQ((*copied)[copied->GetSize() - 1].fValue, 0.25f);

  // A copy of a document that shares its graph shares the same graph.
  DocPtr other(CAudDocument::Create());
  CVideoGraph* mine = nullptr;
  // FALSE means that the graph is only borrowed from doc. The graph that other had so far comes
  // back through mine and belongs to the test until it is passed on.
  other->SetVideoGraph(doc->GetVideoGraph(), FALSE, &mine);
  ASSERT_TRUE(mine) << "the previous graph is handed back";
  EXPECT_TRUE(other->IsSharedVideoGraph());
  DocPtr shared(other->CreateCopy());
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->GetVideoGraph(), doc->GetVideoGraph());
  EXPECT_TRUE(shared->IsSharedVideoGraph());
  // Sharing is decided for each graph on its own: other still owns its thumbnail graph, so the
  // copy gets one of its own as well.
  EXPECT_FALSE(shared->IsSharedThumbnailGraph());
  // Without an out pointer a shared graph that is replaced stays, an owned
  // one is destroyed (the sanitizer run sees a leak or a double free).
  DocPtr third(CAudDocument::Create());
  third->SetThumbnailGraph(doc->GetThumbnailGraph(), FALSE);
  EXPECT_TRUE(third->IsSharedThumbnailGraph());
  // TRUE passes ownership of mine to third, which ends the test's duty to destroy it. The borrowed
  // graph that it replaces remains with doc.
  third->SetThumbnailGraph(mine, TRUE);
  EXPECT_FALSE(third->IsSharedThumbnailGraph());
  EXPECT_EQ(third->GetThumbnailGraph(), mine);
  // The order counts: third destroys mine, a graph made for other, while other still exists, and
  // all borrowers go before doc, the owner of the shared graphs.
  third.reset();
  shared.reset();
  other.reset();
  EXPECT_EQ(doc->GetVideoGraph()->GetVideoTrack(), doc->GetVideoTrack()) << "a sharer never destroys the graph";
  EXPECT_EQ(doc->GetThumbnailGraph()->GetDocument(), doc.get());
}

// The envelopes travel with a swap of the properties and stay with a copy
// of them.
TEST_F(AudDocumentTest, EnvelopesAreSwappedWithThePropertiesAndNotCopied) {
  DocPtr a(CAudDocument::Create()), b(CAudDocument::Create());
  auto* env = new CAutomationTrack(1.0f);
  ASSERT_TRUE(a->GetEnvelopes()->Add(0xFFFF000A, env));
  // Copying the properties adds nothing to the target's envelopes and leaves the source's own in
  // place.
  a->CopyPropsTo(b.get());
  EXPECT_EQ(b->GetEnvelopes()->GetCount(), 0);
  EXPECT_EQ(a->GetEnvelopes()->Lookup(0xFFFF000A), env);
  // The envelope object itself changes hands, so b now finds the same pointer and will destroy it.
  a->SwapPropsWith(b.get());
  EXPECT_EQ(a->GetEnvelopes()->GetCount(), 0);
  EXPECT_EQ(b->GetEnvelopes()->Lookup(0xFFFF000A), env);
}

// While the transport plays a document, its "now" is the transport's
// position; another document, or a stopped transport, keeps its own.
TEST_F(AudDocumentTest, NowFollowsTheTransportWhileTheDocumentPlays) {
  // The last argument is a limit, and the largest positive 32-bit value amounts to none.
  ASSERT_EQ(AudOpen(kFxDriver, FALSE, 0x7FFFFFFF), 0);
  CFxTestLog* log = FxTestDriverLog();
  ASSERT_NE(log, nullptr);
  DocPtr doc(CAudDocument::Create()), other(CAudDocument::Create());
  doc->SetNow(10);
  other->SetNow(20);
  ASSERT_TRUE(CAudTransport::SetPlayDocument(doc.get()));
  CAudTransport::BeginStartRecord();   // the device is asked for its position
  // The log is also the control panel of the test device: the fields set here decide what position
  // it reports, whether it plays and whether reading fails.
  log->lDevicePosition = 4410;
  EXPECT_EQ(doc->GetNow(), 10) << "not playing";
  log->bPlaying = true;
  EXPECT_EQ(doc->GetNow(), 10) << "a locate the transport was not given yet";
  // GetNow follows the device only once the transport has been given the position the document was
  // set to. After that the device's 4410 counts, not the 10.
  ASSERT_TRUE(CAudTransport::SetPosition(10));
  EXPECT_EQ(doc->GetNow(), 4410);
  EXPECT_EQ(other->GetNow(), 20) << "not the play document";
  log->lDevicePosition = 8820;
  EXPECT_EQ(doc->GetNow(), 8820);
  log->hrPosition = E_FAIL;
  EXPECT_EQ(doc->GetNow(), 8820) << "a position the device cannot read keeps the last";
  log->hrPosition = S_OK;
  log->bPlaying = false;
  log->lDevicePosition = 100;
  EXPECT_EQ(doc->GetNow(), 8820) << "stopped: the last position stays";
  // A locate while it plays holds until the transport is positioned.
  log->bPlaying = true;
  // A new position while playing puts the document back into that waiting state, so it answers 300
  // although the device stands at 100.
  doc->SetNow(300);
  EXPECT_EQ(doc->GetNow(), 300);
  ASSERT_TRUE(CAudTransport::SetPosition(300));
  // The device position was never moved, so after the transport is positioned the answer is the
  // 100 it still reports.
  EXPECT_EQ(doc->GetNow(), 100);
  log->bPlaying = false;
  doc->SetNow(8820);
  DocPtr copy(doc->CreateCopy());
  EXPECT_EQ(copy->GetNow(), 8820);
  // Playback ends and the transport lets go of the document before it is destroyed at the end of
  // the test.
  CAudTransport::Stop();
  CAudTransport::SetPlayDocument(nullptr);
  // The log belongs to the driver and not to this test, so its position is put back.
  log->lDevicePosition = 0;
}

// With the test driver: its device's formats and its effect factory.
TEST_F(AudDocumentTest, FormatIsFixedByTheFirstAcceptedValue) {
  ASSERT_EQ(AudOpen(kFxDriver, FALSE, 0x7FFFFFFF), 0);
  DocPtr doc(CAudDocument::Create());
  EXPECT_EQ(doc->GetSampleRate(), 44100);
  // Equal to the default, yet it counts as the first accepted value: from here on another rate
  // needs TRUE.
  EXPECT_TRUE(doc->SetSampleRate(44100, FALSE));
  EXPECT_FALSE(doc->SetSampleRate(48000, FALSE));
  EXPECT_EQ(doc->GetSampleRate(), 44100);
  EXPECT_TRUE(doc->SetSampleRate(44100, FALSE));
  // Forcing gets past the fixed rate but not past the device.
  EXPECT_FALSE(doc->SetSampleRate(22050, TRUE)) << "the device refuses it";
  EXPECT_TRUE(doc->SetSampleRate(48000, TRUE));
  EXPECT_EQ(doc->GetSampleRate(), 48000);
  EXPECT_TRUE(doc->SetBitDepth(24, FALSE));
  EXPECT_FALSE(doc->SetBitDepth(16, FALSE));
  EXPECT_TRUE(CAudDocument::QuerySampleRate(48000));
  EXPECT_FALSE(CAudDocument::QuerySampleRate(96000));
  doc.reset();   // its effect objects live in the driver
  AudClose();

  // A track limit allows 16 bits only, forced or not.
  ASSERT_EQ(AudOpen(kFxDriver, FALSE, 16), 0);
  DocPtr limited(CAudDocument::Create());
  AudGetLastError(nullptr, nullptr);
  EXPECT_FALSE(limited->SetBitDepth(24, TRUE));
  LONG hr = 0;
  AudGetLastError(nullptr, &hr);
  EXPECT_EQ((HRESULT)hr, AUDERR_BADFORMAT);
  EXPECT_EQ(limited->GetBitDepth(), 16);
  // The refused 24 did not fix the depth, so 16 is still accepted as the first value, and 24 stays
  // out after it.
  EXPECT_TRUE(limited->SetBitDepth(16, FALSE));
  EXPECT_FALSE(limited->SetBitDepth(24, FALSE));
  limited.reset();
  // The limit outlives the close: later tests of this process expect none.
  AudClose();
  ASSERT_EQ(AudOpen(kFxDriver, FALSE, 0x7FFFFFFF), 0);
}

// The engine switches the driver's take vault off once, when it takes the
// effect factory at the open; a second open only counts.
TEST_F(AudDocumentTest, TakingTheEffectFactorySwitchesTheTakeVaultOff) {
  ASSERT_EQ(AudOpen(kFxDriver, FALSE, 0x7FFFFFFF), 0);
  CFxTestLog* log = FxTestDriverLog();
  ASSERT_NE(log, nullptr);
  IFxFactory* f = nullptr;
  ASSERT_TRUE(AudGetFxFactory(&f));
  EXPECT_EQ(log->nTakeVaultOff, 1);
  // Nothing is closed here; the fixture's loop takes back both opens.
  ASSERT_EQ(AudOpen(kFxDriver, FALSE, 0x7FFFFFFF), 0);
  EXPECT_EQ(log->nTakeVaultOff, 1);
}

TEST_F(AudDocumentTest, EffectObjectsFromTheFactoryAreSharedByACopy) {
  ASSERT_EQ(AudOpen(kFxDriver, FALSE, 0x7FFFFFFF), 0);
  // The driver is a module loaded at run time, so its counter of live objects is fetched by name
  // and called through a pointer.
  auto liveObjects = reinterpret_cast<int (*)()>(GetProcAddress(GetModuleHandle(kFxDriver), "FxTestLiveObjects"));
  ASSERT_TRUE(liveObjects);
  // Taken as a starting point, because the comparison at the end is about what the documents add,
  // not about a total of zero.
  int before = liveObjects();
  {
    // The inner block ends the document before the objects are counted again.
    DocPtr doc(CAudDocument::Create());
    ASSERT_TRUE(doc);
    ASSERT_EQ(CAudDocument::GetFxLoopCount(), 2);
    ASSERT_EQ(CAudDocument::GetFxMasterCount(), 1);
    ASSERT_TRUE(doc->GetFxLoop(0) && doc->GetFxLoop(1) && doc->GetFxMaster(0));
    ASSERT_TRUE(doc->GetMixAutomation());
    EXPECT_EQ(doc->GetFxInsert(4, FALSE), nullptr);
    m_tracks.log.clear();
    // Making the insert first makes its track, hence "add 4" before "insert+ 4". The pointer comes
    // without a reference for the caller, unlike one from a COM query, so it is not released here.
    IFxInsert* ins = doc->GetFxInsert(4, TRUE);
    ASSERT_TRUE(ins);
    EXPECT_EQ(doc->GetFxInsert(4, TRUE), ins);
    EXPECT_TRUE(doc->GetTrack(4, FALSE)) << "the insert's track is made with it";
    EXPECT_EQ(m_tracks.log, (std::vector<std::string>{"add 4", "insert+ 4"}));

    DocPtr copy(doc->CreateCopy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetFxInsert(4, FALSE), ins);
    EXPECT_EQ(copy->GetFxLoop(1), doc->GetFxLoop(1));
    EXPECT_EQ(copy->GetFxMaster(0), doc->GetFxMaster(0));
    EXPECT_EQ(copy->GetMixAutomation(), doc->GetMixAutomation());
    // One reference each for the two documents (AddRef shows the count after it).
    for (IUnknown* p : std::vector<IUnknown*>{ins, doc->GetFxLoop(0), doc->GetFxMaster(0), doc->GetMixAutomation()}) {
      // Two documents hold one reference each and AddRef adds a third. The Release right after it
      // restores the count for the next check.
      EXPECT_EQ(p->AddRef(), 3u);
      p->Release();
    }
    copy.reset();
    EXPECT_EQ(ins->AddRef(), 2u);
    ins->Release();

    // A new loop in a slot takes over the caller's reference and releases the old one.
    IFxFactory* f = nullptr;
    ASSERT_TRUE(AudGetFxFactory(&f));
    IFxLoop* loop = nullptr;
    ASSERT_EQ(f->CreateFxLoop(&loop), S_OK);
    // No Release follows, because the reference from CreateFxLoop now belongs to the document.
    doc->SetFxLoop(1, loop);
    EXPECT_EQ(doc->GetFxLoop(1), loop);
    EXPECT_TRUE(doc->DestroyFxInsert(4));
    // Destroying an insert that is already gone counts as success, as it does for tracks.
    EXPECT_TRUE(doc->DestroyFxInsert(4));
  }
  EXPECT_EQ(liveObjects(), before) << "every effect object is released";
}

}  // namespace
