/*
 * Drives wave files through CDosFileSys: writing them, parsing their headers, and reading them
 * plainly or in scattered pieces. A created file needs its format set before frames are written,
 * and Close completes it. Direct reads go through a page cache that is shared by the files and
 * threads of the process, and the disk read count shows whether a read was served from memory.
 * Inside an offline scope the calling thread's reads pass that cache by. The cache belongs to the
 * class and not to an object, so its size and contents would carry over from test to test if the
 * fixture did not free it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include <atomic>
#include <chrono>
#include <thread>

#include <cstring>
#include <string>
#include <vector>

#include "AudError.h"
#include "AudIds.h"
#include "CDosFileSys.h"
#include "CAudConfig.h"
#include "CRiffWaveFile.h"
#include "TestEnv.h"
#include "win32/Win32Profile.h"
#include "WaveTestSupport.h"

using namespace wavetest;

namespace {

class RiffWave : public ::testing::Test {
protected:
  // Frees the cache, so a test starts without one and has to call SetCacheSize itself if it
  // depends on it.
  void SetUp() override {
    dir = fmtest::MakeTempDir("wav");
    fs = new CDosFileSys(nullptr);
    CDosFileSys::FreeCacheMemory();
  }
  void TearDown() override {
    fs->Release();
    CDosFileSys::FreeCacheMemory();
  }
  // For a file being created, align is the bytes of one frame and extra the frames to reserve. For
  // a file being read, extra is the byte offset at which the RIFF form starts. The result is null
  // when the open fails, with the reason in hr if the caller wants it.
  IFile* OpenFile(const std::string& path, int mode, int align = 0, LONG extra = 0, HRESULT* hr = nullptr) {
    IFile* f = nullptr;
    HRESULT r = fs->Open(path.c_str(), mode, align, extra, &f);
    if (hr) *hr = r;
    return f;
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = dir + "/" + name;
    fmtest::WriteFile(path, bytes);
    return path;
  }
  // The 100-frame 16-bit mono file of the golden files.
  std::string WriteHundred(int mode) {
    // The mode number keeps the two variants apart. The layout test relies on it when it opens
    // h12.wav, the direct one.
    std::string path = dir + "/h" + std::to_string(mode) + ".wav";
    IFile* f = OpenFile(path, mode, 2);
    // EXPECT and a return instead of ASSERT, which needs a function returning void.
    EXPECT_NE(f, nullptr);
    if (!f) return path;
    WAVEFORMATEX wf = Pcm(1, 44100, 16);
    EXPECT_EQ(f->SetWaveFormat(&wf), S_OK);
    std::vector<BYTE> data(200);
    // As 37 is odd, the 200 bytes are all different, so data shifted by any distance shows. The
    // read-back test repeats this formula.
    for (int i = 0; i < 200; i++) data[(size_t)i] = (BYTE)((i * 37 + 11) & 0xFF);
    EXPECT_EQ(f->Write(data.data(), 100), 100);
    EXPECT_EQ(f->Close(), S_OK);
    f->Release();
    return path;
  }
  // A scattered read of up to frames from the position, its pieces joined;
  // each piece must come where the ones before it ended, with the caller's word.
  static std::vector<BYTE> ScatterAll(IScatterFile* sf, LONG frames, int align, DWORD user, LONG* pRead,
                                      LONG* pPieces) {
    // The callback is a plain function pointer and cannot capture, so all it needs travels in this
    // struct through pDest. It returns 0 to go on; a negative value ends the read.
    struct Sink { std::vector<BYTE> out; LONG pieces = 0, done = 0; int align; DWORD user; } sink;
    sink.align = align;
    sink.user = user;
    *pRead = sf->ScatterRead(&sink, frames, [](GATHERINFO* gi) -> LONG {
      auto* s = static_cast<Sink*>(gi->pDest);
      EXPECT_EQ(gi->lFramesDone, s->done);
      EXPECT_EQ(gi->dwUser, s->user);
      s->out.insert(s->out.end(), gi->pPiece, gi->pPiece + gi->lFramesPiece * s->align);
      s->done += gi->lFramesPiece;
      s->pieces++;
      return 0;
    }, user);
    *pPieces = sink.pieces;
    return sink.out;
  }
  std::string dir;
  CDosFileSys* fs = nullptr;
};

// The header fills one page, so the samples start at 4096 with their byte count just before, at
// 4092. The RIFF size is 4096 + 200 - 8 = 4288 in both files, which leaves the direct file's
// padding outside the form.
TEST_F(RiffWave, WrittenFilesHaveTheHeaderPageLayoutByteForByte) {
  if (CVirtualPages::CalcPageSize() != 4096) GTEST_SKIP() << "the golden files are laid out for 4 KB pages";
  struct Case { int mode; const char* golden; size_t size; } cases[] = {
      {AUDFILE_CREATE | AUDFILE_DIRECT, "mono16_100_direct.wav", 8192},
      {AUDFILE_CREATE, "mono16_100_buffered.wav", 4296},
  };
  for (const Case& c : cases) {
    std::string bytes = fmtest::ReadFile(WriteHundred(c.mode));
    // Must stop the test on a mismatch, because the reads below go as far as byte 4096.
    ASSERT_EQ(bytes.size(), c.size) << c.mode;
    EXPECT_EQ(Get32(bytes, 4), 4288u);
    EXPECT_EQ(Get32(bytes, 4092), 200u);
    EXPECT_TRUE(bytes == fmtest::ReadFile(std::string(FM_TEST_DATA_DIR) + "/" + c.golden)) << c.golden;
  }
  // The direct file's tail: a "PAD " chunk of 3888 bytes after the data.
  std::string direct = fmtest::ReadFile(dir + "/h12.wav");
  EXPECT_EQ(direct.substr(4296, 4), "PAD ");
  // 4296 + 8 + 3888 is 8192, two whole pages.
  EXPECT_EQ(Get32(direct, 4300), 3888u);
}

// Checks with programs that share no code with the writer that the padding after the data is not
// taken for frames.
TEST_F(RiffWave, OutsideReadersSeeOneChannelOfHundredFrames) {
  FM_NEED(HaveTool("sndfile-info") && HaveTool("soxi"), "sndfile-info and soxi (packages sndfile-programs and sox)");
  for (int mode : {AUDFILE_CREATE | AUDFILE_DIRECT, AUDFILE_CREATE}) {
    std::string path = WriteHundred(mode);
    std::string out;
    ASSERT_EQ(RunCommand("soxi -c " + path, &out), 0) << out;
    EXPECT_EQ(std::stoi(out), 1);
    ASSERT_EQ(RunCommand("soxi -s " + path, &out), 0) << out;
    EXPECT_EQ(std::stoi(out), 100);
    ASSERT_EQ(RunCommand("sndfile-info " + path, &out), 0) << out;
    EXPECT_NE(out.find("Channels    : 1"), std::string::npos) << out;
    EXPECT_NE(out.find("Frames      : 100"), std::string::npos) << out;
  }
}

TEST_F(RiffWave, ReadsBackWhatWasWrittenInEveryMode) {
  std::string path = WriteHundred(AUDFILE_CREATE | AUDFILE_DIRECT);
  CDosFileSys::SetCacheSize(4);
  for (int mode : {AUDFILE_READ, AUDFILE_READ | AUDFILE_DIRECT}) {
    IFile* f = OpenFile(path, mode);
    ASSERT_NE(f, nullptr) << mode;
    WAVEFORMATEX wf{};
    ASSERT_EQ(f->GetWaveFormat(&wf, sizeof wf), S_OK);
    EXPECT_EQ(wf.nChannels, 1);
    EXPECT_EQ(wf.wBitsPerSample, 16);
    EXPECT_EQ(f->GetDuration(), 100);
    // Room for 200 frames, prefilled, although the file has 100. The byte after the last frame
    // must keep its 0xEE, which shows that the padding behind the data was not copied out.
    std::vector<BYTE> got(400, 0xEE);
    EXPECT_EQ(f->Read(got.data(), 200), 100) << "reads stop at the end of the data";
    for (int i = 0; i < 200; i++) ASSERT_EQ(got[(size_t)i], (BYTE)((i * 37 + 11) & 0xFF)) << i;
    EXPECT_EQ(got[200], 0xEE);
    EXPECT_EQ(f->Read(got.data(), 1), 0);
    f->Release();
  }
}

TEST_F(RiffWave, OddDataGetsItsPadByte) {
  std::string path = dir + "/odd.wav";
  IFile* f = OpenFile(path, AUDFILE_CREATE, 1);
  ASSERT_NE(f, nullptr);
  WAVEFORMATEX wf = Pcm(1, 8000, 8);
  ASSERT_EQ(f->SetWaveFormat(&wf), S_OK);
  BYTE three[3] = {1, 2, 3};
  EXPECT_EQ(f->Write(three, 3), 3);
  EXPECT_EQ(f->Close(), S_OK);
  f->Release();
  std::string bytes = fmtest::ReadFile(path);
  const size_t P = CVirtualPages::CalcPageSize();
  // Three bytes of data and one of padding. The data size stays 3, so the duration is right, while
  // the RIFF size counts the pad byte.
  ASSERT_EQ(bytes.size(), P + 4);
  EXPECT_EQ(Get32(bytes, P - 4), 3u);
  EXPECT_EQ(Get32(bytes, 4), (uint32_t)(P + 4 - 8));
  f = OpenFile(path, AUDFILE_READ);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->GetDuration(), 3);
  f->Release();
}

TEST_F(RiffWave, DamagedHeadersAreRefused) {
  std::string fmt = Chunk("fmt ", FormatBytes(1, 1, 44100, 16));
  std::string data = Chunk("data", std::string(8, '\1'));
  // The replacements go by offset. With 12 bytes of RIFF header and 24 of fmt chunk, the data
  // chunk starts at 36 and its size field is at 40. Within the fmt chunk the size is at 4 and the
  // block align at 20, after 8 bytes of chunk header and 12 of format.
  struct Case { const char* what; std::string bytes; HRESULT hr; } cases[] = {
      {"data before fmt", Riff(data + fmt), AUDERR_READ},
      {"no data", Riff(fmt), AUDERR_READ},
      {"no fmt", Riff(data), AUDERR_READ},
      {"not RIFF", "RIFX" + Riff(fmt + data).substr(4), AUDERR_READ},
      {"not WAVE", Riff(fmt + data).replace(8, 4, "AVI "), AUDERR_READ},
      {"short", "RIFF", AUDERR_READ},
      {"chunk beyond the file", Riff(fmt + data).replace(40, 4, std::string("\xFF\xFF\xFF\x7F", 4)), AUDERR_READ},
      {"fmt beyond the file", Riff(Chunk("fmt ", FormatBytes(1, 1, 44100, 16)).replace(4, 4, std::string("\0\0\0\x40", 4)) + data), AUDERR_READ},
      {"block align 0", Riff(Chunk("fmt ", FormatBytes(1, 1, 44100, 16)).replace(20, 2, std::string(2, '\0')) + data), AUDERR_READ},
  };
  for (const Case& c : cases) {
    HRESULT hr = S_OK;
    // Cleared for each case, or the error left by the one before would satisfy the check.
    theAudHR = S_OK;
    IFile* f = OpenFile(Write("bad.wav", c.bytes), AUDFILE_READ, 0, 0, &hr);
    EXPECT_EQ(f, nullptr) << c.what;
    EXPECT_EQ(hr, c.hr) << c.what;
    EXPECT_EQ(theAudHR.load(), c.hr) << c.what;
    if (f) f->Release();
  }
  HRESULT hr = S_OK;
  EXPECT_EQ(OpenFile(dir + "/none.wav", AUDFILE_READ, 0, 0, &hr), nullptr);
  EXPECT_EQ(hr, AUDERR_CANTOPEN);
  // A RIFF form further in than the file reaches.
  EXPECT_EQ(OpenFile(Write("ok.wav", Riff(fmt + data)), AUDFILE_READ, 0, 100000, &hr), nullptr);
  EXPECT_EQ(hr, AUDERR_SEEK);
  // Neither name exists, yet the answer is E_INVALIDARG and not AUDERR_CANTOPEN: the mode is
  // checked before the file is looked for.
  EXPECT_EQ(OpenFile(dir + "/x.wav", AUDFILE_SHARED, 0, 0, &hr), nullptr);
  EXPECT_EQ(hr, E_INVALIDARG);
  EXPECT_EQ(OpenFile(dir + "/x.wav", 16, 0, 0, &hr), nullptr);
  EXPECT_EQ(hr, E_INVALIDARG);
}

TEST_F(RiffWave, ChunksAreFoundPastOthersAndInsideABundle) {
  std::string fmt = Chunk("fmt ", FormatBytes(1, 2, 48000, 16));
  std::string odd = Chunk("LIST", "abc");   // odd: followed by its pad byte
  std::string data = Chunk("data", std::string("\1\2\3\4\5\6\7\x8", 8));
  // The parser has to step over the pad byte after each odd chunk, or it would look for the next
  // header one byte early. The trailing junk must not count as data.
  std::string wave = Riff(odd + fmt + odd + data + Chunk("junk", "trailing"));
  std::string path = Write("inner.wav", std::string(100, 'x') + wave);
  IFile* f = OpenFile(path, AUDFILE_READ, 0, 100);
  ASSERT_NE(f, nullptr);
  WAVEFORMATEX wf{};
  // Set to a value that has to be overwritten, since the file's 16 format bytes do not include
  // this field.
  wf.cbSize = 77;
  ASSERT_EQ(f->GetWaveFormat(&wf, sizeof wf), S_OK);
  EXPECT_EQ(wf.cbSize, 0) << "a 16-byte fmt chunk reads as an 18-byte format";
  EXPECT_EQ(wf.nSamplesPerSec, 48000u);
  EXPECT_EQ(f->GetDuration(), 2);
  EXPECT_EQ(f->Seek(0, 2), 2);
  // From the end, the offset counts backwards: 2 - 1 = 1, and an offset of 3 would land before the
  // data.
  EXPECT_EQ(f->Seek(1, 2), 1);
  EXPECT_EQ(f->Seek(-1, 1), 0);
  EXPECT_EQ(f->Seek(-1, 1), -1) << "before the data";
  EXPECT_EQ(f->Seek(-3, 0), -1);
  EXPECT_EQ(f->Seek(3, 2), -1);
  BYTE got[16] = {0};
  // Both frames arrive, so the refused seeks above left the position at 0.
  EXPECT_EQ(f->Read(got, 4), 2);
  EXPECT_EQ(memcmp(got, "\1\2\3\4\5\6\7\x8", 8), 0);
  EXPECT_EQ(f->SetWaveFormat(&wf), E_FAIL) << "a read file keeps its format";
  EXPECT_EQ(f->Open(path.c_str(), AUDFILE_READ, 0, 100), E_FAIL) << "already open";
  f->Release();
}

TEST_F(RiffWave, TheCacheSizesItselfAndServesScatterReads) {
  EXPECT_TRUE(CDosFileSys::SetCacheSize(1));
  // Two blocks are the minimum, whatever smaller number is asked for.
  EXPECT_EQ(CDosFileSys::GetCacheSize(), 2);
  // The smallest multiple of six pages that reaches 64 KB. With 4 KB pages that is 3 * 24 KB = 72
  // KB. Such a size divides by 3 and by 6, so a block holds whole 24-bit frames, mono or stereo.
  EXPECT_EQ(CDosFileSys::GetCacheBufSize(), 6 * CVirtualPages::CalcPageSize() * ((64 * 1024 + 6 * CVirtualPages::CalcPageSize() - 1) / (6 * CVirtualPages::CalcPageSize())));
  if (CVirtualPages::CalcPageSize() == 4096) {
    EXPECT_EQ(CDosFileSys::GetCacheBufSize(), 72u * 1024);
  }

  // 24-bit stereo, long enough to cross several cache blocks.
  const LONG frames = 70000;
  std::string pcm;
  // The i / 251 term drifts against the 256-byte cycle of the first, so a block delivered in the
  // wrong place does not compare equal.
  for (LONG i = 0; i < frames * 6; i++) pcm += (char)(i * 7 + i / 251);
  std::string path = Write("long.wav", Riff(Chunk("fmt ", FormatBytes(1, 2, 44100, 24)) + Chunk("data", pcm)));

  CDosFileSys::FreeCacheMemory();
  IFile* f = OpenFile(path, AUDFILE_READ | AUDFILE_DIRECT);
  ASSERT_NE(f, nullptr);
  IScatterFile* sf = nullptr;
  EXPECT_EQ(f->QueryInterface(IID_IScatterFile, (void**)&sf), E_NOINTERFACE) << "no cache, no scatter face";
  EXPECT_EQ(sf, nullptr);
  f->Release();

  CDosFileSys::SetCacheSize(4);
  f = OpenFile(path, AUDFILE_READ | AUDFILE_DIRECT);
  ASSERT_NE(f, nullptr);
  std::vector<BYTE> plain((size_t)frames * 6);
  EXPECT_EQ(f->Read(plain.data(), frames), frames);
  EXPECT_TRUE(memcmp(plain.data(), pcm.data(), pcm.size()) == 0);
  EXPECT_GT(CDosFileSys::GetDiskReadCount(), 1);

  ASSERT_EQ(f->QueryInterface(IID_IScatterFile, (void**)&sf), S_OK);
  // The plain read left the position at the end. Both interfaces share one position, so this seek
  // also moves the scattered read, which then starts 5 * 6 = 30 bytes in.
  EXPECT_EQ(f->Seek(5, 0), 5);
  LONG n = 0, pieces = 0;
  std::vector<BYTE> gathered = ScatterAll(sf, frames, 6, 0xABCD, &n, &pieces);
  EXPECT_EQ(n, frames - 5);
  EXPECT_GT(pieces, 1);
  ASSERT_EQ(gathered.size(), (size_t)(frames - 5) * 6);
  EXPECT_TRUE(memcmp(gathered.data(), pcm.data() + 30, gathered.size()) == 0) << "scatter delivers what Read does";
  // A callback that refuses ends the read with -1.
  f->Seek(0, 0);
  EXPECT_EQ(sf->ScatterRead(nullptr, 10, [](GATHERINFO*) -> LONG { return -1; }, 0), -1);
  sf->Release();
  f->Release();
}

// Offline work reads past the disk cache, through the system's: the same
// bytes, plain and scattered, no disk read of the cache, only on the thread
// that does the work; the file read is the one opened, whatever its name
// names by then.
TEST_F(RiffWave, OfflineReadsTakeTheSameBytesPastTheCache) {
  ASSERT_TRUE(CDosFileSys::SetCacheSize(4));
  const LONG frames = 70000;   // 24-bit stereo: more than one piece of a scattered read
  std::string pcm;
  for (LONG i = 0; i < frames * 6; i++) pcm += (char)(i * 11 + i / 247);
  std::string path = Write("offline.wav", Riff(Chunk("fmt ", FormatBytes(1, 2, 44100, 24)) + Chunk("data", pcm)));
  IFile* f = OpenFile(path, AUDFILE_READ | AUDFILE_DIRECT);
  ASSERT_NE(f, nullptr);
  IScatterFile* sf = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IScatterFile, (void**)&sf), S_OK);
  // The name now names another file.
  ASSERT_EQ(rename(path.c_str(), (path + ".old").c_str()), 0);
  // Same length and format but other samples, so a reader that opened the file again by name would
  // deliver 'x' bytes and fail the comparison.
  Write("offline.wav", Riff(Chunk("fmt ", FormatBytes(1, 2, 44100, 24)) + Chunk("data", std::string(pcm.size(), 'x'))));

  const LONG before = CDosFileSys::GetDiskReadCount();
  {
    CDosFileSys::COfflineScope offline;
    std::vector<BYTE> plain((size_t)frames * 6);
    EXPECT_EQ(f->Read(plain.data(), frames), frames);
    EXPECT_TRUE(memcmp(plain.data(), pcm.data(), pcm.size()) == 0);
    EXPECT_EQ(f->Read(plain.data(), 1), 0) << "nothing past the data";

    EXPECT_EQ(f->Seek(5, 0), 5);
    LONG n = 0, pieces = 0;
    std::vector<BYTE> gathered = ScatterAll(sf, frames, 6, 0x1234, &n, &pieces);
    EXPECT_EQ(n, frames - 5);
    EXPECT_GT(pieces, 1);
    ASSERT_EQ(gathered.size(), (size_t)(frames - 5) * 6);
    EXPECT_TRUE(memcmp(gathered.data(), pcm.data() + 30, gathered.size()) == 0);
    f->Seek(0, 0);
    EXPECT_EQ(sf->ScatterRead(nullptr, 10, [](GATHERINFO*) -> LONG { return -1; }, 0), -1) << "a refusal ends it";
    EXPECT_EQ(CDosFileSys::GetDiskReadCount(), before) << "the cache read nothing";

    // Another thread, say a track's worker, still reads through the cache.
    std::thread other([&] {
      // The original bytes are now under the .old name.
      IFile* g = OpenFile(path + ".old", AUDFILE_READ | AUDFILE_DIRECT);
      ASSERT_NE(g, nullptr);
      std::vector<BYTE> buf(600);
      EXPECT_EQ(g->Read(buf.data(), 100), 100);
      EXPECT_TRUE(memcmp(buf.data(), pcm.data(), buf.size()) == 0);
      g->Release();
    });
    // Joined inside the scope, so offline mode is still on for this thread while the other one
    // reads.
    other.join();
    EXPECT_GT(CDosFileSys::GetDiskReadCount(), before);
  }
  // Past the scope the cache serves again.
  const LONG after = CDosFileSys::GetDiskReadCount();
  // The offline reads left nothing of this file's start in the cache for f, so this read has to go
  // to the disk and raises the count.
  f->Seek(0, 0);
  std::vector<BYTE> again(600);
  EXPECT_EQ(f->Read(again.data(), 100), 100);
  EXPECT_TRUE(memcmp(again.data(), pcm.data(), again.size()) == 0);
  EXPECT_GT(CDosFileSys::GetDiskReadCount(), after);
  sf->Release();
  f->Release();
}

// Written offline, a file longer than several write-back stretches reads
// back whole, in either writing mode.
TEST_F(RiffWave, FilesWrittenOfflineReadBackWhole) {
  const LONG frames = 3 * 1024 * 1024;   // 16-bit stereo: 12 MB
  std::vector<BYTE> data((size_t)frames * 4);
  for (size_t i = 0; i < data.size(); i++) data[i] = (BYTE)(i * 7 + i / 4093);
  for (int mode : {AUDFILE_CREATE, AUDFILE_CREATE | AUDFILE_DIRECT}) {
    SCOPED_TRACE(mode);
    std::string path = dir + "/offline-" + std::to_string(mode) + ".wav";
    {
      CDosFileSys::COfflineScope offline;
      IFile* f = OpenFile(path, mode, 4);
      ASSERT_NE(f, nullptr);
      WAVEFORMATEX wf = Pcm(2, 44100, 16);
      ASSERT_EQ(f->SetWaveFormat(&wf), S_OK);
      // 9000 does not divide the length: after 349 full pieces the last one has 4728 frames.
      for (LONG at = 0; at < frames; at += 9000) {
        const LONG n = std::min<LONG>(9000, frames - at);
        ASSERT_EQ(f->Write(data.data() + (size_t)at * 4, n), n);
      }
      EXPECT_EQ(f->Close(), S_OK);
      f->Release();
    }
    // Opened after the scope has ended, so the check reads the file in the ordinary way.
    IFile* f = OpenFile(path, AUDFILE_READ);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetDuration(), frames);
    std::vector<BYTE> back(data.size());
    EXPECT_EQ(f->Read(back.data(), frames), frames);
    EXPECT_TRUE(back == data);
    f->Release();
  }
}

// Three pages serve two files. B's block 0 and A's blocks 0 and 1 fill them, and A's block 2 then
// needs one. Taking the page unused for longest would throw out B's block; a file that reads
// straight ahead must give up a page of its own instead, so B's second read costs no disk access.
TEST_F(RiffWave, InterleavedReadersRecycleTheirOwnPages) {
  CDosFileSys::SetCacheSize(3);
  const DWORD block = CDosFileSys::GetCacheBufSize();
  std::string pcm(block * 4, '\x11');
  std::string a = Write("a.wav", Riff(Chunk("fmt ", FormatBytes(1, 1, 44100, 24)) + Chunk("data", pcm)));
  std::string b = Write("b.wav", Riff(Chunk("fmt ", FormatBytes(1, 1, 44100, 24)) + Chunk("data", pcm)));
  IFile* fa = OpenFile(a, AUDFILE_READ | AUDFILE_DIRECT);
  IFile* fb = OpenFile(b, AUDFILE_READ | AUDFILE_DIRECT);
  ASSERT_TRUE(fa && fb);
  std::vector<BYTE> buf(block);
  const LONG perBlock = (LONG)(block / 3);
  ASSERT_EQ(fb->Read(buf.data(), perBlock), perBlock);   // B's block 0: the oldest page
  for (int i = 0; i < 3; i++) ASSERT_EQ(fa->Read(buf.data(), perBlock), perBlock);   // A's blocks 0..2
  LONG reads = CDosFileSys::GetDiskReadCount();
  // A's third block took the page of its own second, not B's older one.
  fb->Seek(0, 0);
  ASSERT_EQ(fb->Read(buf.data(), perBlock), perBlock);
  EXPECT_EQ(CDosFileSys::GetDiskReadCount(), reads) << "B's block stayed resident";
  fa->Release();
  fb->Release();
}

// The track workers, the overview renderer and the main thread read through
// one cache: each reader gets its own file's bytes while the others recycle
// the pages under it.
TEST_F(RiffWave, ReadersOnSeveralThreadsShareTheCache) {
  // Two pages for four readers, so they keep taking pages from one another. Each file is three
  // blocks long and cannot stay resident as a whole.
  CDosFileSys::SetCacheSize(2);
  const DWORD block = CDosFileSys::GetCacheBufSize();
  const LONG frames = (LONG)(block / 3) * 3;
  std::vector<std::string> paths, data;
  for (int k = 0; k < 4; k++) {
    std::string pcm;
    for (LONG i = 0; i < frames * 3; i++) pcm += (char)(i * (k + 3) + i / 253 + k * 41);
    data.push_back(pcm);
    paths.push_back(Write("t" + std::to_string(k) + ".wav", Riff(Chunk("fmt ", FormatBytes(1, 1, 44100, 24)) + Chunk("data", pcm))));
  }
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  // k is captured by value because the loop goes on changing it. The rest is captured by
  // reference, which holds because the threads are joined before those variables go out of scope.
  for (int k = 0; k < 4; k++)
    readers.emplace_back([&, k] {
      IFile* f = OpenFile(paths[(size_t)k], AUDFILE_READ | AUDFILE_DIRECT);
      if (!f) {
        wrong++;
        return;
      }
      IScatterFile* sf = nullptr;
      if (f->QueryInterface(IID_IScatterFile, (void**)&sf) != S_OK) {
        wrong++;
        f->Release();
        return;
      }
      for (int pass = 0; pass < 6; pass++) {
        f->Seek(0, 0);
        std::vector<BYTE> got;
        LONG n = sf->ScatterRead(&got, frames, [](GATHERINFO* gi) -> LONG {
          auto* out = static_cast<std::vector<BYTE>*>(gi->pDest);
          out->insert(out->end(), gi->pPiece, gi->pPiece + gi->lFramesPiece * 3);
          return 0;
        }, 0);
        // The sizes are compared first, so memcmp does not run past a short result.
        if (n != frames || got.size() != data[(size_t)k].size() || memcmp(got.data(), data[(size_t)k].data(), got.size()) != 0)
          wrong++;
        f->Seek(0, 0);
        std::vector<BYTE> plain((size_t)frames * 3);
        if (f->Read(plain.data(), frames) != frames || memcmp(plain.data(), data[(size_t)k].data(), plain.size()) != 0)
          wrong++;
      }
      sf->Release();
      f->Release();
    });
  for (auto& t : readers) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST_F(RiffWave, ReservationAndWritesBeyondOneBuffer) {
  std::string path = dir + "/big.wav";
  const LONG frames = 100000;   // 16-bit stereo: several write buffers
  IFile* f = OpenFile(path, AUDFILE_CREATE | AUDFILE_DIRECT, 4, frames);
  ASSERT_NE(f, nullptr);
  // Looked at before the first write, so the length can only come from the reservation: one header
  // page plus 100000 * 4 bytes. The frame size is taken from the open call, as the format is set
  // later.
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, (off_t)(CVirtualPages::CalcPageSize() + frames * 4)) << "the length is reserved at open";
  WAVEFORMATEX wf = Pcm(2, 48000, 16);
  ASSERT_EQ(f->SetWaveFormat(&wf), S_OK);
  std::vector<BYTE> data((size_t)frames * 4);
  // A cycle of 253 does not line up with buffers sized in powers of two, so swapped or repeated
  // ones show.
  for (size_t i = 0; i < data.size(); i++) data[i] = (BYTE)(i % 253);
  // 28000 bytes at a time, so writes straddle the buffer borders; the last one has 2000 frames.
  for (LONG at = 0; at < frames; at += 7000) EXPECT_EQ(f->Write(data.data() + at * 4, std::min<LONG>(7000, frames - at)), std::min<LONG>(7000, frames - at));
  EXPECT_EQ(f->GetDuration(), frames);
  EXPECT_EQ(f->Close(), S_OK);
  EXPECT_EQ(f->Close(), S_OK) << "closing twice does nothing";
  f->Release();
  f = OpenFile(path, AUDFILE_READ);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->GetDuration(), frames);
  std::vector<BYTE> back(data.size());
  EXPECT_EQ(f->Read(back.data(), frames), frames);
  EXPECT_TRUE(back == data);
  f->Release();
}

}  // namespace

namespace {

// Switches the setting on in the profile before the cache is sized, then reads a file much longer
// than one block and compares the time taken with the number of disk reads. The check is a lower
// bound, so a slow machine cannot make it fail.
TEST_F(RiffWave, SleepAfterIOGivesTheProcessorAwayAfterEveryDiskRead) {
  std::string pcm(6 * 72 * 1024 * 8, '\x22');   // eight cache blocks of 24-bit stereo
  std::string path = Write("sleepy.wav", Riff(Chunk("fmt ", FormatBytes(1, 2, 44100, 24)) + Chunk("data", pcm)));
  std::vector<BYTE> buf(pcm.size());
  auto readAll = [&]() {
    IFile* f = OpenFile(path, AUDFILE_READ | AUDFILE_DIRECT);
    EXPECT_NE(f, nullptr);
    auto t0 = std::chrono::steady_clock::now();
    // Taken after the open, so disk reads made while opening are left out.
    LONG reads = CDosFileSys::GetDiskReadCount();
    EXPECT_EQ(f->Read(buf.data(), (LONG)(pcm.size() / 6)), (LONG)(pcm.size() / 6));
    f->Release();
    return std::make_pair(CDosFileSys::GetDiskReadCount() - reads,
                          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  };
  WritePrivateProfileString("Aud", "SleepAfterIO", "1", theAudCfg.GetPath());
  ASSERT_TRUE(CDosFileSys::SetCacheSize(4));
  auto [reads, ms] = readAll();
  EXPECT_GE(reads, 8);
  EXPECT_GE(ms, (double)reads) << "at least a millisecond after each read";
  // A null value removes the key, so later tests run without the delay.
  WritePrivateProfileString("Aud", "SleepAfterIO", nullptr, theAudCfg.GetPath());
  CDosFileSys::FreeCacheMemory();
  ASSERT_TRUE(CDosFileSys::SetCacheSize(4));
  EXPECT_EQ(CDosFileSys::GetDiskReadCount(), 0) << "sizing the cache restarts the count";
}

}  // namespace
