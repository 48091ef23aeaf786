/*
 * Checks the RIFF chunk calls on a block of memory and on a file: finding chunks, stepping past
 * them, and filling in the sizes of chunks being written. The record filled by descending into the
 * outer chunk is passed on as the parent that bounds later searches.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MmIo.h"
#include "win32/testsupport/TestEnv.h"

namespace {

std::vector<char> RiffBytes() {
  // RIFF(WAVE: "fmt " of 3 bytes + pad, "data" of 2 bytes)
  const char b[] = "RIFF\x1a\0\0\0WAVEfmt \x03\0\0\0abc\0data\x02\0\0\0xy";
  // The length comes from sizeof because the bytes contain zeros; the 1 taken off is the literal's
  // own terminator.
  return std::vector<char>(b, b + sizeof b - 1);
}

}  // namespace

TEST(MmIo, DescendFindsChunksInMemoryAndAscendSkipsPadBytes) {
  std::vector<char> buf = RiffBytes();
  MMIOINFO info{};
  info.fccIOProc = FOURCC_MEM;
  info.pchBuffer = buf.data();
  info.cchBuffer = (LONG)buf.size();
  HMMIO h = mmioOpen(nullptr, &info, MMIO_READ);
  ASSERT_NE(h, nullptr);
  MMCKINFO riff{};
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  ASSERT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), 0u);
  // 4 for the form type, 8 + 3 + 1 for "fmt " with its pad, and 8 + 2 for "data" make 26.
  EXPECT_EQ(riff.cksize, 26u);
  EXPECT_EQ(riff.dwDataOffset, 8u);
  MMCKINFO ck{};
  ck.ckid = mmioFOURCC('d', 'a', 't', 'a');
  ASSERT_EQ(mmioDescend(h, &ck, &riff, MMIO_FINDCHUNK), 0u);
  EXPECT_EQ(ck.cksize, 2u);
  char two[2];
  EXPECT_EQ(mmioRead(h, two, 2), 2);
  EXPECT_EQ(std::string(two, 2), "xy");
  // Walking chunk by chunk: "fmt " then its pad byte is stepped over.
  mmioSeek(h, 12, SEEK_SET);
  MMCKINFO a{};
  ASSERT_EQ(mmioDescend(h, &a, &riff, 0), 0u);
  EXPECT_EQ(a.ckid, mmioFOURCC('f', 'm', 't', ' '));
  ASSERT_EQ(mmioAscend(h, &a, 0), 0u);
  // The data of "fmt " starts at 20 and ends at 23; the pad byte moves the next chunk to 24.
  EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), 24);
  MMCKINFO missing{};
  missing.ckid = mmioFOURCC('L', 'I', 'S', 'T');
  mmioSeek(h, 12, SEEK_SET);
  EXPECT_EQ(mmioDescend(h, &missing, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
  EXPECT_EQ(mmioClose(h, 0), 0u);
}

TEST(MmIo, CreatedChunksGetTheirSizesAndPadOnDisk) {
  std::string path = fmtest::MakeTempDir("mmio") + "/t.riff";
  HMMIO h = mmioOpen(path.data(), nullptr, MMIO_CREATE | MMIO_READWRITE);
  ASSERT_NE(h, nullptr);
  MMCKINFO riff{}, data{};
  riff.fccType = mmioFOURCC('R', 'M', 'I', 'D');
  data.ckid = mmioFOURCC('d', 'a', 't', 'a');
  ASSERT_EQ(mmioCreateChunk(h, &riff, MMIO_CREATERIFF), 0u);
  ASSERT_EQ(mmioCreateChunk(h, &data, 0), 0u);
  EXPECT_EQ(mmioWrite(h, "abc", 3), 3);
  // Chunks are closed from the inside out, since the outer size has to cover the inner chunk and
  // its pad.
  ASSERT_EQ(mmioAscend(h, &data, 0), 0u);
  ASSERT_EQ(mmioAscend(h, &riff, 0), 0u);
  EXPECT_EQ(data.cksize, 3u);
  // 4 for the form type, 8 for the inner header, 3 bytes and 1 pad; the pad counts here but not in
  // the inner chunk's own size.
  EXPECT_EQ(riff.cksize, 16u);
  ASSERT_EQ(mmioClose(h, 0), 0u);
  std::string f = fmtest::ReadFile(path);
  EXPECT_EQ(f, std::string("RIFF\x10\0\0\0RMIDdata\x03\0\0\0abc\0", 24));
  EXPECT_EQ(mmioOpen(const_cast<char*>("/nonexistent/x"), nullptr, MMIO_READ), nullptr);
}

TEST(MmIo, MemoryWritesStopAtTheBlocksEnd) {
  char buf[4];
  MMIOINFO info{};
  info.fccIOProc = FOURCC_MEM;
  info.pchBuffer = buf;
  info.cchBuffer = 4;
  HMMIO h = mmioOpen(nullptr, &info, MMIO_READWRITE);
  EXPECT_EQ(mmioWrite(h, "abc", 3), 3);
  // One byte is still free, yet nothing is reported as written: a write that does not fit fails as
  // a whole.
  EXPECT_EQ(mmioWrite(h, "de", 2), -1);
  EXPECT_EQ(mmioSeek(h, -1, SEEK_SET), -1);
  mmioClose(h, 0);
}
