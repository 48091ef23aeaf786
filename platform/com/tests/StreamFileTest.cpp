/*
 * Tests streams over files and files over streams, following the position, size and reference
 * count through short sequences of calls. The first test writes a file through one stream, then
 * edits it through a second and reads the result from disk. The second lets COleStreamFile work on
 * a memory stream and checks who owns the stream's reference when the file is destroyed, attached
 * or detached.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CFileStream.h"
#include "COleStreamFile.h"
#include "TestEnv.h"

namespace {

TEST(FileStream, ReadsWritesSeeksAndRefusesWhatItCannotOpen) {
  std::string dir = fmtest::MakeTempDir("fs");
  std::string path = dir + "/data.bin";
  IStream* s = nullptr;
  EXPECT_EQ(CFileStream::Open(path.c_str(), STGM_READ, &s), STG_E_FILENOTFOUND);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(CFileStream::Open(dir.c_str(), STGM_READ, &s), STG_E_ACCESSDENIED) << "a folder is no stream";
  // Creating without write access is refused as a bad argument, before the file is made.
  EXPECT_EQ(CFileStream::Open(path.c_str(), STGM_READ | STGM_CREATE, &s), E_INVALIDARG);

  ASSERT_EQ(SHCreateStreamOnFile(path.c_str(), STGM_WRITE | STGM_CREATE, &s), S_OK);
  ULONG n = 0;
  EXPECT_EQ(s->Write("hello", 5, &n), S_OK);
  EXPECT_EQ(n, 5u);
  s->Release();
  EXPECT_EQ(fmtest::ReadFile(path), "hello");

  ASSERT_EQ(CFileStream::Open(path.c_str(), STGM_READWRITE, &s), S_OK);
  IUnknown* unk = nullptr;
  ASSERT_EQ(s->QueryInterface(IID_IUnknown, (void**)&unk), S_OK);
  EXPECT_EQ(unk, static_cast<IUnknown*>(s));
  unk->Release();
  char buf[8] = {};
  EXPECT_EQ(s->Read(buf, 8, &n), S_FALSE);
  EXPECT_EQ(n, 5u);
  LARGE_INTEGER move{};
  ULARGE_INTEGER at{};
  // Two back from the end of the 5 bytes is position 3, so the write of \"p!\" turns \"hello\"
  // into \"help!\".
  move.QuadPart = -2;
  EXPECT_EQ(s->Seek(move, STREAM_SEEK_END, &at), S_OK);
  EXPECT_EQ(at.QuadPart, 3u);
  EXPECT_EQ(s->Write("p!", 2, nullptr), S_OK);
  // The position is 5 after the write, so moving by -100 would land before the start and is
  // refused.
  move.QuadPart = -100;
  EXPECT_EQ(s->Seek(move, STREAM_SEEK_CUR, &at), STG_E_INVALIDFUNCTION);
  ULARGE_INTEGER size{};
  // Cutting the 5 bytes to 4 drops the exclamation mark and leaves \"help\".
  size.QuadPart = 4;
  EXPECT_EQ(s->SetSize(size), S_OK);
  s->Release();
  EXPECT_EQ(fmtest::ReadFile(path), "help");
}

TEST(OleStreamFile, AFileReaderWorksOnAStreamAndReleasesItOnce) {
  auto* mem = new CMemoryStream(std::vector<BYTE>{'a', 'b', 'c', 'd', 'e'});
  mem->AddRef();   // the test's own reference; the file takes over the other
  {
    COleStreamFile f(mem);
    EXPECT_EQ(f.GetLength(), 5u);
    char buf[8] = {};
    EXPECT_EQ(f.Read(buf, 2), 2u);
    EXPECT_EQ(f.GetPosition(), 2u);
    EXPECT_EQ(f.GetLength(), 5u) << "asking for the length keeps the position";
    EXPECT_EQ(f.GetPosition(), 2u);
    EXPECT_EQ(f.Read(buf, 8), 3u);
    EXPECT_EQ(std::string(buf, 3), "cde");
    // Overwrites positions 1 and 2 and leaves the position at 3, so the seek by -10 below would
    // reach -7 and throws.
    f.Seek(1, CFile::begin);
    f.Write("XY", 2);
    EXPECT_THROW(f.Seek(-10, CFile::current), CFileException);
    // A file that already works on a stream cannot be opened by path.
    EXPECT_FALSE(f.Open("/tmp/x", CFile::modeRead));
  }
  // Readable after the file is gone only because of the test's own reference.
  EXPECT_EQ(mem->Bytes(), (std::vector<BYTE>{'a', 'X', 'Y', 'd', 'e'}));
  EXPECT_EQ(mem->Release(), 0u) << "the file released exactly its own reference";

  COleStreamFile empty;
  char c;
  EXPECT_THROW(empty.Read(&c, 1), CFileException);
  auto* other = new CMemoryStream;
  // Attach takes over the caller's reference without adding one and Detach hands it back, so the
  // single Release below reaches 0.
  empty.Attach(other);
  EXPECT_EQ(empty.Detach(), other);
  EXPECT_EQ(other->Release(), 0u) << "a detached stream is the caller's again";
}

}  // namespace
