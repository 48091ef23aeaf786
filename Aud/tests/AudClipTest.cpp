// Clips, their regions and the file references beneath them, with the test
// driver's file system and wave files made byte by byte or by sox.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AudLibrary.h"
#include "AudTestPtrs.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CDosFileSys.h"
#include "CFileRef.h"
#include "TestEnv.h"
#include "WaveTestSupport.h"

namespace {

using namespace wavetest;

const char kFxDriver[] = "FmFxTestDriver";

// Each sample equals its own index, so a value read back from a clip tells which file frame it
// came from: 300 is frame 300. In a 16-bit file this holds up to n = 32768.
std::vector<int> Ramp(int n) {
  std::vector<int> v((size_t)n);
  for (int i = 0; i < n; i++) v[(size_t)i] = i;
  return v;
}

bool Exists(const std::string& p) { return access(p.c_str(), F_OK) == 0; }

// Each test gets an open engine, a fresh directory and one document. Clips and regions are locals
// of the test body, so they are gone before TearDown looks for leftover file references.
class AudClipTest : public ::testing::Test {
protected:
  // The settings folder is emptied before AudOpen, so settings left by an earlier test can't reach
  // this open. If the assertion fails, gtest skips the test body but still runs TearDown, which
  // then finds m_doc empty.
  void SetUp() override {
    fmtest::ClearSettingsDir();
    ASSERT_EQ(AudOpen(kFxDriver, FALSE, 0x7FFFFFFF), 0);
    m_dir = fmtest::MakeTempDir("clip");
    m_doc.reset(CAudDocument::Create());
  }
  // The document goes first, while the engine is still open. AudClose is then repeated until
  // AudGetFileSys returns null, so an engine left open more than once can't leak into the next
  // test.
  void TearDown() override {
    m_doc.reset();
    while (AudGetFileSys()) AudClose();
    EXPECT_EQ(CFileRef::GetFirst(), nullptr) << "every file reference is released";
  }
  // A clip over the whole of a file.
  ClipPtr ClipOf(const std::string& path) {
    // The checks here are EXPECT because gtest's ASSERT returns without a value and can't be used
    // in a function that returns a clip. The local region holds a reference of its own until the
    // return; after that the clip's region is the one holder and the count is 1.
    ClipPtr c(CAudEvent::Create());
    CRegion r;
    EXPECT_TRUE(r.Init(m_doc.get(), path.c_str()));
    EXPECT_TRUE(c->GetImp()->PasteRegion(r, 0));
    return c;
  }
  std::string m_dir;
  DocPtr m_doc;
};

// One region as position in the clip, offset in the file and length, all in samples. The defaulted
// comparison lets a whole region list be checked with one EXPECT_EQ.
struct Reg {
  LONG pos, off, len;
  bool operator==(const Reg&) const = default;
};
std::vector<Reg> Regions(const CAudEvent& e) {
  std::vector<Reg> v;
  for (int i = 0; i < e.GetRegionCount(); i++)
    v.push_back({e.GetRegion(i).GetPosition(), e.GetRegion(i).GetOffset(), e.GetRegion(i).GetLength()});
  return v;
}
// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Reg. A failed
// comparison then prints (0, 100, 200) instead of raw bytes.
void PrintTo(const Reg& r, std::ostream* os) { *os << "(" << r.pos << ", " << r.off << ", " << r.len << ")"; }

TEST_F(AudClipTest, ANewClipAndTheMaterialNames) {
  ClipPtr c(CAudEvent::Create());
  EXPECT_EQ(c->GetHotSpot(), 0);
  EXPECT_EQ(c->GetAnchorPoint(), 0);
  EXPECT_EQ(c->GetVolume(), 26575);
  EXPECT_EQ(c->GetMaterialType(), 1);
  EXPECT_EQ(c->GetDuration(), 0);
  // Both dates start as now; a clone keeps them; a null time sets now.
  const time_t before = time(nullptr);
  // Two seconds of slack cover a clock that ticks between the call to time and the clip's
  // creation, which came first.
  EXPECT_LE(std::abs(c->GetCreateDate().GetTime() - before), 2);
  EXPECT_EQ(c->GetModifiedDate(), c->GetCreateDate());
  c->SetCreateTime(CTime(86400));
  c->SetModTime(CTime(2 * 86400));
  // The clone lives in a temporary pointer that frees it at the end of the statement. The two
  // dates differ by a day, so a clone that mixed them up would fail.
  EXPECT_EQ(ClipPtr(c->CreateClone())->GetCreateDate().GetTime(), 86400);
  EXPECT_EQ(ClipPtr(c->CreateClone())->GetModifiedDate().GetTime(), 2 * 86400);
  c->SetModTime(CTime());
  EXPECT_GE(c->GetModifiedDate().GetTime(), before);
  // 13 and 27 share one name; -1 and 0 each have a name of their own.
  struct {
    int type;
    const char* name;
  } names[] = {{13, "<Unstretchable>"}, {27, "<Unstretchable>"}, {-1, "---"}, {0, "Unknown"}, {12, "Vocal"}};
  for (auto& n : names) {
    char buf[64];
    ASSERT_TRUE(CAudEvent::GetMaterialTypeName(n.type, buf, sizeof buf));
    EXPECT_STREQ(buf, n.name) << n.type;
  }
  // No time-stretch component: nothing is stretched, unstretchable material is left as it is.
  ASSERT_TRUE(c->InsertSilence(0, 100));
  EXPECT_FALSE(c->Stretch(m_doc.get(), 0, 100, 2.0, 0.0, 0, nullptr));
  EXPECT_TRUE(c->Stretch(m_doc.get(), 0, 100, 2.0, 0.0, 13, nullptr));
  EXPECT_FALSE(c->PitchDetect(m_doc.get(), 0, 100, 50, 500, nullptr, 1));
  // The 100 silent samples are still there: neither the refused stretch, the accepted one nor the
  // pitch detection changed the length.
  EXPECT_EQ(c->GetDuration(), 100);
}

// InsertAtSample makes a region boundary at a sample and returns the index at which a new region
// would go. The regions on both sides of a split refer to the same file, so splitting adds a
// reference and copies no audio.
TEST_F(AudClipTest, SplittingARegionSharesItsFile) {
  ClipPtr c = ClipOf(MonoWave(m_dir + "/a.wav", Ramp(1000)));
  CFileRef* f = c->GetRegion(0).GetFileRef();
  ASSERT_EQ(f->GetRefCount(), 1);
  CAudEventImp* imp = c->GetImp();
  // Sample 400 lies inside the single region [0, 1000), which becomes [0, 400) and [400, 1000).
  // The second starts at file frame 400, and its index 1 is returned.
  EXPECT_EQ(imp->InsertAtSample(400, 0), 1);
  EXPECT_EQ(Regions(*c), (std::vector<Reg>{{0, 0, 400}, {400, 400, 600}}));
  EXPECT_EQ(f->GetRefCount(), 2);
  // At a region's start or at the end nothing is split.
  EXPECT_EQ(imp->InsertAtSample(400, 0), 1);
  // 1000 is the end of the clip, so the index is one past the last region: 2 with two regions.
  EXPECT_EQ(imp->InsertAtSample(1000, 0), 2);
  EXPECT_EQ(imp->InsertAtSample(0, 0), 0);
  EXPECT_EQ(imp->GetSize(), 2);
  EXPECT_EQ(f->GetRefCount(), 2);
  // The result is the index of the region holding the sample: 399 is the last sample of region 0
  // and 400 the first of region 1. Beyond the end it is the region count, so it must be checked
  // before it is used as an index.
  EXPECT_EQ(imp->IndexForSampleGE(399), 0);
  EXPECT_EQ(imp->IndexForSampleGE(400), 1);
  EXPECT_EQ(imp->IndexForSampleGE(5000), 2);

  WAVEFORMATEX any{};
  EXPECT_TRUE(imp->IsCompatibleFormat(&any)) << "tag 0 fits any list";
  // The file under the clip is 16-bit, so the depth of 24 is enough to make this format
  // incompatible.
  WAVEFORMATEX other = Pcm(1, 44100, 24);
  EXPECT_FALSE(imp->IsCompatibleFormat(&other));
}

TEST_F(AudClipTest, CutCopyPasteAndTheirRanges) {
  ClipPtr c = ClipOf(MonoWave(m_dir + "/a.wav", Ramp(1000)));
  CFileRef* f = c->GetRegion(0).GetFileRef();
  ClipPtr dest(CAudEvent::Create());
  // The range is half open. Cutting [100, 300) leaves file frames 0 to 99 and 300 to 999, and the
  // second piece moves up to position 100. Two regions in c and one in dest make the three
  // references.
  ASSERT_TRUE(c->Cut(100, 300, dest.get()));
  EXPECT_EQ(Regions(*c), (std::vector<Reg>{{0, 0, 100}, {100, 300, 700}}));
  EXPECT_EQ(Regions(*dest), (std::vector<Reg>{{0, 100, 200}}));
  EXPECT_EQ(f->GetRefCount(), 3);

  // Bad ranges and a clip as its own destination.
  AudGetLastError(nullptr, nullptr);
  // After the cut c is 800 samples long, which makes 801 the first position past its end for both
  // Cut and Paste. A reversed range and a negative start are refused as well.
  EXPECT_FALSE(c->Cut(300, 100, dest.get()));
  EXPECT_FALSE(c->Cut(0, 801, dest.get()));
  EXPECT_FALSE(c->Cut(0, 10, c.get()));
  EXPECT_FALSE(c->Copy(-1, 10, dest.get()));
  EXPECT_FALSE(c->Paste(801, dest.get()));
  EXPECT_FALSE(c->InsertSilence(-1, 5));
  LONG hr = 0;
  AudGetLastError(nullptr, &hr);
  EXPECT_EQ((HRESULT)hr, E_INVALIDARG);

  // An empty copy needs a region holding the sample before it.
  ClipPtr empty(CAudEvent::Create());
  // The sample before 150 is 149, which lies in a region, so the empty copy succeeds. Before 0
  // there is no sample, so the copy of [0, 0) fails.
  EXPECT_TRUE(c->Copy(150, 150, empty.get()));
  EXPECT_FALSE(c->Copy(0, 0, empty.get()));
  // [50, 150) crosses the join at 100, so the copy has two regions: 50 samples from file frame 50,
  // then 50 from frame 300.
  ASSERT_TRUE(c->Copy(50, 150, empty.get()));
  EXPECT_EQ(Regions(*empty), (std::vector<Reg>{{0, 50, 50}, {50, 300, 50}}));

  // Pasted into itself, a clip inserts its old self.
  ASSERT_TRUE(c->Paste(100, c.get()));
  EXPECT_EQ(Regions(*c), (std::vector<Reg>{{0, 0, 100}, {100, 0, 100}, {200, 300, 700}, {900, 300, 700}}));
  std::vector<SHORT> got(1600);
  ASSERT_TRUE(c->GetWaveData(0, 1600, got.data()));
  // The values follow the region list: sample 99 ends the first region, 100 starts again at frame
  // 0, 200 is frame 300, and 1599 is 300 + (1599 - 900) = 999.
  EXPECT_EQ(got[99], 99);
  EXPECT_EQ(got[100], 0);
  EXPECT_EQ(got[200], 300);
  EXPECT_EQ(got[1599], 999);

  // 900 is exactly where the last region starts, so that region remains whole and moves to
  // position 0 with its file offset of 300 unchanged.
  ASSERT_TRUE(c->Delete(0, 900));
  EXPECT_EQ(Regions(*c), (std::vector<Reg>{{0, 300, 700}}));
  ClipPtr clone(c->CreateClone());
  // Emptying c leaves the clone alone, as the clone has regions of its own. One reference in dest,
  // two in the copy and one in the clone make 4.
  c->DeleteAll();
  EXPECT_EQ(c->GetDuration(), 0);
  EXPECT_EQ(clone->GetDuration(), 700);
  EXPECT_EQ(f->GetRefCount(), 4) << "dest, the two regions of the copy and the clone hold it";
}

TEST_F(AudClipTest, ASixteenBitClipDoesNotPasteIntoATwentyFourBitOne) {
  ClipPtr deep(CAudEvent::Create());
  CRegion r;
  // A document takes its format from the first file, so the 24-bit file needs a document of its
  // own. In m_doc it would keep the 16-bit file out.
  DocPtr doc24(CAudDocument::Create());
  ASSERT_TRUE(r.Init(doc24.get(), MonoWave(m_dir + "/deep.wav", Ramp(100), 24).c_str()));
  EXPECT_EQ(doc24->GetBitDepth(), 24) << "the first file fixes the format";
  ASSERT_TRUE(deep->GetImp()->PasteRegion(r, 0));
  // This also fixes m_doc to 16 bits, which the refusal at the end of the test depends on.
  ClipPtr shallow = ClipOf(MonoWave(m_dir + "/a.wav", Ramp(100)));
  AudGetLastError(nullptr, nullptr);
  EXPECT_FALSE(deep->Paste(0, shallow.get()));
  LONG hr = 0;
  AudGetLastError(nullptr, &hr);
  EXPECT_EQ((HRESULT)hr, AUDERR_BADFORMAT);
  // The refused paste left the target at its own 100 samples.
  EXPECT_EQ(deep->GetDuration(), 100);
  EXPECT_FALSE(CRegion().Init(m_doc.get(), (m_dir + "/deep.wav").c_str())) << "a 16-bit document refuses it";
}

TEST_F(AudClipTest, ReadsAcrossSilenceAndFileInAllForms) {
  // The file holds both 16-bit extremes and values next to zero, so wrong scaling or a lost sign
  // would show.
  ClipPtr c = ClipOf(MonoWave(m_dir + "/v.wav", {-32768, 16384, 1, -1, 32767}));
  ASSERT_TRUE(c->InsertSilence(0, 3));
  // [1, 6): two silent samples, then the first three of the file.
  std::vector<SHORT> stored(5, 7);
  // The file now begins at clip sample 3, so samples 1 and 2 are silent and 3 to 5 are file frames
  // 0 to 2. The buffers are filled with 7 beforehand, which proves that silence is written as
  // zeros and not skipped.
  ASSERT_TRUE(c->GetWaveData(1, 6, stored.data()));
  EXPECT_EQ(stored, (std::vector<SHORT>{0, 0, -32768, 16384, 1}));
  std::vector<LONG> wide(5, 7);
  ASSERT_TRUE(c->GetWaveDataLong(1, 6, wide.data()));
  // A 16-bit sample fills the upper half of the 32-bit word: 1 becomes 65536 and -32768 becomes
  // 0x80000000.
  EXPECT_EQ(wide, (std::vector<LONG>{0, 0, (LONG)0x80000000, 16384 << 16, 1 << 16}));
  std::vector<float> fl(5, 7.0f);
  ASSERT_TRUE(c->GetWaveDataFloat(1, 6, fl.data()));
  // Floats are the sample divided by 32768, so -32768 gives -1 and 16384 gives 0.5. The results
  // are exact in binary, which allows comparing without a tolerance.
  EXPECT_EQ(fl, (std::vector<float>{0.0f, 0.0f, -1.0f, 0.5f, 1.0f / 32768}));
}

TEST_F(AudClipTest, TheLastRegionOfTheLibrarysOwnFileDeletesIt) {
  // A new file of the library's own, written and then referenced by regions.
  std::string path = m_dir + "/own.wav";
  WAVEFORMATEX wf = Pcm(1, 44100, 16);
  CRegion out;
  ASSERT_TRUE(out.OpenOutput(path.c_str(), 10, &wf));
  std::vector<SHORT> s(10, 5);
  ASSERT_EQ(out.GetFileRef()->Write(s.data(), 10), 10);
  ASSERT_TRUE(out.CloseOutput());
  EXPECT_EQ(out.GetLength(), 10);
  CFileRef* f = out.GetFileRef();
  EXPECT_TRUE(f->IsAutoDelete());
  {
    ClipPtr c(CAudEvent::Create());
    ASSERT_TRUE(c->GetImp()->PasteRegion(out, 0));
    // Silencing the output region drops its reference, so from here on the clips alone keep the
    // file alive.
    out.MakeSilent();
    ClipPtr clone(c->CreateClone());
    ClipPtr cut(CAudEvent::Create());
    ASSERT_TRUE(c->Cut(2, 4, cut.get()));
    ASSERT_TRUE(clone->Paste(5, cut.get()));
    // Cutting [2, 4) leaves two regions in c and puts one in cut. Pasting at 5 splits the clone's
    // region in two and adds one, which makes three: 6 in all.
    EXPECT_EQ(f->GetRefCount(), 2 + 1 + 3);
    EXPECT_TRUE(Exists(path));
  }
  EXPECT_FALSE(Exists(path)) << "the last region gone, the file goes";

  // A user's file, and one a saved song refers to, stay. The song counts as
  // changed while a file in use is not one a saved song refers to.
  EXPECT_FALSE(AudIsChanged());
  // Pass 0 marks the file external, and the project still counts as changed. Pass 1 marks it
  // archived, and the change is gone.
  for (int kind = 0; kind < 2; kind++) {
    std::string p = MonoWave(m_dir + "/keep" + std::to_string(kind) + ".wav", Ramp(10));
    CRegion r;
    ASSERT_TRUE(r.Init(m_doc.get(), p.c_str()));
    if (kind == 0) r.GetFileRef()->SetExternal(TRUE);
    EXPECT_TRUE(AudIsChanged()) << kind;
    if (kind == 1) r.GetFileRef()->SetArchived(TRUE);
    EXPECT_EQ(AudIsChanged(), kind == 0) << kind;
    // The reference must go before the next pass: if pass 0's unarchived file were still in use,
    // AudIsChanged would stay true in pass 1.
    r.MakeSilent();
    EXPECT_TRUE(Exists(p)) << kind;
  }
}

TEST_F(AudClipTest, TheStretchGroupSharesOneFileAndKeepsItOnlyWhenWritten) {
  // The group makes its file in the document's data path, so this must come before
  // BeginPolyStretch.
  ASSERT_TRUE(m_doc->SetDataPath(m_dir.c_str()));
  EXPECT_EQ(CAudEvent::GetPolyStretchFile(), nullptr);
  EXPECT_FALSE(CAudEvent::SetPolyStretchFormat(nullptr));
  // Nested groups share the outer group's file, made in the data path.
  ASSERT_TRUE(CAudEvent::BeginPolyStretch(m_doc.get()));
  CFileRef* f = CAudEvent::GetPolyStretchFile();
  ASSERT_NE(f, nullptr);
  // The name is copied because the reference it belongs to is gone by the time the path is checked
  // again.
  const std::string path = f->GetFileName();
  // rfind with position 0 matches at the very start or not at all, so this is a prefix test.
  EXPECT_EQ(path.rfind(m_dir + "/FX", 0), 0u) << path;
  EXPECT_TRUE(f->IsAutoDelete());
  ASSERT_TRUE(CAudEvent::BeginPolyStretch(m_doc.get()));
  EXPECT_EQ(CAudEvent::GetPolyStretchFile(), f);
  EXPECT_TRUE(CAudEvent::EndPolyStretch());
  EXPECT_EQ(CAudEvent::GetPolyStretchFile(), f) << "the inner end keeps the group open";
  // Nothing written: the outermost end deletes the file.
  EXPECT_TRUE(CAudEvent::EndPolyStretch());
  EXPECT_EQ(CAudEvent::GetPolyStretchFile(), nullptr);
  EXPECT_FALSE(Exists(path));
  EXPECT_EQ(CFileRef::GetFirst(), nullptr);
  EXPECT_TRUE(CAudEvent::EndPolyStretch()) << "an end without a group does nothing";

  // Written: the file is opened again for reading and lives as long as a
  // region over it.
  ASSERT_TRUE(CAudEvent::BeginPolyStretch(m_doc.get()));
  f = CAudEvent::GetPolyStretchFile();
  const std::string written = f->GetFileName();
  WAVEFORMATEX wf = Pcm(1, 44100, 16);
  ASSERT_TRUE(CAudEvent::SetPolyStretchFormat(&wf));
  WAVEFORMATEX other = Pcm(2, 48000, 24);
  // Success here doesn't mean the format was taken: the file read back below still has one
  // channel, not two.
  EXPECT_TRUE(CAudEvent::SetPolyStretchFormat(&other)) << "the first format stays";
  std::vector<SHORT> s(50, 7);
  ASSERT_EQ(f->Write(s.data(), 50), 50);
  // Without this extra reference the outermost end would drop the last one, and the auto-delete
  // file would go with its 50 frames.
  f->AddRef();  // what the region over the new frames holds
  ASSERT_TRUE(CAudEvent::EndPolyStretch());
  EXPECT_TRUE(f->IsOpen());
  EXPECT_EQ(f->GetFile()->GetDuration(), 50);
  WAVEFORMATEX got{};
  ASSERT_EQ(f->GetFile()->GetWaveFormat(&got, sizeof got), S_OK);
  EXPECT_EQ(got.nChannels, 1);
  EXPECT_EQ(f->GetRefCount(), 1) << "the group let its own reference go";
  EXPECT_TRUE(Exists(written));
  // This was the last reference, so releasing it deletes the file; f must not be used afterwards.
  f->Release();
  EXPECT_FALSE(Exists(written));

  // A group that cannot make its file is not opened.
  std::filesystem::remove_all(m_dir);
  EXPECT_FALSE(CAudEvent::BeginPolyStretch(m_doc.get()));
  EXPECT_EQ(CAudEvent::GetPolyStretchFile(), nullptr);
  EXPECT_TRUE(CAudEvent::EndPolyStretch());
}

TEST_F(AudClipTest, ProbeComparesResolvedNamesExactly) {
  std::string p = MonoWave(m_dir + "/Take.wav", Ramp(10));
  ASSERT_EQ(symlink(p.c_str(), (m_dir + "/link.wav").c_str()), 0);
  // A second file whose name differs only in casing, which needs a case-sensitive file system. Its
  // 20 frames against 10 show which of the two a region really opened.
  MonoWave(m_dir + "/take.wav", Ramp(20));
  CRegion a, b, c;
  ASSERT_TRUE(a.Init(m_doc.get(), p.c_str()));
  ASSERT_TRUE(b.Init(m_doc.get(), (m_dir + "/link.wav").c_str()));
  ASSERT_TRUE(c.Init(m_doc.get(), (m_dir + "/take.wav").c_str()));
  EXPECT_EQ(a.GetFileRef(), b.GetFileRef()) << "a link to the file shares its reference";
  EXPECT_NE(a.GetFileRef(), c.GetFileRef()) << "another casing is another file";
  EXPECT_EQ(c.GetLength(), 20);
  // The path is resolved before it is compared, so "/./" makes no difference. Casing does:
  // TAKE.wav matches neither file.
  EXPECT_EQ(CFileRef::Probe((m_dir + "/./Take.wav").c_str()), a.GetFileRef());
  EXPECT_EQ(CFileRef::Probe((m_dir + "/TAKE.wav").c_str()), nullptr);
  EXPECT_EQ(CFileRef::CreateNew(p.c_str(), 2, 0), nullptr) << "a referenced file is never made anew";
}

// The disk cache belongs to the open engine: an import or an export through
// the disk's file system leaves it as the open sized it.
TEST_F(AudClipTest, ImportsAndExportsKeepTheEnginesDiskCache) {
  const int pages = CDosFileSys::GetCacheSize();
  // A size of zero would let the comparisons below pass without proving anything.
  ASSERT_GT(pages, 0);
  std::string w = MonoWave(m_dir + "/w.wav", Ramp(100));
  ClipPtr c(CAudEvent::Create());
  ASSERT_TRUE(c->ImportRiffWave(m_doc.get(), w.c_str(), nullptr, 0, TRUE));
  EXPECT_EQ(CDosFileSys::GetCacheSize(), pages);
  ASSERT_TRUE(c->ExportRiffWave(44100, (m_dir + "/out.wav").c_str()));
  EXPECT_EQ(CDosFileSys::GetCacheSize(), pages);
}

TEST_F(AudClipTest, ImportsAndExportsAgreeWithSox) {
  FM_NEED(HaveTool("sox") && HaveTool("sndfile-cmp"), "sox and sndfile-cmp (packages sox and sndfile-programs)");
  std::string st = m_dir + "/stereo.wav";
  // The channels carry different tones, 300 and 500 Hz, so swapped channels can't pass as equal.
  // The s after 3000 counts samples instead of seconds.
  ASSERT_EQ(RunCommand("sox -r 44100 -n -b 16 -c 2 " + st + " synth 3000s sine 300 sine 500 gain -3"), 0);
  ClipPtr left(CAudEvent::Create()), right(CAudEvent::Create()), mono(CAudEvent::Create());
  // Given a second clip, the import splits a stereo file: the left channel goes to one new file,
  // the right to another.
  ASSERT_TRUE(left->ImportRiffWave(m_doc.get(), st.c_str(), right.get(), 0, FALSE));
  ASSERT_EQ(left->GetRegionCount(), 1);
  ASSERT_EQ(right->GetRegionCount(), 1);
  CFileRef* lf = left->GetRegion(0).GetFileRef();
  CFileRef* rf = right->GetRegion(0).GetFileRef();
  ASSERT_NE(lf, rf);
  EXPECT_EQ(left->GetDuration(), 3000);
  for (int ch = 1; ch <= 2; ch++) {
    std::string ref = m_dir + "/ch" + std::to_string(ch) + ".wav";
    // remix extracts a single channel, counted from 1, and sndfile-cmp exits with 0 when the audio
    // of both files matches.
    ASSERT_EQ(RunCommand("sox " + st + " " + ref + " remix " + std::to_string(ch)), 0);
    std::string out;
    EXPECT_EQ(RunCommand("sndfile-cmp " + ref + " '" + std::string((ch == 1 ? lf : rf)->GetFileName()) + "'", &out), 0)
        << out;
  }
  // Without a second clip both channels are mixed into one as their mean. The tolerance of 1
  // allows either rounding: 3 and 4 may give 3 or 4.
  ASSERT_TRUE(mono->ImportRiffWave(m_doc.get(), st.c_str(), nullptr, 0, FALSE));
  ASSERT_EQ(mono->GetRegionCount(), 1);
  std::vector<SHORT> l(3000), r(3000), m(3000);
  ASSERT_TRUE(left->GetWaveData(0, 3000, l.data()));
  ASSERT_TRUE(right->GetWaveData(0, 3000, r.data()));
  ASSERT_TRUE(mono->GetWaveData(0, 3000, m.data()));
  for (int i = 0; i < 3000; i++) ASSERT_NEAR(m[(size_t)i], (l[(size_t)i] + r[(size_t)i]) / 2.0, 1.0) << i;

  // An edited clip exported equals the same edit by sox.
  ASSERT_TRUE(left->Delete(100, 300));
  ASSERT_TRUE(left->InsertSilence(0, 50));
  std::string exported = m_dir + "/export.wav", native = m_dir + "/native.wav";
  ASSERT_TRUE(left->ExportRiffWave(44100, exported.c_str()));
  std::string ch1 = m_dir + "/ch1.wav", a = m_dir + "/a.wav", b = m_dir + "/b.wav", ref = m_dir + "/ref.wav";
  ASSERT_EQ(RunCommand("sox " + ch1 + " " + a + " trim 0s 100s && sox " + ch1 + " " + b + " trim 300s && sox " + a +
                       " " + b + " " + ref + " pad 50s 0"),
            0);
  std::string out;
  EXPECT_EQ(RunCommand("sndfile-cmp " + ref + " " + exported, &out), 0) << out;
  // No file with the .part suffix remains beside a finished export.
  EXPECT_FALSE(Exists(exported + ".part"));
  ASSERT_TRUE(left->ExportNative(44100, native.c_str()));
  EXPECT_EQ(RunCommand("sndfile-cmp " + ref + " " + native, &out), 0) << out;
  // Releasing the clips drops their file references; neither the exports nor the imported source
  // may be deleted with them.
  left.reset();
  right.reset();
  mono.reset();
  EXPECT_TRUE(Exists(exported) && Exists(native)) << "exports are the user's files";
  EXPECT_TRUE(Exists(st));
}

}  // namespace
