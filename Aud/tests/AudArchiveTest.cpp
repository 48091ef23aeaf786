// The audio archive: the chunk of region lists and wave files, the clips'
// records, old paths and missing files, and a bundle's audio.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "AudLibrary.h"
#include "AudTestPtrs.h"
#include "CAudArchive.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CFileRef.h"
#include "CMemFile.h"
#include "TestEnv.h"
#include "WaveTestSupport.h"

namespace {

using namespace wavetest;

// Archive data is made in two ways, by saving real clips and by laying out the bytes by hand, then
// read through CAudArchive and compared as samples, properties or bytes. The data has two parts:
// one chunk with the region lists and the file table, and a small record for each clip that names
// its list by a key. CAudArchive keeps state between its static calls, so their order matters:
// CreateChunk, AddToChunk, SaveChunk, Write, Close for saving, and ReadChunk, Read, Close for
// loading. Save and Load wrap these two orders, and tests that check something between the steps
// make the calls themselves.
const char kFxDriver[] = "FmFxTestDriver";

// Sample i is from + i, so a value read back tells its place in the file: with Ramp(10), a 3 is
// sample 2.
std::vector<int> Ramp(int n, int from = 1) {
  std::vector<int> v((size_t)n);
  for (int i = 0; i < n; i++) v[(size_t)i] = from + i;
  return v;
}

std::string Bytes(const CMemFile& f) { return std::string((const char*)f.GetBufferPtr(), (size_t)f.GetLength()); }

// A file holding exactly the given bytes, read from its start.
struct ReadFile {
  explicit ReadFile(const std::string& bytes) : data(bytes), file((BYTE*)data.data(), (UINT)data.size()) {}
  // This has to stay declared before file: members are initialised in declaration order, and file
  // points into this copy, not into the caller's string.
  std::string data;
  CMemFile file;
};

// A string in the archive's form: its length in bytes as 32 bits, then the bytes without a closing
// zero. Str("") is just four zero bytes.
std::string Str(const std::string& s) {
  std::string o;
  Put32(o, (uint32_t)s.size());
  return o + s;
}

// A chunk body by hand: magic, lists of (key, regions of (file, pos, off, len)), table entries.
struct HandList {
  LONG key;
  // Each region needs exactly four values. The file is a 1-based index into the table, with 0 for
  // silence: {1, 0, 2, 6} places 6 samples at position 0, taken from sample 2 of the first file.
  std::vector<std::vector<LONG>> regions;
};
std::string HandChunk(const char* magic, const std::vector<HandList>& lists, const std::vector<std::string>& files) {
  std::string body;
  for (const HandList& l : lists) {
    Put32(body, (uint32_t)l.key);
    Put32(body, (uint32_t)l.regions.size());
    for (const auto& r : l.regions)
      for (LONG v : r) Put32(body, (uint32_t)v);
  }
  std::string s(magic, 4);
  // The offset of the table counts from just behind the magic, and the 8 covers the offset itself
  // and the list count. One list with one region has a body of 24, so the offset is 32 and "fref"
  // stands at byte 36.
  Put32(s, (uint32_t)(8 + body.size()));
  Put32(s, (uint32_t)lists.size());
  s += body + "fref";
  Put32(s, (uint32_t)files.size());
  // An entry is two strings, the path and a second one that is left empty here. GetFileRefs
  // returns them as paths and seconds.
  for (const std::string& f : files) s += Str(f) + Str("");
  return s;
}

// A clip's record of the given version's layout.
std::string HandRecord(int version, LONG hotSpot, const std::string& desc, LONG volume, LONG material, LONG key) {
  std::string s;
  Put32(s, 0);
  Put32(s, (uint32_t)hotSpot);
  s += Str(desc);
  // The layout depends on the version: the volume is there from 1 on, the material only in 2, and
  // 3 has one more value behind the key. A reader that takes the wrong version would find the key
  // in the wrong place.
  if (version >= 1) Put32(s, (uint32_t)volume);
  if (version == 2) Put32(s, (uint32_t)material);
  Put32(s, (uint32_t)key);
  if (version == 3) Put32(s, 77);
  return s;
}

std::vector<LONG> Samples(const CAudEvent& e) {
  std::vector<LONG> v((size_t)e.GetDuration());
  if (!v.empty()) {
    EXPECT_TRUE(e.GetWaveDataLong(0, e.GetDuration(), v.data()));
  }
  // The samples come in the upper 16 bits of each LONG, so the shift gives back the 16-bit value:
  // 0x00030000 becomes 3.
  for (LONG& x : v) x >>= 16;
  return v;
}

class AudArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    ASSERT_EQ(AudOpen(kFxDriver, FALSE, 0x7FFFFFFF), 0);
    m_dir = fmtest::MakeTempDir("archive");
    m_doc.reset(CAudDocument::Create());
    AudGetLastError(nullptr, nullptr);
  }
  void TearDown() override {
    // A failed ASSERT leaves a test at once and can skip its own Close. The archive is therefore
    // closed here too, before the document that ReadChunk was given is destroyed.
    CAudArchive::Close();
    m_doc.reset();
    while (AudGetFileSys()) AudClose();
    EXPECT_EQ(CFileRef::GetFirst(), nullptr) << "every file reference is released";
  }
  ClipPtr ClipOf(const std::string& path) {
    ClipPtr c(CAudEvent::Create());
    CRegion r;
    EXPECT_TRUE(r.Init(m_doc.get(), path.c_str()));
    EXPECT_TRUE(c->GetImp()->PasteRegion(r, 0));
    return c;
  }
  // The chunk and the records of the clips, written as a song does.
  std::string Save(const std::vector<const CAudEvent*>& clips, std::vector<std::string>* records) {
    CMemFile chunk;
    EXPECT_TRUE(CAudArchive::CreateChunk(&chunk));
    for (const CAudEvent* c : clips) EXPECT_TRUE(CAudArchive::AddToChunk(c));
    EXPECT_TRUE(CAudArchive::SaveChunk());
    records->clear();
    for (const CAudEvent* c : clips) {
      CMemFile rec;
      // A record contains the key of its clip's list in the chunk, so the records are written
      // after the lists were added and before Close ends the archive.
      EXPECT_TRUE(CAudArchive::Write(&rec, c));
      records->push_back(Bytes(rec));
    }
    CAudArchive::Close();
    return Bytes(chunk);
  }
  // Reads a chunk and its records back as clips.
  std::vector<ClipPtr> Load(const std::string& chunk, const std::vector<std::string>& records, BOOL* pbChunk = nullptr) {
    ReadFile in(chunk);
    BOOL ok = CAudArchive::ReadChunk(m_doc.get(), &in.file);
    // A caller that passes pbChunk judges the result itself; otherwise a chunk that fails to load
    // fails the test. The records are tried in both cases.
    if (pbChunk) *pbChunk = ok;
    else EXPECT_TRUE(ok);
    std::vector<ClipPtr> out;
    for (const std::string& r : records) {
      ReadFile rf(r);
      CAudEvent* e = nullptr;
      // A record that cannot be read leaves a null entry, so out has one entry per record, in the
      // same order.
      if (CAudArchive::Read(&rf.file, &e)) out.emplace_back(e);
      else out.emplace_back(nullptr);
    }
    CAudArchive::Close();
    return out;
  }
  std::string m_dir;
  DocPtr m_doc;
};

