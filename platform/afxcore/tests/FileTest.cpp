#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CAtomicFile.h"
#include "CFile.h"
#include "CMemFile.h"
#include "TestEnv.h"

namespace {

int CountEntries(const std::string& dir) {
  int n = 0;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") n++;
    closedir(d);
  }
  return n;
}

TEST(File, ReadsWritesSeeksAndReportsShortReadsAtTheEnd) {
  std::string path = fmtest::MakeTempDir() + "/a.bin";
  {
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
    f.Write("hello world", 11);
    EXPECT_EQ(f.GetLength(), 11u);
    EXPECT_EQ(f.Seek(6, CFile::begin), 6u);
    char buf[16] = {};
    EXPECT_EQ(f.Read(buf, 16), 5u);
    EXPECT_STREQ(buf, "world");
    EXPECT_EQ(f.Read(buf, 4), 0u);
    EXPECT_EQ(f.Seek(-5, CFile::current), 6u);
    EXPECT_EQ(f.SeekToEnd(), 11u);
    EXPECT_THROW(f.Seek(-20, CFile::current), CFileException);
    f.SetLength(5);
    EXPECT_EQ(f.GetLength(), 5u);
  }
  EXPECT_EQ(fmtest::ReadFile(path), "hello");
}

TEST(File, OpenReportsTheCauseWithoutThrowing) {
  std::string dir = fmtest::MakeTempDir();
  CFile f;
  CFileException e;
  EXPECT_FALSE(f.Open((dir + "/missing").c_str(), CFile::modeRead, &e));
  EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
  EXPECT_FALSE(f.Open((dir + "/no/such/folder/x").c_str(), CFile::modeCreate | CFile::modeWrite, &e));
  EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
  EXPECT_FALSE(f.Open(dir.c_str(), CFile::modeRead, &e));
  EXPECT_EQ(e.m_cause, CFileException::accessDenied);
  EXPECT_THROW(CFile((dir + "/missing").c_str(), CFile::modeRead), CFileException);
}

TEST(MemFile, GrowsReadsBackAndRefusesToOutgrowAFixedBuffer) {
  CMemFile m(16);
  for (int i = 0; i < 100; i++) m.Write(&i, 1);
  EXPECT_EQ(m.GetLength(), 100u);
  m.Seek(10, CFile::begin);
  BYTE b[200];
  EXPECT_EQ(m.Read(b, 200), 90u);
  EXPECT_EQ(b[0], 10);
  EXPECT_EQ(m.Read(b, 1), 0u);
  // Writing past the end fills the gap with zeros.
  m.Seek(110, CFile::begin);
  m.Write("x", 1);
  m.Seek(105, CFile::begin);
  ASSERT_EQ(m.Read(b, 6), 6u);
  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(b[5], 'x');

  BYTE fixed[4] = {1, 2, 3, 4};
  CMemFile f(fixed, 4);
  f.Seek(2, CFile::begin);
  f.Write("ab", 2);
  EXPECT_EQ(fixed[2], 'a');
  EXPECT_THROW(f.Write("c", 1), CFileException);
  EXPECT_EQ(f.Detach(), fixed);
  EXPECT_THROW(f.Seek(-1, CFile::begin), CFileException);
}

// Buffers past 2 MB live in mappings of their own: growing into one, and
// out of a caller's buffer, keeps every byte; a whole-file image of a big
// file reads back; a detached big buffer is the caller's, freed with free().
TEST(MemFile, BigBuffersGrowLoadAndDetachWithTheirBytes) {
  const size_t kBig = 5u << 20;
  auto byteAt = [](size_t i) { return (BYTE)(i * 7 + (i >> 16)); };
  std::vector<BYTE> bytes(kBig);
  for (size_t i = 0; i < kBig; i++) bytes[i] = byteAt(i);
  auto holds = [&](const BYTE* p, size_t n) { return std::memcmp(p, bytes.data(), n) == 0; };

  CMemFile grown(1 << 20);
  for (size_t at = 0; at < kBig; at += 100000) grown.Write(&bytes[at], (UINT)std::min<size_t>(100000, kBig - at));
  ASSERT_EQ(grown.GetLength(), kBig);
  EXPECT_TRUE(holds(grown.GetBufferPtr(), kBig));

  // A caller's malloc buffer attached growable is taken over as it grows.
  auto* own = static_cast<BYTE*>(std::malloc(1000));
  std::memcpy(own, bytes.data(), 1000);
  CMemFile attached(own, 1000, 4096);
  attached.SeekToEnd();
  attached.Write(&bytes[1000], (UINT)(kBig - 1000));
  EXPECT_TRUE(holds(attached.GetBufferPtr(), kBig));

  std::string dir = fmtest::MakeTempDir();
  std::string path = dir + "/big.bin";
  ASSERT_TRUE(fmtest::WriteFile(path, std::string(bytes.begin(), bytes.end())));
  CFile disk;
  ASSERT_TRUE(disk.Open(path.c_str(), CFile::modeRead));
  CMemFile image;
  image.LoadFrom(disk);
  ASSERT_EQ(image.GetLength(), kBig);
  EXPECT_TRUE(holds(image.GetBufferPtr(), kBig));
  image.Seek(-10, CFile::end);
  BYTE tail[10];
  ASSERT_EQ(image.Read(tail, 10), 10u);
  EXPECT_TRUE(std::memcmp(tail, &bytes[kBig - 10], 10) == 0);

  BYTE* p = grown.Detach();
  EXPECT_EQ(grown.GetLength(), 0u);
  EXPECT_TRUE(holds(p, kBig));
  std::free(p);
}

