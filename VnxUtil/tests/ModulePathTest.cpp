// Paths beside a module and joined paths.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "ModulePath.h"
#include "win32/Win32.h"

namespace {

std::string ProgramFolder() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string p(buf, n > 0 ? (size_t)n : 0);
  return p.substr(0, p.rfind('/'));
}

TEST(GetModulePath, GivesTheProgramsFolderOrAFileInIt) {
  char buf[4096];
  ASSERT_TRUE(GetModulePath(nullptr, buf, sizeof buf, "VNXSEQ.INI"));
  EXPECT_EQ(ProgramFolder() + "/VNXSEQ.INI", std::string(buf));
  ASSERT_TRUE(GetModulePath(nullptr, buf, sizeof buf, nullptr));
  EXPECT_EQ(ProgramFolder(), std::string(buf));
  // A library's folder is the library folder.
  ASSERT_TRUE(GetModulePath(ModuleFromAddress((const void*)&LoadLibrary), buf, sizeof buf, nullptr));
  EXPECT_EQ(GetLibraryFolder(), std::string(buf));
}

TEST(GetModulePath, RefusesUnknownModulesAndShortBuffers) {
  char buf[4096];
  EXPECT_FALSE(GetModulePath((HINSTANCE)(uintptr_t)0x10, buf, sizeof buf, "VNXSEQ.INI"));
  EXPECT_STREQ("", buf);
  std::string folder = ProgramFolder();
  // The program's own file name does not fit: no path from a cut one.
  EXPECT_FALSE(GetModulePath(nullptr, buf, (int)folder.size() + 2, nullptr));
  EXPECT_FALSE(GetModulePath(nullptr, buf, 0, nullptr));
}

TEST(GetModulePath, RulesOnAModuleFileName) {
  struct Case {
    const char* module;
    const char* name;
    const char* result;   // nullptr: FALSE
    int size;
  };
  const Case cases[] = {
      {"/Prog/app", "VNXSEQ.INI", "/Prog/VNXSEQ.INI", 64},
      {"/Prog/app", nullptr, "/Prog", 64},
      {"/app", nullptr, "/", 64},                  // the root keeps its slash
      {"/app", "VNXSEQ.INI", "/VNXSEQ.INI", 64},
      {"app", nullptr, "", 64},                    // no folder at all
      {"app", "VNXSEQ.INI", "VNXSEQ.INI", 64},
      // The module path, the name and one more must fit the buffer.
      {"/Prog/app", "VNXSEQ.INI", "/Prog/VNXSEQ.INI", 20},
      {"/Prog/app", "VNXSEQ.INI", nullptr, 19},
  };
  for (const Case& c : cases) {
    char buf[80];
    memset(buf, 'x', sizeof buf);
    BOOL ok = GetModulePathOf(c.module, buf, c.size, c.name);
    EXPECT_EQ(c.result != nullptr, ok != FALSE) << c.module << " " << (c.name ? c.name : "-") << " " << c.size;
    if (c.result && ok) {
      EXPECT_STREQ(c.result, buf);
    }
    EXPECT_EQ('x', buf[c.size]) << "wrote beyond a buffer of " << c.size;
  }
}

TEST(MakePath, JoinsFolderNameAndExtension) {
  struct Case {
    const char* dir;
    const char* name;
    const char* ext;
    const char* result;   // nullptr: FALSE
    int size;
  };
  const Case cases[] = {
      {"/Songs/", "demo", "wrk", "/Songs/demo.wrk", 64},
      {"/Songs", "demo", ".wrk", "/Songs/demo.wrk", 64},
      {"/Songs", "demo", nullptr, "/Songs/demo", 64},
      {"/Songs", "demo", "", "/Songs/demo", 64},
      {"/", "demo", "wrk", "/demo.wrk", 64},
      // Room is always kept for both separators and the zero: 6 + 4 + 4 + 3.
      {"/Songs", "demo", ".wrk", "/Songs/demo.wrk", 17},
      {"/Songs", "demo", ".wrk", nullptr, 16},
  };
  for (const Case& c : cases) {
    char buf[80];
    memset(buf, 'x', sizeof buf);
    BOOL ok = MakePath(buf, c.size, c.dir, c.name, c.ext);
    EXPECT_EQ(c.result != nullptr, ok != FALSE) << c.dir << " " << c.name << " " << c.size;
    if (c.result && ok) {
      EXPECT_STREQ(c.result, buf);
    }
    if (!ok) {
      EXPECT_EQ('x', buf[0]) << "a refused join leaves the buffer alone";
    }
    EXPECT_EQ('x', buf[c.size]) << "wrote beyond a buffer of " << c.size;
  }
}

}  // namespace