TEST_F(AudArchiveTest, SharedListsAreWrittenOnceAndReadBackAsEqualSeparateLists) {
  std::string a = MonoWave(m_dir + "/a.wav", Ramp(100));
  std::string b = MonoWave(m_dir + "/b.wav", Ramp(50, 1000));
  ClipPtr one = ClipOf(a), two = ClipOf(a), three = ClipOf(b);
  // Silence in the middle splits the one region into three: 10 samples, 5 silent ones and the
  // remaining 40.
  ASSERT_TRUE(three->InsertSilence(10, 5));
  one->SetHotSpot(12);
  one->SetDescription("Take");
  one->SetVolume(1234);
  one->SetMaterialType(5);
  std::vector<std::string> recs;
  std::string chunk = Save({one.get(), two.get(), three.get()}, &recs);

  ASSERT_EQ(chunk.substr(0, 4), "aud2");
  // Two lists (one region; three regions), the table behind them.
  const size_t lists = (8 + 16) + (8 + 3 * 16);
  // A list takes 8 bytes for its key and region count and 16 for each region, so the two lists
  // take 24 + 56 = 80 bytes. The offset is then 88, and "fref" stands at byte 92.
  EXPECT_EQ(Get32(chunk, 4), 8 + lists);
  EXPECT_EQ(Get32(chunk, 8), 2u);
  EXPECT_EQ(chunk.substr(4 + 8 + lists, 4), "fref");
  EXPECT_EQ(Get32(chunk, 4 + 8 + lists + 4), 2u) << "each file once";
  // A version 2 record ends with the key. The first two clips come from separate ClipOf calls on
  // the same file and still get one list.
  EXPECT_EQ(recs[0].substr(recs[0].size() - 4), recs[1].substr(recs[1].size() - 4)) << "one key for the shared list";
  // The same song saved again gives the same bytes.
  std::vector<std::string> recs2;
  // Equal bytes also mean that the keys start afresh with each chunk and do not count on from the
  // save before.
  EXPECT_EQ(Save({one.get(), two.get(), three.get()}, &recs2), chunk);
  EXPECT_EQ(recs2, recs);

  std::vector<ClipPtr> back = Load(chunk, recs);
  ASSERT_TRUE(back[0] && back[1] && back[2]);
  // The sharing exists only in the file. Each Read gives its clip a list of its own, so an edit to
  // one clip does not reach the other.
  EXPECT_NE(back[0]->GetImp(), back[1]->GetImp());
  EXPECT_EQ(Samples(*back[0]), Samples(*one));
  EXPECT_EQ(Samples(*back[1]), Samples(*two));
  EXPECT_EQ(Samples(*back[2]), Samples(*three));
  EXPECT_EQ(back[0]->GetHotSpot(), 12);
  EXPECT_EQ(back[0]->GetDescription(), "Take");
  EXPECT_EQ(back[0]->GetVolume(), 1234);
  EXPECT_EQ(back[0]->GetMaterialType(), 5);
  EXPECT_EQ(back[0]->GetRegion(0).GetFileRef(), one->GetRegion(0).GetFileRef()) << "one reference per file";
  // Read back, it saves the same.
  std::vector<std::string> recs3;
  EXPECT_EQ(Save({back[0].get(), back[1].get(), back[2].get()}, &recs3), chunk);
  EXPECT_EQ(recs3, recs);
}

