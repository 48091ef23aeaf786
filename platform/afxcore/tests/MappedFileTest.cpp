/*
 * Checks a writable file mapping by comparing the file's bytes on disk with what was stored
 * through the view. The helpers read and write through ordinary binary streams, independently of
 * the class under test. Each block ends the mapping, by Close or by the destructor, before the
 * file is read back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "CMappedFile.h"
#include "TestEnv.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(MappedFile, StoresIntoTheViewReachTheFileAndTheRestStays) {
  const std::string path = fmtest::MakeTempDir() + "/m.bin";
  WriteAll(path, "0123456789");
  {
    CMappedFile m;
    // Only the first 4 of the 10 bytes are mapped, so the tail "456789" must survive the store.
    ASSERT_TRUE(m.Open(path.c_str(), 4));
    ASSERT_TRUE(m.IsOpen());
    EXPECT_EQ(m.GetLength(), 4u);
    EXPECT_EQ(memcmp(m.GetView(), "0123", 4), 0);
    memcpy(m.GetView(), "abcd", 4);
    EXPECT_TRUE(m.Close());
    EXPECT_FALSE(m.IsOpen());
    EXPECT_EQ(m.GetView(), nullptr);
    EXPECT_TRUE(m.Close());  // nothing open
  }
  EXPECT_EQ(ReadAll(path), "abcd456789");
  {
    CMappedFile m;  // the destructor writes back too
    ASSERT_TRUE(m.Open(path.c_str(), 10));
    // Index 9 is the last byte of the 10-byte view, which shows that the view reaches the file's
    // end.
    static_cast<char*>(m.GetView())[9] = 'Z';
  }
  EXPECT_EQ(ReadAll(path), "abcd45678Z");
}

TEST(MappedFile, RefusesWhatItCannotMapWhole) {
  const std::string dir = fmtest::MakeTempDir();
  const std::string path = dir + "/short.bin";
  WriteAll(path, "abc");
  CMappedFile m;
  EXPECT_FALSE(m.Open(path.c_str(), 4));       // beyond the end
  EXPECT_FALSE(m.Open(path.c_str(), 0));
  EXPECT_FALSE(m.Open((dir + "/none").c_str(), 1));
  EXPECT_FALSE(m.Open(dir.c_str(), 1));        // a folder
  EXPECT_FALSE(m.Open(nullptr, 1));
  EXPECT_FALSE(m.IsOpen());
  // A length equal to the file's size is the largest accepted: 3 maps, 4 above did not.
  ASSERT_TRUE(m.Open(path.c_str(), 3));
  EXPECT_FALSE(m.Open(path.c_str(), 9));       // the open view is let go first
  EXPECT_FALSE(m.IsOpen());
  EXPECT_EQ(ReadAll(path), "abc");
}

}  // namespace
