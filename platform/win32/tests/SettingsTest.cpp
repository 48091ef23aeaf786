/*
 * Checks how the platform layer finds its settings folder, its data folder and single files in
 * them, and what it accepts as a bare file name. The tests steer the lookups through environment
 * variables, which a scope guard sets and puts back, so one test's override does not reach the
 * next. Files are written to temporary folders and to the settings folder that the whole test
 * program shares.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "TestEnv.h"
#include "win32/Win32.h"

namespace {

// Sets an environment variable for one scope and restores it after.
class ScopedEnv {
public:
  // The old value is copied before setenv or unsetenv runs, since either may invalidate the
  // pointer from getenv. A null value unsets the variable for the scope.
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = getenv(name)) {
      m_had = true;
      m_old = old;
    }
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (m_had)
      setenv(m_name.c_str(), m_old.c_str(), 1);
    else
      unsetenv(m_name.c_str());
  }

private:
  std::string m_name, m_old;
  // Tells a variable that was unset from one that was set but empty, as m_old is empty in both
  // cases.
  bool m_had = false;
};

bool Exists(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0;
}

TEST(Settings, ConfigDirVariableMovesTheWholeFolder) {
  EXPECT_EQ(FmGetSettingsDir(), fmtest::SettingsDir());
  std::string other = fmtest::MakeTempDir("moved") + "/sub/";
  ScopedEnv env("FRETMORA_CONFIG_DIR", other.c_str());
  // The override ends in a slash and the reported folder does not: ".../sub/" comes back as
  // ".../sub".
  EXPECT_EQ(FmGetSettingsDir(), other.substr(0, other.size() - 1));
  EXPECT_EQ(FmSettingsFile("VNXSEQ.INI"), other + "VNXSEQ.INI");
  // MakeTempDir made only the parent, so this shows that asking for the path does not create
  // "sub".
  EXPECT_FALSE(Exists(FmGetSettingsDir()));
  EXPECT_TRUE(FmEnsureSettingsDir());
  EXPECT_TRUE(Exists(FmGetSettingsDir()));
}

TEST(Settings, WithoutOverrideFollowsXdgConfigHome) {
  ScopedEnv cfg("FRETMORA_CONFIG_DIR", nullptr);
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", "/somewhere/cfg");
    EXPECT_EQ(FmGetSettingsDir(), "/somewhere/cfg/fretmora");
  }
  {
    // A relative XDG_CONFIG_HOME is not valid and is ignored.
    ScopedEnv xdg("XDG_CONFIG_HOME", "rel/cfg");
    ScopedEnv home("HOME", "/home/player");
    EXPECT_EQ(FmGetSettingsDir(), "/home/player/.config/fretmora");
  }
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    ScopedEnv home("HOME", "/home/player");
    EXPECT_EQ(FmGetSettingsDir(), "/home/player/.config/fretmora");
  }
}

TEST(Settings, DataFolderIsFoundFromTheLibrarysOwnFolder) {
  ScopedEnv data("FRETMORA_DATA_DIR", nullptr);
  std::string lib = FmGetLibraryDir();
  ASSERT_FALSE(lib.empty());
  EXPECT_TRUE(Exists(lib + "/libFretWin32.so")) << lib;
  std::string dataDir = FmGetDataDir();
  EXPECT_EQ(dataDir.substr(dataDir.size() - std::string("/share/fretmora").size()), "/share/fretmora");
  // The library sits in <prefix>/<libdir>/fretmora, the data in <prefix>/share/fretmora.
  std::string prefix = dataDir.substr(0, dataDir.size() - std::string("/share/fretmora").size());
  // The extra character compared is the slash, so a prefix "/usr" does not match "/usr2/lib".
  EXPECT_EQ(lib.compare(0, prefix.size() + 1, prefix + "/"), 0) << lib << " vs " << dataDir;
  EXPECT_EQ(dataDir.find("/../"), std::string::npos);
}

TEST(Settings, ShippedFileComesFromTheUsersCopyWhenThereIsOne) {
  std::string shipped = fmtest::MakeTempDir("data");
  ScopedEnv data("FRETMORA_DATA_DIR", shipped.c_str());
  EXPECT_EQ(FmGetDataDir(), shipped);
  ASSERT_TRUE(fmtest::WriteFile(shipped + "/MASTER.INS", "shipped"));
  EXPECT_EQ(FmFindDataFile("MASTER.INS"), shipped + "/MASTER.INS");
  // Missing everywhere: the data folder's path, so the caller's open fails there.
  EXPECT_EQ(FmFindDataFile("NOSUCH.INS"), shipped + "/NOSUCH.INS");

  // Must follow the lookups above, which expect the shipped path and so need no copy in the
  // settings folder.
  ASSERT_TRUE(fmtest::WriteFile(fmtest::SettingsDir() + "/MASTER.INS", "mine"));
  EXPECT_EQ(FmFindDataFile("MASTER.INS"), fmtest::SettingsDir() + "/MASTER.INS");

  char buf[MAX_PATH];
  EXPECT_TRUE(FmFindDataFile("MASTER.INS", buf, sizeof buf));
  EXPECT_EQ(std::string(buf), fmtest::SettingsDir() + "/MASTER.INS");
  std::string expect = fmtest::SettingsDir() + "/MASTER.INS";
  char small[8];
  EXPECT_FALSE(FmFindDataFile("MASTER.INS", small, sizeof small));
  EXPECT_EQ(small[0], 0);
  // One byte more than the path's length, for the terminating null; with one byte less the call
  // must fail.
  std::vector<char> exact(expect.size() + 1);
  EXPECT_TRUE(FmFindDataFile("MASTER.INS", exact.data(), (DWORD)exact.size()));
  EXPECT_FALSE(FmFindDataFile("MASTER.INS", exact.data(), (DWORD)exact.size() - 1));
}

TEST(Settings, BareFileNames) {
  EXPECT_TRUE(FmIsBareFileName("VNXSEQ.INI"));
  EXPECT_FALSE(FmIsBareFileName("/etc/VNXSEQ.INI"));
  EXPECT_FALSE(FmIsBareFileName("sub/VNXSEQ.INI"));
  EXPECT_FALSE(FmIsBareFileName("C:\\Prog\\VNXSEQ.INI"));
  EXPECT_FALSE(FmIsBareFileName(""));
  EXPECT_FALSE(FmIsBareFileName(nullptr));
}

}  // namespace
