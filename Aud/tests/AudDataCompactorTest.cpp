// The data compactor: used audio into one new file, clips pointed into it,
// bit-depth conversion and a bundle's audio.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "AudLibrary.h"
#include "AudTestPtrs.h"
#include "CAudDataCompactor.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CDurableSync.h"
#include "CFileRef.h"
#include "TestEnv.h"
#include "WaveTestSupport.h"

namespace {

using namespace wavetest;

const char kFxDriver[] = "FmFxTestDriver";

// Starting at 1 keeps real samples apart from silence, which is 0. With other starts the sources
// can be told apart: Ramp(100) gives 1 to 100, Ramp(20, 500) gives 500 to 519.
std::vector<int> Ramp(int n, int from = 1, int step = 1) {
  std::vector<int> v((size_t)n);
  for (int i = 0; i < n; i++) v[(size_t)i] = from + i * step;
  return v;
}

// Samples as 32-bit words.
std::vector<LONG> Words(const CAudEvent& e) {
  // An empty clip returns an empty vector without a read, as data() of an empty vector may be
  // null.
  std::vector<LONG> v((size_t)e.GetDuration());
  if (!v.empty()) {
    EXPECT_TRUE(e.GetWaveDataLong(0, e.GetDuration(), v.data()));
  }
  return v;
}

// The compactor is used through static calls, so a run belongs to the process and not to a test.
// The fixture therefore has to end what a test leaves open.
class AudDataCompactorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    ASSERT_EQ(AudOpen(kFxDriver, FALSE, 0x7FFFFFFF), 0);
    m_dir = fmtest::MakeTempDir("compact");
    m_doc.reset(CAudDocument::Create());
  }
  void TearDown() override {
    // A failed assertion can leave a run open between its start and Close. It is ended first,
    // while the document and the engine still exist.
    CAudDataCompactor::Abort();
    m_doc.reset();
    while (AudGetFileSys()) AudClose();
    EXPECT_EQ(CFileRef::GetFirst(), nullptr) << "every file reference is released";
  }
  // [from, to) of a file as a clip.
  ClipPtr Part(const std::string& path, LONG from, LONG to) {
    // The whole clip and the region go at the return, so the part alone keeps the file referenced.
    ClipPtr whole(CAudEvent::Create()), part(CAudEvent::Create());
    CRegion r;
    EXPECT_TRUE(r.Init(m_doc.get(), path.c_str()));
    EXPECT_TRUE(whole->GetImp()->PasteRegion(r, 0));
    EXPECT_TRUE(whole->Copy(from, to, part.get()));
    return part;
  }
  std::string m_dir;
  DocPtr m_doc;
};

TEST_F(AudDataCompactorTest, OverlappingClipsShareTheirUnionWrittenOnce) {
  std::string a = MonoWave(m_dir + "/a.wav", Ramp(100));
  std::string b = MonoWave(m_dir + "/b.wav", Ramp(20, 500));
  // In file a the clips cover [10, 40) and [30, 60), so frames 30 to 39 are used twice but need
  // storing once. From b just [5, 10) is used.
  ClipPtr one = Part(a, 10, 40), two = Part(a, 30, 60), three = Part(b, 5, 10);
  ClipPtr quiet(CAudEvent::Create());
  ASSERT_TRUE(quiet->InsertSilence(0, 7));
  // This splits the clip into frames 5 and 6 of b, three silent samples, then frames 7 to 9. The
  // silence needs no room in the new file.
  ASSERT_TRUE(three->InsertSilence(2, 3));
  // Taken before the run, to prove that the clips sound the same once they point into the new
  // file.
  std::vector<LONG> w1 = Words(*one), w2 = Words(*two), w3 = Words(*three);

  std::string out = m_dir + "/compact.wav";
  ASSERT_TRUE(CAudDataCompactor::CreateFileA(out.c_str(), FALSE));
  EXPECT_FALSE(CAudDataCompactor::CreateFileA((m_dir + "/other.wav").c_str(), FALSE)) << "one at a time";
  for (CAudEvent* e : {one.get(), two.get(), three.get(), quiet.get()}) EXPECT_TRUE(CAudDataCompactor::Write(e));
  ASSERT_TRUE(CAudDataCompactor::Close());

  CFileRef* f = one->GetRegion(0).GetFileRef();
  ASSERT_TRUE(f);
  EXPECT_EQ(std::string(f->GetFileName()), out);
  EXPECT_EQ(two->GetRegion(0).GetFileRef(), f);
  EXPECT_EQ(three->GetRegion(0).GetFileRef(), f);
  // a's [10, 60) then b's [5, 10): 55 frames.
  ASSERT_EQ(f->Open(), S_OK);
  EXPECT_EQ(f->GetFile()->GetDuration(), 55);
  f->Close();
  // The sources follow one another in the order of the file list.
  const LONG aAt = one->GetRegion(0).GetOffset();
  EXPECT_TRUE(aAt == 0 || aAt == 5) << aAt;
  // two began at frame 30 and one at frame 10 of the same source, so they stay 20 apart in the new
  // file.
  EXPECT_EQ(two->GetRegion(0).GetOffset(), aAt + 20);
  EXPECT_EQ(three->GetRegion(0).GetOffset(), aAt == 0 ? 50 : 0);
  EXPECT_EQ(Words(*one), w1);
  EXPECT_EQ(Words(*two), w2);
  EXPECT_EQ(Words(*three), w3);
  EXPECT_TRUE(quiet->GetRegion(0).IsSilent());
  EXPECT_NE(CFileRef::Probe(a.c_str()), nullptr) << "kept until the new file is on the disk";
  // Settle finishes what Close left waiting; the references to the old files are given up here and
  // not before.
  EXPECT_EQ(CAudDataCompactor::Settle(), S_OK);
  EXPECT_FALSE(CAudDataCompactor::IsPending());
  EXPECT_EQ(CFileRef::Probe(a.c_str()), nullptr) << "the old file is no longer used";
  EXPECT_FALSE(CAudDataCompactor::IsOpen());
}

