/*
 * Checks how overview files are named after their wave file and how their folder is kept within a
 * size limit. The name joins the path below the wave folder, with separators, dots and spaces
 * turned into dashes, to the file size in hex, so 1234 bytes end in 4d2.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "CFileRef.h"
#include "TestEnv.h"

namespace {

TEST(OverviewName, MangledPathSizeInHexAndTheLengthLimit) {
  struct {
    std::string path;
    ULONGLONG size;
    std::string want;
  } cases[] = {
      {"/data/take 1.wav", 1234, "/pics/take-1-4d2.WOV"},
      {"/data/sub/a.b.wav", 0, "/pics/sub-a-b-0.WOV"},
      // A size above 0xFFF keeps all its digits.
      {"/data/take 1.wav", 0x123456, "/pics/take-1-123456.WOV"},
      // A file outside the wave-file folder keeps its whole path.
      {"/other/x.wav", 1, "/pics/-other-x-1.WOV"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CFileRef::MakeOverviewFileName(c.path, "/data", "/pics", c.size, 260), c.want) << c.path;

  // The path alone is over the limit of 260, so it has to be cut; the size and extension at the
  // end must survive whole.
  std::string longPath = "/data/" + std::string(300, 'a') + ".wav";
  for (ULONGLONG size : {0x4d2ull, 0xFFFFFFFFull}) {
    std::string n = CFileRef::MakeOverviewFileName(longPath, "/data", "/pics", size, 260);
    EXPECT_LE(n.size(), 260u);
    EXPECT_GE(n.size(), 250u) << "the name uses the room it has";
    EXPECT_EQ(n.substr(n.size() - 4), ".WOV");
    char hex[24];
    snprintf(hex, sizeof hex, "%llx.WOV", (unsigned long long)size);
    EXPECT_EQ(n.substr(n.size() - strlen(hex)), hex);
  }
}

TEST(OverviewName, CacheTrimmingDeletesTheOldestOverviewsOnly) {
  std::string dir = fmtest::MakeTempDir("pics");
  const LONGLONG kMB = 1 << 20;
  // Eight overviews of 256 KB, oldest first, and a file that is not one.
  for (int i = 0; i < 8; i++) {
    std::string p = dir + "/o" + std::to_string(i) + ".WOV";
    fmtest::WriteFile(p, std::string(256 * 1024, 'x'));
    struct utimbuf t{(time_t)(1000000 + i * 10), (time_t)(1000000 + i * 10)};
    utime(p.c_str(), &t);
  }
  // Older than the overviews and bigger than the whole limit: it must be neither deleted nor
  // counted, or no overview could stay.
  fmtest::WriteFile(dir + "/notes.txt", std::string(3 * kMB, 'n'));
  struct utimbuf old{100, 100};
  utime((dir + "/notes.txt").c_str(), &old);
  // Four overviews fill 1 MB exactly, and the extra 4004 bytes no longer fit, so three remain:
  // numbers 5 to 7.
  CFileRef::ResizePictureCache(dir, kMB, 4 * 1001);
  namespace fs = std::filesystem;
  EXPECT_TRUE(fs::exists(dir + "/notes.txt")) << "a file that is not an overview survives";
  LONGLONG total = 0;
  for (int i = 0; i < 8; i++) {
    bool kept = fs::exists(dir + "/o" + std::to_string(i) + ".WOV");
    EXPECT_EQ(kept, i >= 5) << "the oldest go first: " << i;
    if (kept) total += 256 * 1024;
  }
  EXPECT_LE(total + 4 * 1001, kMB);
}

}  // namespace
