// The resource string cache and the file dialogs' filter strings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ResString.h"
#include "data/VnxUtilTestStrings.h"
#include "win32/Win32.h"

namespace {

HINSTANCE Program() { return GetModuleHandle(nullptr); }

TEST(GetCachedResString, LoadsOnceAndHandsOutTheSamePointer) {
  LPCSTR a = GetCachedResString(Program(), IDS_U_HELLO);
  EXPECT_STREQ("Hello", a);
  EXPECT_EQ(a, GetCachedResString(Program(), IDS_U_HELLO));
}

TEST(GetCachedResString, CutsAt255) {
  LPCSTR s = GetCachedResString(Program(), IDS_U_LONG);
  EXPECT_EQ(255u, strlen(s));
  // The cached copy is compared with the full text from the string table, so the cut may drop the
  // tail but change nothing before it.
  EXPECT_EQ(0, strncmp(s, ResFindString(nullptr, IDS_U_LONG)->pszText, 255));
}

// A string table registered while the test runs, in the program's module.
const ResString kLate[] = {{7777u, 4, "late"}};
// The 1 is the number of entries in kLate and must follow it; the other pointer and count pairs
// are empty.
const ResModuleTable kLateTable = {RES_TABLE_VERSION, "late.rc", kLate, 1, nullptr, 0, nullptr, 0,
                                   nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0};

TEST(GetCachedResString, MissingGivesEmptyAndIsTriedAgainLater) {
  // A found text stays cached past this test, so 7777 must be an id that nothing else in the
  // process has loaded before.
  LPCSTR missing = GetCachedResString(Program(), 7777);
  ASSERT_NE(nullptr, missing);
  EXPECT_STREQ("", missing);
  ResRegisterTable(&kLateTable);
  // Had the first miss been cached, this would still give the empty string.
  LPCSTR found = GetCachedResString(Program(), 7777);
  EXPECT_STREQ("late", found);
  ResUnregisterTable(&kLateTable);
  // Cached: the table is not asked again, and the text outlives it.
  EXPECT_EQ(found, GetCachedResString(Program(), 7777));
  EXPECT_STREQ("late", found);
}

TEST(GetCachedResString, EachModuleHasItsOwnEntries) {
  HMODULE lib = LoadLibrary("FmLoaderTest");
  ASSERT_NE(nullptr, lib);
  LPCSTR fromLib = GetCachedResString(lib, IDS_U_SHARED);
  LPCSTR fromProgram = GetCachedResString(Program(), IDS_U_SHARED);
  EXPECT_STREQ("from the library", fromLib);
  EXPECT_STREQ("from the program", fromProgram);
  // The program does have this id: a miss in one module is not filled from another.
  EXPECT_STREQ("", GetCachedResString(lib, IDS_U_HELLO));
  ASSERT_TRUE(FreeLibrary(lib));
  // The cached copy stays valid after its module is gone.
  EXPECT_STREQ("from the library", fromLib);
  // The library is unloaded by now, so its handle serves only as part of the cache key.
  EXPECT_EQ(fromLib, GetCachedResString(lib, IDS_U_SHARED));
}

// The explicit length keeps the embedded zeros, at which a plain C string comparison would stop.
std::string List(const char* buf, size_t n) { return std::string(buf, n); }

TEST(LoadFilterString, SplitsAtCaretsIntoADoubleZeroList) {
  char buf[256];
  // The fill makes sure that the zeros compared below were written by the call.
  memset(buf, 'x', sizeof buf);
  ASSERT_TRUE(LoadFilterString(Program(), IDS_U_SET_FILTER, buf, sizeof buf));
  EXPECT_EQ(List("*.set\0*.set\0\0", 13), List(buf, 13));

  memset(buf, 'x', sizeof buf);
  ASSERT_TRUE(LoadFilterString(Program(), IDS_U_FILTER_PAIRS, buf, sizeof buf));
  // The four parts with their zeros take 14 + 6 + 19 + 6 = 45 bytes, and the closing zero makes
  // 46.
  EXPECT_EQ(List("Songs (*.wrk)\0*.wrk\0MIDI files (*.mid)\0*.mid\0\0", 46), List(buf, 46));
}

TEST(LoadFilterString, OddPartsMissingStringsAndShortBuffersAreRefused) {
  struct Case {
    int id;
    int size;
    BOOL result;
  };
  const Case cases[] = {
      {IDS_U_FILTER_TWO_SEPS_AT_END, 64, TRUE},
      {IDS_U_FILTER_ONE_SEP_AT_END, 64, FALSE},
      {IDS_U_FILTER_ODD, 64, FALSE},
      {IDS_U_FILTER_ONE_PART, 64, FALSE},
      {9999, 64, FALSE},
      {IDS_U_SET_FILTER, 13, TRUE},    // "*.set^*.set", its zero and the second zero
      {IDS_U_SET_FILTER, 12, FALSE},   // no room for the second zero
      {IDS_U_SET_FILTER, 6, FALSE},    // cut to "*.set": one part
  };
  for (const Case& c : cases) {
    // Larger than the biggest size in the table, 64, so that buf[c.size] exists and can serve as a
    // guard byte.
    char buf[80];
    memset(buf, 'x', sizeof buf);
    EXPECT_EQ(c.result, LoadFilterString(Program(), c.id, buf, c.size)) << c.id << " in " << c.size;
    EXPECT_EQ('x', buf[c.size]) << "wrote beyond a buffer of " << c.size;
  }
  char buf[4];
  EXPECT_FALSE(LoadFilterString(Program(), IDS_U_SET_FILTER, buf, 0));
}

}  // namespace