TEST_F(AudDataCompactorTest, ExternalFilesStayUnlessIncluded) {
  std::string a = MonoWave(m_dir + "/a.wav", Ramp(30));
  // The pass without inclusion leaves the clip at frame 5 of its own file; the other moves it to
  // frame 0 of the new one. Being external, a.wav survives the loss of its clip and is there for
  // the second pass.
  for (BOOL bInclude : {FALSE, TRUE}) {
    ClipPtr c = Part(a, 5, 15);
    c->GetImp()->GetAt(0).GetFileRef()->SetExternal(TRUE);
    std::string out = m_dir + (bInclude ? "/with.wav" : "/without.wav");
    ASSERT_TRUE(CAudDataCompactor::CreateFileA(out.c_str(), bInclude));
    ASSERT_TRUE(CAudDataCompactor::Write(c.get()));
    ASSERT_TRUE(CAudDataCompactor::Close());
    EXPECT_EQ(std::string(c->GetRegion(0).GetFileRef()->GetFileName()), bInclude ? out : a);
    EXPECT_EQ(c->GetRegion(0).GetOffset(), bInclude ? 0 : 5);
  }
}

TEST_F(AudDataCompactorTest, BitDepthConversions) {
  // 24 to 16 keeps each sample's upper 16 bits; dithered within one step.
  std::vector<int> deep = {0x123456, -0x10, 0x7FFFFF, -0x800000, 0x0000FF, 0x00AB00};
  for (BOOL bDither : {FALSE, TRUE}) {
    SCOPED_TRACE(bDither);
    // The project's files go with their last clip: one for each pass.
    std::string a = MonoWave(m_dir + "/deep.wav", deep, 24);
    DocPtr doc(CAudDocument::Create());
    // Part reads through m_doc, so a fresh document is swapped in for the pass, and its first file
    // sets the format to 24 bits.
    m_doc.swap(doc);
    ClipPtr c = Part(a, 0, (LONG)deep.size());
    std::string out = m_dir + (bDither ? "/d16.wav" : "/p16.wav");
    ASSERT_TRUE(CAudDataCompactor::CreateForBitDepth(out.c_str(), 16, bDither));
    ASSERT_TRUE(CAudDataCompactor::Write(c.get()));
    ASSERT_TRUE(CAudDataCompactor::Close());
    WAVEFORMATEX wf{};
    ASSERT_TRUE(c->GetImp()->GetWaveFormat(&wf, sizeof wf));
    EXPECT_EQ(wf.wBitsPerSample, 16);
    std::vector<LONG> got = Words(*c);
    ASSERT_EQ(got.size(), deep.size());
    for (size_t i = 0; i < deep.size(); i++) {
      // The shifts cut and don't round: 0x123456 gives 0x1234, 0x0000FF gives 0, and -0x10 gives
      // -1 because the right shift keeps the sign.
      LONG want = (LONG)((deep[i] << 8) >> 16);
      if (bDither)
        EXPECT_LE(std::abs((got[i] >> 16) - want), 1) << i;
      else
        EXPECT_EQ(got[i] >> 16, want) << i;
    }
    // The clip goes before its document. After the swap the pass's document is in doc and is freed
    // at the end of the loop body, while m_doc has the fixture's again.
    c.reset();
    m_doc.swap(doc);
  }
  // 16 to 24: the same values, eight bits deeper.
  std::string b = MonoWave(m_dir + "/b.wav", Ramp(5, -2, 1000));
  ClipPtr c = Part(b, 0, 5);
  std::vector<LONG> before = Words(*c);
  ASSERT_TRUE(CAudDataCompactor::CreateForBitDepth((m_dir + "/b24.wav").c_str(), 24, FALSE));
  ASSERT_TRUE(CAudDataCompactor::Write(c.get()));
  ASSERT_TRUE(CAudDataCompactor::Close());
  WAVEFORMATEX wf{};
  ASSERT_TRUE(c->GetImp()->GetWaveFormat(&wf, sizeof wf));
  EXPECT_EQ(wf.wBitsPerSample, 24);
  EXPECT_EQ(wf.nBlockAlign, 3);
  // The 32-bit words hold the sample at the top whatever its depth, so the eight added bits are
  // zero and the words are equal.
  EXPECT_EQ(Words(*c), before);
}

