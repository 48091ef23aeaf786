// The settings root, remembered folders and the import of a sibling's settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "CRegKey.h"
#include "CUserPath.h"
#include "TestEnv.h"
#include "win32/Win32Registry.h"

namespace fs = std::filesystem;

namespace {
// Each test starts from cleared settings and a fresh folder tree, stores values through CRegKey or
// the Win32 registry calls, runs CUserPath or ImportSiblingSettings, and reads the result back.
// XDG_MUSIC_DIR points at a folder of the test, which makes the fallback for folders predictable,
// and is unset afterwards. The import tests write keys of sibling products, close them, import,
// and then open the program's own root to see what arrived.
class SettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    dir = fmtest::MakeTempDir("paths");
    fs::create_directories(dir + "/songs");
    std::ofstream(dir + "/songs/a.wrk") << "x";
    music = dir + "/music";
    fs::create_directories(music);
    setenv("XDG_MUSIC_DIR", music.c_str(), 1);
  }
  void TearDown() override { unsetenv("XDG_MUSIC_DIR"); }
  void Store(const char* name, const std::string& value) {
    CRegKey key("UserPaths", TRUE, REGHIVE_CURRENT_USER);
    key.SetString(name, value.c_str());
  }
  std::string dir, music;
};

// The result is null when the key cannot be opened, and otherwise a handle that the caller has to
// close.
HKEY Open(const std::string& path, bool create = false) {
  HKEY k = nullptr;
  if (create)
    RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
  else
    RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &k);
  return k;
}

void SetDword(HKEY k, const char* name, DWORD v) { RegSetValueEx(k, name, 0, REG_DWORD, (const BYTE*)&v, 4); }

DWORD GetDword(HKEY k, const char* name) {
  DWORD v = 0, type = 0, size = 4;
  // The marker 0xDEAD tells a value that is missing or unreadable from a stored 0.
  if (RegQueryValueEx(k, name, nullptr, &type, (LPBYTE)&v, &size) != ERROR_SUCCESS) return 0xDEAD;
  return v;
}

const std::string kRoot = "Software\\Tarvelin Music Software\\Tarvelin Fretmora\\2.0";
std::string Sibling(const char* product, const char* version) {
  return std::string("Software\\Tarvelin Music Software\\") + product + "\\" + version;
}
}  // namespace

TEST_F(SettingsTest, StoredFoldersReadBackNormalised) {
  struct Case {
    std::string stored;
    std::string expected;
  };
  // The search goes up one level only: for "gone" the parent exists and is taken, but for
  // "gone/deeper" the parent is missing too and the music folder is used.
  const Case cases[] = {
      {dir + "/songs", dir + "/songs"},
      {dir + "/songs/", dir + "/songs"},              // a trailing separator goes
      {"  " + dir + "/songs  ", dir + "/songs"},     // blanks go
      {dir + "/songs/a.wrk", dir + "/songs"},        // a file gives its folder
      {dir + "/gone", dir},                           // a missing folder in an existing one
      {dir + "/gone/deeper", music},                  // nothing left: the fallback
      {"", music},
      {"/" + std::string(300, 'x'), music},          // too long for a path: refused, never cut
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Store("WrkFolder", c.stored);
    CUserPath p(0, "WrkFolder", nullptr);
    EXPECT_EQ(std::string(p.GetFolder()), c.expected);
    EXPECT_EQ(std::string(p.GetCurrent()), c.expected);
  }
}

TEST_F(SettingsTest, FoldersDefaultToTheirSource) {
  Store("WrkFolder", dir + "/songs");
  CUserPath songs(0, "WrkFolder", nullptr);
  // Nothing is stored under TplFolder yet, so the folder of the object passed as source is used.
  CUserPath templates(0, "TplFolder", &songs);
  EXPECT_EQ(std::string(templates.GetFolder()), dir + "/songs");
  // TRUE stores the folder as well, which is why a second object built from the same name reads it
  // back, without the trailing separator.
  templates.SetFolder((dir + "/").c_str(), TRUE);
  CUserPath again(0, "TplFolder", &songs);
  EXPECT_EQ(std::string(again.GetFolder()), dir);
  char path[MAX_PATH];
  EXPECT_TRUE(again.MakePath(path, "Song", "wrk"));
  EXPECT_EQ(std::string(path), dir + "/Song.wrk");
  std::string longName(300, 'n');
  // The buffer gets a known text first, to show that a refused path leaves it untouched; 300
  // characters cannot fit in MAX_PATH, which is 260.
  strcpy(path, "unchanged");
  EXPECT_FALSE(again.MakePath(path, longName.c_str(), "wrk"));
  EXPECT_STREQ(path, "unchanged");
}