TEST_F(AudArchiveTest, RecordsOfEveryVersion) {
  std::string a = MonoWave(m_dir + "/a.wav", Ramp(10));
  std::string entry = "*" + a;
  struct Case {
    const char* magic;
    int version;
    int volume, material;
  } cases[] = {
      {"evnt", 0, 0x67CF, 1},   // no volume: the new clip's
      {"aud1", 1, 500, 1},
      {"aud2", 2, 500, 7},
      {"aud3", 3, 500, 0},      // version 3 gives material 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.magic);
    // Key 9 ties the list to the record. The region takes 6 samples from sample 2 of a ramp that
    // starts at 1, hence the values 3 to 8 below.
    std::string chunk = HandChunk(c.magic, {{9, {{1, 0, 2, 6}}}}, {entry});
    // Volume 500 and material 7 are passed for every version, but HandRecord writes them only
    // where the layout has the field. The expected values in the other cases are therefore what
    // the reader fills in.
    std::vector<ClipPtr> back = Load(chunk, {HandRecord(c.version, 3, "d", 500, 7, 9)});
    ASSERT_TRUE(back[0]);
    EXPECT_EQ(back[0]->GetVolume(), c.volume);
    EXPECT_EQ(back[0]->GetMaterialType(), c.material);
    EXPECT_EQ(back[0]->GetHotSpot(), 3);
    EXPECT_EQ(Samples(*back[0]), (std::vector<LONG>{3, 4, 5, 6, 7, 8}));
  }
}

TEST_F(AudArchiveTest, SilenceAndIndexesOutsideTheTable) {
  std::string a = MonoWave(m_dir + "/a.wav", Ramp(10));
  // File 0 is silence; 5 names no entry of a table of one.
  std::string chunk = HandChunk("aud2", {{1, {{0, 0, 0, 4}, {1, 4, 0, 2}, {5, 6, 0, 3}}}}, {"*" + a});
  std::vector<ClipPtr> back = Load(chunk, {HandRecord(2, 0, "", 100, 1, 1)});
  ASSERT_TRUE(back[0]);
  // Four silent samples, two from the file, then three zeros for the index outside the table: such
  // a region keeps its length as silence, and the load does not fail.
  EXPECT_EQ(Samples(*back[0]), (std::vector<LONG>{0, 0, 0, 0, 1, 2, 0, 0, 0}));
  EXPECT_TRUE(back[0]->GetRegion(0).IsSilent());
}

