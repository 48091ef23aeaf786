/*
 * Checks that the audio configuration and the profile class beneath it read, default and write
 * their values. CAudConfig goes through UpdateData, where FALSE reads the file into the members
 * and TRUE writes them back, while the tests look at the same file directly with the profile
 * functions. Reading also makes the two data folders. Each test empties the settings folder first,
 * as the files there outlive a test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "AudError.h"
#include "AudLibrary.h"
#include "CAudConfig.h"
#include "TestEnv.h"
#include "win32/Win32Profile.h"
#include "win32/Win32Settings.h"

namespace {

// False for a missing path as well as for a plain file. stat follows links, so a link to a
// directory counts as one.
bool IsDir(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class AudConfigTest : public ::testing::Test {
protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    // Blank names make sure that the folders found later come from UpdateData.
    cfg.m_szDataDir[0] = cfg.m_szPictureDir[0] = 0;
  }
  std::string Ini(const char* key) {
    char buf[300];
    GetPrivateProfileString("Aud", key, "<none>", buf, sizeof buf, cfg.GetPath());
    return buf;
  }
  CAudConfig cfg;
};

TEST_F(AudConfigTest, WithoutAFileTheDefaultsApplyAndBothFoldersAreMadeAndWritten) {
  // A stale value that the read must replace: it comes back as the default of 32.
  cfg.m_nDiskBuffers = 999;
  ASSERT_TRUE(cfg.UpdateData(FALSE));
  EXPECT_EQ(cfg.m_nPicCacheMB, 20);
  EXPECT_EQ(cfg.m_nCopyOnImport, 1);
  EXPECT_EQ(cfg.m_nReadCache, 0);
  EXPECT_EQ(cfg.m_nWriteCache, 0);
  EXPECT_EQ(cfg.m_nClipMix, 1);
  EXPECT_EQ(cfg.m_nVolMethod, 0);
  EXPECT_EQ(cfg.m_nPanMethod, 0);
  EXPECT_EQ(cfg.m_nDiskBufSize, 64);
  EXPECT_EQ(cfg.m_nDiskBuffers, 32);
  EXPECT_EQ(cfg.m_nDither, 1);
  const std::string data = FmGetSettingsDir() + "/WaveData", pics = FmGetSettingsDir() + "/Picture Cache";
  EXPECT_STREQ(cfg.m_szDataDir, data.c_str());
  EXPECT_STREQ(cfg.m_szPictureDir, pics.c_str());
  EXPECT_TRUE(IsDir(data));
  EXPECT_TRUE(IsDir(pics));
  EXPECT_EQ(Ini("DataDir"), data);
  EXPECT_EQ(Ini("PictureDir"), pics);
  EXPECT_EQ(Ini("Dither"), "<none>") << "a read writes only the folders";
  // "/AUD.INI" is 8 characters long, so the last 8 of the path are compared.
  EXPECT_EQ(std::string(cfg.GetPath()).substr(std::string(cfg.GetPath()).size() - 8), "/AUD.INI");
  EXPECT_EQ(FmProfilePath(cfg.GetPath()), FmGetSettingsDir() + "/AUD.INI") << "beside the program is the user's folder";

  // Written and read back.
  cfg.m_nDither = 0;
  cfg.m_nVolMethod = 1;
  ASSERT_TRUE(cfg.UpdateData(TRUE));
  EXPECT_EQ(Ini("Dither"), "0");
  // A second object starts without the first one's values, so the 0 and 1 it shows must have come
  // from the file.
  CAudConfig other;
  ASSERT_TRUE(other.UpdateData(FALSE));
  EXPECT_EQ(other.m_nDither, 0);
  EXPECT_EQ(other.m_nVolMethod, 1);
  EXPECT_STREQ(other.m_szDataDir, data.c_str());
}

TEST_F(AudConfigTest, ValuesAreReadAsWrittenAndASmallBufferBecomes64) {
  // 0 and, further down, -3 both become 64, while 5 buffers are kept as they are although the
  // default is 32.
  WritePrivateProfileString("Aud", "DiskBufSize", "0", cfg.GetPath());
  WritePrivateProfileString("Aud", "DiskBuffers", "5", cfg.GetPath());
  WritePrivateProfileString("Aud", "PicCacheMB", "7", cfg.GetPath());
  ASSERT_TRUE(cfg.UpdateData(FALSE));
  EXPECT_EQ(cfg.m_nDiskBufSize, 64);
  EXPECT_EQ(cfg.m_nDiskBuffers, 5);
  EXPECT_EQ(cfg.m_nPicCacheMB, 7);
  WritePrivateProfileString("Aud", "DiskBufSize", "-3", cfg.GetPath());
  ASSERT_TRUE(cfg.UpdateData(FALSE));
  EXPECT_EQ(cfg.m_nDiskBufSize, 64);
}

TEST_F(AudConfigTest, AFolderThatCannotBeMadeFails) {
  // A plain file stands where the parent folder should be, so no folder can be made beneath it.
  std::string file = FmGetSettingsDir() + "/plain";
  ASSERT_TRUE(fmtest::WriteFile(file, "x"));
  WritePrivateProfileString("Aud", "DataDir", (file + "/WaveData").c_str(), cfg.GetPath());
  AudGetLastError(nullptr, nullptr);
  EXPECT_FALSE(cfg.UpdateData(FALSE));
  LONG hr = 0;
  AudGetLastError(nullptr, &hr);
  EXPECT_EQ(hr, AUDERR_CANTOPEN);
  EXPECT_TRUE(IsDir(FmGetSettingsDir() + "/Picture Cache")) << "the other folder is still made";
  // A folder named but missing is made.
  std::string named = fmtest::MakeTempDir("cfg") + "/deep/er";
  WritePrivateProfileString("Aud", "DataDir", named.c_str(), cfg.GetPath());
  EXPECT_TRUE(cfg.UpdateData(FALSE));
  EXPECT_TRUE(IsDir(named));
}

TEST(IniFile, TypedTransferByCases) {
  fmtest::ClearSettingsDir();
  CIniFile ini(std::string("TYPED.INI"));
  int i = -5, di = 9;
  // 4000000000 is above the largest int, 2147483647, so a transfer through a signed type would
  // show as a negative number in the file.
  unsigned u = 4000000000u, du = 1;
  LONG l = -70000, dl = 2;
  ULONG ul = 3000000000u, dul = 3;
  char s[8] = "abc", ds[8] = "def";
  EXPECT_TRUE(ini.Transfer(TRUE, "S", "i", INI_INT, &i, &di));
  EXPECT_TRUE(ini.Transfer(TRUE, "S", "u", INI_UINT, &u, &du));
  EXPECT_TRUE(ini.Transfer(TRUE, "S", "l", INI_LONG, &l, &dl));
  EXPECT_TRUE(ini.Transfer(TRUE, "S", "ul", INI_ULONG, &ul, &dul));
  // For text the buffer size takes the place of the type code.
  EXPECT_TRUE(ini.Transfer(TRUE, "S", "s", sizeof s, s, ds));
  EXPECT_FALSE(ini.Transfer(TRUE, "S", "x", -5, &i, &di)) << "an unknown size code writes nothing";
  char raw[64];
  GetPrivateProfileString("S", "u", "", raw, sizeof raw, "TYPED.INI");
  EXPECT_STREQ(raw, "4000000000");
  GetPrivateProfileString("S", "x", "<none>", raw, sizeof raw, "TYPED.INI");
  EXPECT_STREQ(raw, "<none>");
  // Cleared so that the values checked below can only come from the file.
  i = 0, u = 0, l = 0, ul = 0;
  strcpy(s, "");
  EXPECT_TRUE(ini.Transfer(FALSE, "S", "i", INI_INT, &i, &di));
  EXPECT_TRUE(ini.Transfer(FALSE, "S", "u", INI_UINT, &u, &du));
  EXPECT_TRUE(ini.Transfer(FALSE, "S", "l", INI_LONG, &l, &dl));
  EXPECT_TRUE(ini.Transfer(FALSE, "S", "ul", INI_ULONG, &ul, &dul));
  EXPECT_TRUE(ini.Transfer(FALSE, "S", "s", sizeof s, s, ds));
  EXPECT_EQ(i, -5);
  EXPECT_EQ(u, 4000000000u);
  EXPECT_EQ(l, -70000);
  EXPECT_EQ(ul, 3000000000u);
  EXPECT_STREQ(s, "abc");
  // Missing or empty keys take the default; long strings are cut.
  WritePrivateProfileString("S", "empty", "", "TYPED.INI");
  // The key exists but is empty, which counts as missing: i takes the default 9 from di.
  EXPECT_TRUE(ini.Transfer(FALSE, "S", "empty", INI_INT, &i, &di));
  EXPECT_EQ(i, 9);
  EXPECT_TRUE(ini.Transfer(FALSE, "S", "none", sizeof s, s, ds));
  EXPECT_STREQ(s, "def");
  WritePrivateProfileString("S", "long", "0123456789", "TYPED.INI");
  // The 8-byte buffer holds 7 characters and the terminator, so "0123456789" is cut after the 6.
  EXPECT_TRUE(ini.Transfer(FALSE, "S", "long", sizeof s, s, ds));
  EXPECT_STREQ(s, "0123456");

  // Named after a module: its path with the extension replaced.
  CIniFile lib(AudGetModule());
  std::string p = lib.GetPath();
  // 15 is the length of "libSonacore.INI", so this compares the end of the path and leaves the
  // folder open.
  EXPECT_EQ(p.substr(p.size() - 15), "libSonacore.INI") << p;
}

}  // namespace