// An extensible header (as sox writes deeper samples) is written as the
// plain one other readers take; clips of files in other formats than the
// first one's cannot share one output, and nothing is touched then.
TEST_F(AudDataCompactorTest, TheOutputHeaderIsPlainAndFormatsDoNotMix) {
  FM_NEED(HaveTool("sox"), "sox (package sox)");
  const std::string ext = m_dir + "/ext.wav";
  // 0.2 seconds at 44100 Hz are 8820 frames, so the range [100, 5000) taken below lies within the
  // file and gives 4900 samples.
  ASSERT_EQ(RunCommand("sox -n -r 44100 -b 24 -c 1 '" + ext + "' synth 0.2 sine 440 vol 0.5"), 0);
  DocPtr deep(CAudDocument::Create());
  // Swapped in for this one clip and back again, so that m_doc is still free to take the 16-bit
  // file further down.
  m_doc.swap(deep);
  ClipPtr c = Part(ext, 100, 5000);
  m_doc.swap(deep);
  const std::vector<LONG> before = Words(*c);
  const std::string out = m_dir + "/plain.wav";
  ASSERT_TRUE(CAudDataCompactor::CreateFileA(out.c_str(), TRUE));
  ASSERT_TRUE(CAudDataCompactor::Write(c.get()));
  ASSERT_TRUE(CAudDataCompactor::Close());
  EXPECT_EQ(Words(*c), before);
  std::string bits, samples;
  EXPECT_EQ(RunCommand("sox --i -b '" + out + "'", &bits), 0) << "sox reads the new file";
  EXPECT_EQ(bits, "24\n");
  EXPECT_EQ(RunCommand("sox --i -s '" + out + "'", &samples), 0);
  EXPECT_EQ(samples, "4900\n");

  // A 16-bit clip and a 24-bit one: refused whichever comes first.
  const std::string flat = MonoWave(m_dir + "/flat.wav", Ramp(300));
  ClipPtr f = Part(flat, 0, 300);
  // With both orders tried, the refusal can't depend on which format the run meets first.
  for (bool deepFirst : {false, true}) {
    SCOPED_TRACE(deepFirst);
    const std::string mixed = m_dir + "/mixed.wav";
    // The clip has moved into plain.wav by now, so its present file is noted and not ext.wav.
    const std::string fileOfC = c->GetRegion(0).GetFileRef()->GetFileName();
    ASSERT_TRUE(CAudDataCompactor::CreateFileA(mixed.c_str(), TRUE));
    ASSERT_TRUE(CAudDataCompactor::Write(deepFirst ? c.get() : f.get()));
    // Both writes succeed; the mismatch is reported by Close, before a clip has been moved.
    ASSERT_TRUE(CAudDataCompactor::Write(deepFirst ? f.get() : c.get()));
    AudGetLastError(nullptr, nullptr);
    EXPECT_FALSE(CAudDataCompactor::Close());
    LONG hr = 0;
    AudGetLastError(nullptr, &hr);
    EXPECT_EQ((HRESULT)hr, AUDERR_BADFORMAT);
    EXPECT_EQ(std::string(f->GetRegion(0).GetFileRef()->GetFileName()), flat);
    EXPECT_EQ(std::string(c->GetRegion(0).GetFileRef()->GetFileName()), fileOfC);
    EXPECT_EQ(Words(*c), before);
    EXPECT_NE(access(mixed.c_str(), F_OK), 0) << "no output is left";
  }
  // The clip goes before the document it was made with.
  c.reset();
  deep.reset();
}