TEST_F(AudArchiveTest, BadChunksAndKeysLoadNothing) {
  std::string a = MonoWave(m_dir + "/a.wav", Ramp(10));
  LONG hr = 0;
  BOOL ok = TRUE;
  // With a magic that is not known ReadChunk fails, and the Read that follows finds no list for
  // its key.
  std::vector<ClipPtr> back = Load(HandChunk("aud9", {{1, {{1, 0, 0, 4}}}}, {"*" + a}),
                                   {HandRecord(2, 0, "", 1, 1, 1)}, &ok);
  EXPECT_FALSE(ok);
  AudGetLastError(nullptr, &hr);
  EXPECT_EQ((DWORD)hr, 0x8CA00109u);
  EXPECT_FALSE(back[0]) << "nothing loaded";

  // A key naming no list, an empty list, a list ending at 0, a short record.
  std::string chunk = HandChunk("aud2", {{1, {{1, 0, 0, 4}}}, {2, {}}, {3, {{0, 0, 0, 0}}}}, {"*" + a});
  std::string shortRec = HandRecord(2, 0, "", 1, 1, 1);
  // This cuts the key in half, since it is the last field of the record.
  shortRec.resize(shortRec.size() - 2);
  back = Load(chunk, {HandRecord(2, 0, "", 1, 1, 4), HandRecord(2, 0, "", 1, 1, 2), HandRecord(2, 0, "", 1, 1, 3),
                      shortRec, HandRecord(2, 0, "", 1, 1, 1)});
  EXPECT_FALSE(back[0]);
  EXPECT_FALSE(back[1]);
  EXPECT_FALSE(back[2]);
  EXPECT_FALSE(back[3]);
  // The four failures before it leave the loaded chunk usable: a whole record that names list 1
  // still gives a clip.
  EXPECT_TRUE(back[4]);
}