TEST(AtomicFile, TargetChangesOnlyOnCommit) {
  std::string dir = fmtest::MakeTempDir();
  std::string path = dir + "/song.wrk";
  ASSERT_TRUE(fmtest::WriteFile(path, "old"));
  {
    CAtomicFile f;
    ASSERT_TRUE(f.Open(path.c_str()));
    f.Write("new contents", 12);
    EXPECT_EQ(fmtest::ReadFile(path), "old");
    EXPECT_EQ(CountEntries(dir), 2);
    // Destroyed without a commit: the temporary file goes, the old stays.
  }
  EXPECT_EQ(fmtest::ReadFile(path), "old");
  EXPECT_EQ(CountEntries(dir), 1);
  {
    CAtomicFile f;
    ASSERT_TRUE(f.Open(path.c_str()));
    f.Write("new", 3);
    f.Commit();
  }
  EXPECT_EQ(fmtest::ReadFile(path), "new");
  EXPECT_EQ(CountEntries(dir), 1);

  CAtomicFile g;
  CFileException e;
  EXPECT_FALSE(g.Open((dir + "/missing/x.wrk").c_str(), CFile::modeReadWrite, &e));
  EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
}

void SaveText(const std::string& path, const std::string& text) {
  CAtomicFile f;
  ASSERT_TRUE(f.Open(path.c_str()));
  f.Write(text.data(), (UINT)text.size());
  f.Commit();
}

// A save keeps what the user set up around the file: its mode, a symbolic
// link to it (also one whose file does not exist yet), and no temporary files
// of saves that were killed half-way.
TEST(AtomicFile, SaveKeepsModeAndLinksAndClearsKilledSaves) {
  std::string dir = fmtest::MakeTempDir();
  std::string path = dir + "/song.wrk";
  ASSERT_TRUE(fmtest::WriteFile(path, "old"));
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  SaveText(path, "new");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  ASSERT_EQ(mkdir((dir + "/real").c_str(), 0755), 0);
  ASSERT_TRUE(fmtest::WriteFile(dir + "/real/linked.wrk", "old"));
  ASSERT_EQ(symlink("real/linked.wrk", (dir + "/link.wrk").c_str()), 0);
  ASSERT_EQ(symlink("real/later.wrk", (dir + "/dangling.wrk").c_str()), 0);
  SaveText(dir + "/link.wrk", "through the link");
  SaveText(dir + "/dangling.wrk", "made through the link");
  for (const char* link : {"/link.wrk", "/dangling.wrk"}) {
    ASSERT_EQ(lstat((dir + link).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
  }
  EXPECT_EQ(fmtest::ReadFile(dir + "/real/linked.wrk"), "through the link");
  EXPECT_EQ(fmtest::ReadFile(dir + "/real/later.wrk"), "made through the link");

  // A save killed before its commit leaves its temporary file, which the
  // next save of that file clears: of five killed saves one file is left.
  for (int i = 0; i < 5; ++i) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      CAtomicFile f;
      if (f.Open(path.c_str())) f.Write("half a song", 11);
      raise(SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
  }
  EXPECT_EQ(CountEntries(dir), 4 + 1);
  // A save that is still being written stays while another one commits.
  CAtomicFile live;
  ASSERT_TRUE(live.Open(path.c_str()));
  SaveText(path, "saved again");
  EXPECT_EQ(CountEntries(dir), 4 + 1);
  live.Write("live", 4);
  live.Commit();
  EXPECT_EQ(fmtest::ReadFile(path), "live");
  EXPECT_EQ(CountEntries(dir), 4);
}

}  // namespace