TEST_F(AudDataCompactorTest, NoClipsMakeOneSilentFrame) {
  std::string out = m_dir + "/empty.wav";
  ASSERT_TRUE(CAudDataCompactor::CreateFileA(out.c_str(), FALSE));
  ASSERT_TRUE(CAudDataCompactor::Close());
  // A new document has no format yet, so the region opens whatever the run wrote, and the header
  // can be checked: 44100 Hz, 16 bits, mono.
  DocPtr doc(CAudDocument::Create());
  CRegion r;
  ASSERT_TRUE(r.Init(doc.get(), out.c_str()));
  EXPECT_EQ(r.GetLength(), 1);
  WAVEFORMATEX wf{};
  ASSERT_TRUE(r.GetWaveFormat(&wf, sizeof wf));
  EXPECT_EQ(wf.nSamplesPerSec, 44100u);
  EXPECT_EQ(wf.wBitsPerSample, 16);
  EXPECT_EQ(wf.nChannels, 1);
  r.Release();
  unlink(out.c_str());
}

TEST_F(AudDataCompactorTest, AStartOverAFileOfTheProjectFails) {
  std::string a = MonoWave(m_dir + "/Take.wav", Ramp(10));
  ClipPtr c = Part(a, 0, 10);
  // The name differs from the file in use by casing alone, and the start is refused. No run is
  // open after that, so Write and Close fail too.
  std::string upper = m_dir + "/TAKE.wav";
  EXPECT_FALSE(CAudDataCompactor::CreateFileA(upper.c_str(), FALSE));
  EXPECT_FALSE(CAudDataCompactor::IsOpen());
  EXPECT_FALSE(CAudDataCompactor::Write(c.get()));
  EXPECT_FALSE(CAudDataCompactor::Close());
}

TEST_F(AudDataCompactorTest, ABundlesAudioUntilEndBundle) {
  std::string a = MonoWave(m_dir + "/a.wav", Ramp(40));
  ClipPtr c = Part(a, 10, 20);
  std::vector<LONG> before = Words(*c);
  std::string bundle = m_dir + "/song.bun";
  ASSERT_TRUE(CAudDataCompactor::CreateBundle(bundle.c_str()));
  ASSERT_TRUE(CAudDataCompactor::Write(c.get()));
  ASSERT_TRUE(CAudDataCompactor::Close());
  CFileRef* f = c->GetRegion(0).GetFileRef();
  EXPECT_EQ(std::string(f->GetFileName()), bundle);
  EXPECT_TRUE(f->IsBundle());
  EXPECT_EQ(Words(*c), before);
  // Marked before EndBundle gives up the reference, so that the bundle file is still there at the
  // end.
  f->SetArchived(TRUE);   // as the song's save into the bundle does
  // EndBundle undoes the move into the bundle: the clip returns to frame 10 of a.wav. A second
  // call finds no bundle and fails.
  EXPECT_TRUE(CAudDataCompactor::EndBundle());
  EXPECT_EQ(std::string(c->GetRegion(0).GetFileRef()->GetFileName()), a);
  EXPECT_EQ(c->GetRegion(0).GetOffset(), 10);
  EXPECT_FALSE(CAudDataCompactor::EndBundle());
  EXPECT_TRUE(fmtest::ReadFile(bundle).size() > 0) << "the bundle's audio is the user's";
}