TEST_F(SettingsTest, ImportTakesTheNewestVersionAndTheEarlierProduct) {
  EXPECT_FALSE(ImportSiblingSettings()) << "nothing to import";
  // The values tell the sources apart: 70 and 71 share the newest version and differ in product,
  // while 50 comes from an older version. Only 70 wins on both counts.
  HKEY a = Open(Sibling("Tarvelin Hestavel", "7.0"), true);
  SetDword(a, "AutoSaveMinutes", 70);
  HKEY b = Open(Sibling("Tarvelin Summit", "5.0"), true);
  SetDword(b, "AutoSaveMinutes", 50);
  HKEY c = Open(Sibling("Tarvelin Lumen", "7.0"), true);
  SetDword(c, "AutoSaveMinutes", 71);
  for (HKEY k : {a, b, c}) RegCloseKey(k);
  EXPECT_TRUE(ImportSiblingSettings());
  HKEY root = Open(kRoot);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(GetDword(root, "AutoSaveMinutes"), 70u) << "7.0 before 5.0, Hestavel before Lumen";
  RegCloseKey(root);
}

TEST_F(SettingsTest, ImportDropsTheOldLayoutRenamesTheRecentListAndChecksValues) {
  std::string src = Sibling("Tarvelin Orvatone", "6.0");
  HKEY s = Open(src, true);
  // A plain value of the right type, which has to come through; 0 also differs from the marker
  // that GetDword returns on failure.
  SetDword(s, "ToolTips", 0);
  RegSetValueEx(s, "Main Window", 0, REG_BINARY, (const BYTE*)"short", 5);
  // With its terminator "yes" is 4 bytes, as long as a DWORD, so only the type shows that this
  // value does not fit.
  RegSetValueEx(s, "FlatToolbars", 0, REG_SZ, (const BYTE*)"yes", 4);
  RegCloseKey(s);
  for (const char* sub : {"Open Views", "Control Bar", "Window Placements", "TipOfTheDay", "ToolBars0.92-Summary",
                          "ToolBars0.92-Bar0", "ToolBars0.92-Bar18", "Recent Files List", "Keep Me"}) {
    HKEY k = Open(src + "\\" + sub, true);
    SetDword(k, "x", 1);
    RegCloseKey(k);
  }
  HKEY paths = Open(src + "\\UserPaths", true);
  // The 400 characters exceed MAX_PATH, so this folder must be dropped while its neighbour
  // TplFolder, with 8 characters and a terminator, is kept.
  std::string longPath(400, 'p');
  RegSetValueEx(paths, "WrkFolder", 0, REG_SZ, (const BYTE*)longPath.c_str(), (DWORD)longPath.size() + 1);
  RegSetValueEx(paths, "TplFolder", 0, REG_SZ, (const BYTE*)"/srv/tpl", 9);
  RegCloseKey(paths);

  ASSERT_TRUE(ImportSiblingSettings());
  HKEY root = Open(kRoot);
  ASSERT_NE(root, nullptr);
  for (const char* gone : {"Open Views", "Control Bar", "Window Placements", "TipOfTheDay", "ToolBars0.92-Summary",
                           "ToolBars0.92-Bar0", "ToolBars0.92-Bar18", "Recent Files List"}) {
    HKEY k = nullptr;
    EXPECT_NE(RegOpenKeyEx(root, gone, 0, KEY_READ, &k), ERROR_SUCCESS) << gone;
  }
  HKEY k = nullptr;
  // The old list is gone under its former name but is found here, and the value x shows that its
  // contents moved along.
  ASSERT_EQ(RegOpenKeyEx(root, "Recent File List", 0, KEY_READ, &k), ERROR_SUCCESS);
  EXPECT_EQ(GetDword(k, "x"), 1u);
  RegCloseKey(k);
  ASSERT_EQ(RegOpenKeyEx(root, "Keep Me", 0, KEY_READ, &k), ERROR_SUCCESS);
  RegCloseKey(k);
  EXPECT_EQ(GetDword(root, "ToolTips"), 0u);
  DWORD type = 0, size = 0;
  EXPECT_NE(RegQueryValueEx(root, "Main Window", nullptr, &type, nullptr, &size), ERROR_SUCCESS)
      << "a placement of the wrong size is not taken";
  EXPECT_NE(RegQueryValueEx(root, "FlatToolbars", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  HKEY p = nullptr;
  ASSERT_EQ(RegOpenKeyEx(root, "UserPaths", 0, KEY_READ, &p), ERROR_SUCCESS);
  EXPECT_NE(RegQueryValueEx(p, "WrkFolder", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueEx(p, "TplFolder", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  RegCloseKey(p);
  RegCloseKey(root);
}

TEST_F(SettingsTest, BothRecentListsStayWhenBothExist) {
  // The program's own product name under a different version serves as a source too.
  std::string src = Sibling("Tarvelin Fretmora", "8.0");
  for (const char* sub : {"Recent Files List", "Recent File List"}) {
    HKEY k = Open(src + "\\" + sub, true);
    SetDword(k, "x", 1);
    RegCloseKey(k);
  }
  ASSERT_TRUE(ImportSiblingSettings());
  HKEY root = Open(kRoot), k = nullptr;
  // The rename happens only when the new name is free. Here both keys exist, so neither list
  // replaces the other.
  EXPECT_EQ(RegOpenKeyEx(root, "Recent Files List", 0, KEY_READ, &k), ERROR_SUCCESS);
  if (k) RegCloseKey(k);
  EXPECT_EQ(RegOpenKeyEx(root, "Recent File List", 0, KEY_READ, &k), ERROR_SUCCESS);
  if (k) RegCloseKey(k);
  RegCloseKey(root);
}