TEST_F(AudArchiveTest, CountsAndLengthsBeyondTheChunkFail) {
  std::string a = MonoWave(m_dir + "/a.wav", Ramp(10));
  std::string good = HandChunk("aud2", {{1, {{1, 0, 0, 4}}}}, {"*" + a});
  // Overwrites four bytes at one offset, low byte first, in a copy of the good chunk, so each
  // patched case has a single wrong field.
  auto patched = [&](size_t at, uint32_t v) {
    std::string s = good;
    for (int i = 0; i < 4; i++) s[at + i] = (char)(v >> (8 * i));
    return s;
  };
  // Here "fref" stands at 4 + 32 = 36, with the file count 4 bytes behind it and the length of the
  // first path 8 bytes behind it. Offset 16 in the cases is the region count of the first list,
  // after the magic, the table offset, the list count and the key.
  const size_t table = 4 + Get32(good, 4);
  std::string cases[] = {
      patched(4, 0x7FFFFFF0),          // table offset
      patched(8, 0x10000000),          // list count
      patched(16, 0x10000000),         // region count
      patched(table + 4, 0x10000000),  // file count
      patched(table + 8, 0x7FFFFFFF),  // path length
      good.substr(0, good.size() - 3), // a cut table
  };
  for (const std::string& c : cases) {
    BOOL ok = TRUE;
    std::vector<ClipPtr> back = Load(c, {HandRecord(2, 0, "", 1, 1, 1)}, &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(back[0]);
  }
  // A description longer than the record.
  std::string rec = HandRecord(2, 0, "abc", 1, 1, 1);
  // Bytes 8 to 11 hold the length of the description, behind the first value and the hot spot.
  // They now read 0x0FFFFFFF, far more than the record holds.
  rec[8] = (char)0xFF, rec[9] = (char)0xFF, rec[10] = (char)0xFF, rec[11] = 0x0F;
  EXPECT_FALSE(Load(good, {rec})[0]);
}

TEST_F(AudArchiveTest, AMissingFileStaysOfflineAndIsWrittenBack) {
  std::string a = MonoWave(m_dir + "/a.wav", Ramp(10));
  std::string gone = "*" + m_dir + "/gone.wav";
  std::string chunk = HandChunk("aud2", {{1, {{1, 0, 0, 4}, {2, 4, 2, 3}}}}, {gone, "*" + a});
  std::string rec = HandRecord(2, 0, "", 100, 1, 1);
  ReadFile in(chunk);
  // A missing file does not make ReadChunk fail; only the status tells of it. The steps of Load
  // are written out here so that the status can be read right after the chunk.
  EXPECT_TRUE(CAudArchive::ReadChunk(m_doc.get(), &in.file));
  EXPECT_EQ(AudGetLastError(nullptr, nullptr), AUDSTAT_WAVEFILE);
  ReadFile rf(rec);
  CAudEvent* e = nullptr;
  ASSERT_TRUE(CAudArchive::Read(&rf.file, &e));
  ClipPtr clip(e);
  CAudArchive::Close();
  // The region of the missing file keeps its length as four zeros. The other one starts at sample
  // 2 of its file, hence 3, 4, 5.
  EXPECT_EQ(Samples(*clip), (std::vector<LONG>{0, 0, 0, 0, 3, 4, 5}));
  ASSERT_NE(clip->GetRegion(0).GetOffline(), nullptr);
  // Copies and edits keep the reference.
  ClipPtr copy(clip->CreateClone());
  std::vector<std::string> recs;
  // The chunk equals the one made by hand byte for byte, so the path, offset and length of the
  // missing region survive loading, cloning and saving.
  EXPECT_EQ(Save({copy.get()}, &recs), chunk);
  EXPECT_EQ(recs[0], rec);
  // Silenced by the user, it is gone.
  copy->GetImp()->GetAt(0).MakeSilent();
  EXPECT_EQ(copy->GetRegion(0).GetOffline(), nullptr);
}

TEST_F(AudArchiveTest, OldPathsAreFoundWithoutCase) {
  ASSERT_EQ(mkdir((m_dir + "/Takes").c_str(), 0700), 0);
  std::string a = MonoWave(m_dir + "/Takes/Guitar.wav", Ramp(10));
  // The same file as a path with a drive letter, other case in the folder and file name, and,
  // after the loop, backslashes.
  std::string dos = "*C:" + m_dir + "/takes/GUITAR.WAV";
  for (char& c : dos)
    if (c == '/') c = '\\';
  char waveDir[1024];
  ASSERT_EQ(AudGetFileSys()->GetWaveFileDir(waveDir, sizeof waveDir), S_OK);
  std::string inWaveDir = MonoWave(std::string(waveDir) + "/Old.wav", Ramp(6, 50));
  EXPECT_EQ(CAudArchive::ResolvePath(dos), a);
  // The folder in this path plays no part in the match: the name alone, compared without case, is
  // found as Old.wav in the wave file directory.
  EXPECT_EQ(CAudArchive::ResolvePath("D:\\Old\\OLD.wav"), inWaveDir);
  EXPECT_EQ(CAudArchive::ResolvePath("*C:\\nowhere\\x.wav"), "");

  std::string unresolved = "*C:\\nowhere\\x.wav";
  std::string chunk = HandChunk("aud1", {{1, {{1, 0, 0, 4}, {2, 4, 0, 2}, {3, 6, 0, 1}}}},
                                {dos, "D:\\Old\\OLD.wav", unresolved});
  std::vector<ClipPtr> back = Load(chunk, {HandRecord(1, 0, "", 100, 1, 1)});
  ASSERT_TRUE(back[0]);
  // Four samples of the first file, two of the second, whose ramp starts at 50, and a zero for the
  // entry that was not found.
  EXPECT_EQ(Samples(*back[0]), (std::vector<LONG>{1, 2, 3, 4, 50, 51, 0}));
  EXPECT_TRUE(back[0]->GetRegion(0).GetFileRef()->IsExternal());
  EXPECT_TRUE(back[0]->GetRegion(1).GetFileRef()->IsArchived());

  std::vector<std::string> paths, seconds;
  ReadFile in(chunk);
  EXPECT_TRUE(CAudArchive::GetFileRefs(&in.file, paths, seconds));
  // For a file that is not found the path comes back in the local form, without drive letter and
  // with slashes, whereas ResolvePath gives an empty string.
  EXPECT_EQ(paths, (std::vector<std::string>{a, inWaveDir, "/nowhere/x.wav"}));
  EXPECT_EQ(seconds, (std::vector<std::string>{"", "", ""}));
  // The chunk has been read to its end, so a caller could go on with whatever follows it in a
  // song.
  EXPECT_EQ(in.file.GetPosition(), in.file.GetLength());

  std::vector<std::string> recs;
  std::string again = Save({back[0].get()}, &recs);
  // The files found are written with their paths here; the one not found as read.
  std::vector<std::string> paths2;
  ReadFile in2(again);
  EXPECT_TRUE(CAudArchive::GetFileRefs(&in2.file, paths2, seconds));
  EXPECT_EQ(paths2, (std::vector<std::string>{a, inWaveDir, "/nowhere/x.wav"}));
  // GetFileRefs shows only the translated path, so the raw bytes are searched to prove that the
  // old spelling, with its length in front, was written unchanged.
  EXPECT_NE(again.find(Str(unresolved)), std::string::npos);
}

TEST_F(AudArchiveTest, ABundlesAudioStandsForItsEntries) {
  std::string data;
  // Each sample is stored as two bytes, low byte first: 200 becomes C8 00.
  for (int v : Ramp(8, 200)) data += std::string{(char)v, (char)(v >> 8)};
  std::string bundle = m_dir + "/song.bun";
  fmtest::WriteFile(bundle, Riff(Chunk("fmt ", FormatBytes(WAVE_FORMAT_PCM, 1, 44100, 16)) + Chunk("data", data) +
                                 Chunk("wrk4", std::string(40, 'x'))));
  std::string chunk = HandChunk("aud2", {{1, {{1, 0, 2, 4}}}}, {"**"});
  // The entry "**" gives no path of its own, so the bundle's audio is loaded before ReadChunk has
  // to resolve that entry.
  ASSERT_TRUE(CAudArchive::PreLoadBundle(m_doc.get(), bundle.c_str()));
  std::vector<ClipPtr> back = Load(chunk, {HandRecord(2, 0, "", 100, 1, 1)});
  ASSERT_TRUE(back[0]);
  // The region starts at sample 2 of a ramp from 200, which gives 202 to 205. The "wrk4" chunk
  // behind the samples adds nothing to them.
  EXPECT_EQ(Samples(*back[0]), (std::vector<LONG>{202, 203, 204, 205}));
  CFileRef* f = back[0]->GetRegion(0).GetFileRef();
  ASSERT_TRUE(f);
  EXPECT_NE(std::string(f->GetFileName()), bundle) << "a copy";
  // The file with this mark is the copy; the check above makes sure that it is not the bundle
  // itself.
  EXPECT_TRUE(f->IsAutoDelete());
  EXPECT_FALSE(f->IsArchived());
}

TEST(AudArchiveNoDriver, ReadsThroughTheLibrarysOwnFileSystem) {
  fmtest::ClearSettingsDir();
  // No driver is opened in this test. It relies on earlier tests having closed the library
  // completely, as the fixture's TearDown does with its loop.
  ASSERT_EQ(AudGetFileSys(), nullptr);
  std::string dir = fmtest::MakeTempDir("archive-nodrv");
  std::string a = MonoWave(dir + "/a.wav", Ramp(10));
  std::string chunk = HandChunk("aud2", {{1, {{1, 0, 0, 5}}}}, {"*" + a});
  DocPtr doc(CAudDocument::Create());
  ReadFile in(chunk);
  ASSERT_TRUE(CAudArchive::ReadChunk(doc.get(), &in.file));
  ReadFile rf(HandRecord(2, 0, "", 1, 1, 1));
  CAudEvent* e = nullptr;
  ASSERT_TRUE(CAudArchive::Read(&rf.file, &e));
  ClipPtr clip(e);
  CAudArchive::Close();
  EXPECT_EQ(Samples(*clip), (std::vector<LONG>{1, 2, 3, 4, 5}));
  CMemFile out;
  ASSERT_TRUE(CAudArchive::CreateChunk(&out));
  ASSERT_TRUE(CAudArchive::AddToChunk(clip.get()));
  ASSERT_TRUE(CAudArchive::SaveChunk());
  CAudArchive::Close();
  // Saving works without a driver as well, and gives back the bytes made by hand, the key 1
  // included.
  EXPECT_EQ(Bytes(out), chunk);
  // There is no fixture here to clean up, so the clip and then the document are released by hand
  // before the list of file references is checked.
  clip.reset();
  doc.reset();
  EXPECT_EQ(CFileRef::GetFirst(), nullptr);
}

}  // namespace