// The disk fails the new file after Close returned: every clip reads its
// old file again at its old place (one clip that went away meanwhile is
// left alone), the new file goes, the sources stay, and the run's listener
// hears the failure once. A bundle is never left waiting.
TEST_F(AudDataCompactorTest, ADiskThatFailsTheNewFilePutsEveryClipBack) {
  // The sync function is shared by the whole process. The destructor puts the default back on
  // every way out, including the early return of a failed ASSERT.
  struct Restore {
    ~Restore() { CDurableSync::SetSyncFunction(nullptr); }
  } restore;
  CDurableSync::SetSyncFunction([](int) {
    errno = EIO;
    return -1;
  });
  std::string a = MonoWave(m_dir + "/a.wav", Ramp(100));
  std::string b = MonoWave(m_dir + "/b.wav", Ramp(20, 500));
  ClipPtr one = Part(a, 10, 40), two = Part(a, 30, 60), three = Part(b, 5, 10);
  // one now has regions from both sources, a's [10, 40) and b's [5, 10), so each region must be
  // put back to its own file and offset.
  ASSERT_TRUE(one->GetImp()->PasteRegion(three->GetRegion(0), one->GetDuration()));
  ASSERT_EQ(one->GetImp()->GetSize(), 2);
  const std::vector<LONG> w1 = Words(*one), w3 = Words(*three);
  std::string out = m_dir + "/compact.wav";
  ASSERT_TRUE(CAudDataCompactor::CreateFileA(out.c_str(), FALSE));
  for (CAudEvent* e : {one.get(), two.get(), three.get()}) ASSERT_TRUE(CAudDataCompactor::Write(e));
  // Close succeeds although the sync fails, as the result of the sync is not known until Settle.
  ASSERT_TRUE(CAudDataCompactor::Close());
  ASSERT_TRUE(CAudDataCompactor::IsPending());
  EXPECT_EQ(std::string(one->GetRegion(0).GetFileRef()->GetFileName()), out);
  // The compactor has moved this clip but must not touch it when it puts the others back.
  two.reset();
  std::vector<HRESULT> heard;
  // The listener captures heard by reference and collects each call, so a second report would show
  // as a second entry.
  CAudDataCompactor::SetSettleListener([&](HRESULT hr) { heard.push_back(hr); });
  AudGetLastError(nullptr, nullptr);
  EXPECT_EQ(CAudDataCompactor::Settle(), AUDERR_WRITE);
  UINT code = 0;
  EXPECT_EQ(AudGetLastError(&code, nullptr), AUDSTAT_ENGINE);
  // AudGetLastError gives the low 16 bits of the result as the code.
  EXPECT_EQ(code, (UINT)(AUDERR_WRITE & 0xFFFF));
  EXPECT_EQ(heard, std::vector<HRESULT>{AUDERR_WRITE});
  EXPECT_EQ(std::string(one->GetRegion(0).GetFileRef()->GetFileName()), a);
  EXPECT_EQ(one->GetRegion(0).GetOffset(), 10);
  EXPECT_EQ(std::string(one->GetRegion(1).GetFileRef()->GetFileName()), b);
  EXPECT_EQ(one->GetRegion(1).GetOffset(), 5);
  EXPECT_EQ(std::string(three->GetRegion(0).GetFileRef()->GetFileName()), b);
  EXPECT_EQ(three->GetRegion(0).GetOffset(), 5);
  EXPECT_EQ(Words(*one), w1);
  EXPECT_EQ(Words(*three), w3);
  EXPECT_EQ(CFileRef::Probe(out.c_str()), nullptr);
  struct stat st {};
  EXPECT_NE(stat(out.c_str(), &st), 0) << "the new file is gone";
  // With the failure dealt with nothing is pending, so a second call succeeds and the listener
  // isn't called again.
  EXPECT_EQ(CAudDataCompactor::Settle(), S_OK) << "once only";
  EXPECT_EQ(heard.size(), 1u);

  // A bundle's audio is synced by its own close: nothing waits after it.
  ClipPtr c = Part(a, 0, 5);
  std::string bundle = m_dir + "/song.bun";
  ASSERT_TRUE(CAudDataCompactor::CreateBundle(bundle.c_str()));
  ASSERT_TRUE(CAudDataCompactor::Write(c.get()));
  ASSERT_TRUE(CAudDataCompactor::Close());
  EXPECT_FALSE(CAudDataCompactor::IsPending());
  c->GetRegion(0).GetFileRef()->SetArchived(TRUE);
  EXPECT_TRUE(CAudDataCompactor::EndBundle());
}

}  // namespace
