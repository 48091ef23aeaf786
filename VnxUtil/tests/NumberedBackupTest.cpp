/*
 * Checks that CopyToNumberedBackup copies a file beside itself under a numbered extension, one
 * above the highest number present. Each test works in its own temporary folder and plants older
 * backups there to steer the next number.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "NumberedBackup.h"
#include "TestEnv.h"

namespace fs = std::filesystem;

TEST(NumberedBackup, NumbersFollowTheHighest) {
  std::string d = fmtest::MakeTempDir("bak");
  std::string song = d + "/SONG.WRK";
  ASSERT_TRUE(fmtest::WriteFile(song, "v1"));
  EXPECT_TRUE(CopyToNumberedBackup(song.c_str()));
  EXPECT_EQ(fmtest::ReadFile(d + "/SONG.001"), "v1");
  fmtest::WriteFile(song, "v2");
  EXPECT_TRUE(CopyToNumberedBackup(song.c_str()));
  EXPECT_EQ(fmtest::ReadFile(d + "/SONG.002"), "v2");
  // Numbers 003 to 006 are free, but the next copy is 008: gaps are not filled.
  fmtest::WriteFile(d + "/SONG.007", "old");
  EXPECT_TRUE(CopyToNumberedBackup(song.c_str()));
  EXPECT_EQ(fmtest::ReadFile(d + "/SONG.008"), "v2");
  // After 999 the number simply grows to four digits.
  fmtest::WriteFile(d + "/SONG.999", "old");
  EXPECT_TRUE(CopyToNumberedBackup(song.c_str()));
  EXPECT_TRUE(fs::exists(d + "/SONG.1000"));
  EXPECT_EQ(fmtest::ReadFile(d + "/SONG.007"), "old");   // nothing replaced
}

TEST(NumberedBackup, WithoutExtensionAndMissingFile) {
  std::string d = fmtest::MakeTempDir("bak");
  std::string notes = d + "/NOTES";
  // The file does not exist yet, so there is nothing to copy and the call fails.
  EXPECT_FALSE(CopyToNumberedBackup(notes.c_str()));
  fmtest::WriteFile(notes, "n");
  EXPECT_TRUE(CopyToNumberedBackup(notes.c_str()));
  EXPECT_EQ(fmtest::ReadFile(d + "/NOTES.001"), "n");
}

TEST(NumberedBackup, AFolderNameWithADotIsNoExtension) {
  std::string d = fmtest::MakeTempDir("bak");
  fs::create_directories(d + "/My.Songs");
  std::string notes = d + "/My.Songs/NOTES";
  fmtest::WriteFile(notes, "n");
  fmtest::WriteFile(d + "/My.Songs/NOTES.004", "old");
  EXPECT_TRUE(CopyToNumberedBackup(notes.c_str()));
  EXPECT_EQ(fmtest::ReadFile(d + "/My.Songs/NOTES.005"), "n");
  // Cutting at the last dot of the whole path would give these names.
  EXPECT_FALSE(fs::exists(d + "/My.001"));
  EXPECT_FALSE(fs::exists(d + "/My.Songs.001"));
}
