// The first start's migration against an earlier installation in a Wine-like
// tree made here (WINEPREFIX and HOME point into the test's folder, never at
// the user's own), and the one-time conversion of the older preset store.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AfxFolderBrowser.h"
#include "AfxMsgBox.h"
#include "AppTestSupport.h"
#include "CAppShell.h"
#include "CCmdAudGraphEq.h"
#include "CCommand.h"
#include "CRegKey.h"
#include "DialogTestSupport.h"
#include "Migration.h"
#include "MigrationRes.h"
#include "TestEnv.h"
#include "com/Unknwn.h"
#include "win32/Guid.h"
#include "win32/Win32Profile.h"
#include "win32/Win32Registry.h"
#include "win32/Win32Settings.h"

using apptest::ShellTest;

namespace {

// Binary mode keeps the bytes as given, which the later comparisons need. The folder must exist
// already; the file is closed on return, so its time can be set straight afterwards.
bool Write(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
  return (bool)f;
}

// A missing file reads as "", the same as an empty one; where the difference matters the tests ask
// Exists.
std::string Read(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Follows links, so a link whose target is gone counts as missing.
bool Exists(const std::string& p) { return access(p.c_str(), F_OK) == 0; }

void MakeDirs(const std::string& path) {
  std::string at;
  // Starts at 1 so that the leading slash does not yield an empty name. "/a/b" makes "/a" at i = 2
  // and "/a/b" at i = 4. The results of mkdir are not looked at, since most levels exist already;
  // a real failure shows in the Write that follows.
  for (size_t i = 1; i <= path.size(); ++i)
    if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0700);
}

// A file time as 100 ns since 1601 back into the file's time.
void SetFileTime64(const std::string& path, uint64_t ft) {
  // Two entries, access time first and modification time second; the access time is left alone.
  struct timespec t[2];
  t[0].tv_sec = 0;
  t[0].tv_nsec = UTIME_OMIT;
  // 11644473600 is the number of seconds from 1601 to 1970. The value 116444736000000000 thus
  // gives second 0, and a remainder of 5 units gives 500 ns in the next line.
  t[1].tv_sec = (time_t)(ft / 10000000ull - 11644473600ull);
  t[1].tv_nsec = (long)(ft % 10000000ull) * 100;
  // In a helper the assertion ends the helper alone; the test goes on with the failure noted.
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), t, 0), 0);
}

std::string Ini(const char* section, const char* key, const std::string& file = "TARVELIN.INI") {
  char buf[512];
  GetPrivateProfileString(section, key, "<none>", buf, sizeof buf, file.c_str());
  return buf;
}

class MigrationTest : public ShellTest {
 protected:
  // Builds a home of its own with .wine/drive_c in it. The old values of both variables are copied
  // before either is changed. WINEPREFIX is unset, not emptied, so the search has to find the
  // prefix through HOME. The profiles found are state outside the fixture, so those of an earlier
  // test are dropped last.
  void SetUp() override {
    ShellTest::SetUp();
    home = fmtest::MakeTempDir("home");
    prefix = home + "/.wine";
    drive = prefix + "/drive_c";
    for (const char* v : {"HOME", "WINEPREFIX"}) {
      const char* old = getenv(v);
      saved.push_back({v, old ? old : "", old != nullptr});
    }
    setenv("HOME", home.c_str(), 1);
    unsetenv("WINEPREFIX");
    MakeDirs(drive);
    ForgetFoundProfiles();
  }
  // Undoes SetUp before the base teardown, so that nothing there still sees the made-up home or
  // runs a step with references to the finished test.
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    ForgetFoundProfiles();
    for (auto& s : saved) {
      // A variable that was not set before is removed, since an empty one would not be the same
      // thing to code that asks getenv for null.
      if (s.had) setenv(s.name.c_str(), s.value.c_str(), 1);
      else unsetenv(s.name.c_str());
    }
    ShellTest::TearDown();
  }
  // The flag is needed because the value alone cannot tell an empty variable from one that was not
  // set.
  struct Saved {
    std::string name, value;
    bool had;
  };
  std::vector<Saved> saved;
  // Each lies within the one before: the home, its .wine folder, and the drive_c in that.
  std::string home, prefix, drive;
};

}  // namespace

// The profiles of the prefix's C: drive, at most six folders deep, never
// through a link or from anything but a regular file; the newest by the whole
// 64-bit time even where its low half is the smaller.
TEST_F(MigrationTest, TheSearchFindsTheProfilesAndTheNewestByTheWholeTime) {
  // The two main candidates differ in folder, name and letter case. This one will be the newest,
  // the next one the runner-up.
  const std::string a = drive + "/Program Files/Tarvelin/WINTARV.INI";
  const std::string b = drive + "/Tarvelin 9/Tarvelin.ini";
  // Seven folders below the drive, one more than the search goes down, so it must stay out of the
  // result.
  const std::string deep = drive + "/1/2/3/4/5/6/7/TARVZN.INI";
  MakeDirs(drive + "/Program Files/Tarvelin");
  MakeDirs(drive + "/Tarvelin 9");
  MakeDirs(drive + "/1/2/3/4/5/6/7");
  MakeDirs(drive + "/1/2/3/4/5/6");
  ASSERT_TRUE(Write(a, "[Wintarv]\n"));
  ASSERT_TRUE(Write(b, "[Wintarv]\n"));
  ASSERT_TRUE(Write(deep, "[Wintarv]\n"));
  ASSERT_TRUE(Write(drive + "/1/2/3/4/5/6/TARVMQ.INI", "[Wintarv]\n"));   // six deep: found
  // A different name in a folder that does hold a profile: the name decides, not the place.
  ASSERT_TRUE(Write(drive + "/Program Files/Tarvelin/OTHER.INI", "[x]\n"));
  // A pipe with a profile's name; opening it for reading would block the search for good.
  ASSERT_EQ(mkfifo((drive + "/TARVMQ.INI").c_str(), 0600), 0);
  const std::string outside = fmtest::MakeTempDir("outside");
  ASSERT_TRUE(Write(outside + "/TARVELIN.INI", "[Wintarv]\n"));
  // The linked folder holds a matching file, so following the link would add a fourth entry to the
  // first result. Later the same folder is added as a root of its own.
  ASSERT_EQ(symlink(outside.c_str(), (drive + "/linked").c_str()), 0);
  // a is later as a whole, with the smaller low 32 bits.
  // Whole seconds (as every file system keeps them): one in the last tenth
  // of a wrap of the low half, the other 100 s later, past the wrap.
  uint64_t older = (1600000000ull + 11644473600ull) * 10000000ull;
  while ((uint32_t)older < 0xF0000000u) older += 10000000ull;
  // The low half wraps every 429.5 s or so. The loop left it at 0xF0000000 or more, at most
  // 268435456 units below the wrap, and 100 s are 1000000000 units, so the later time is past the
  // wrap and its low half is the smaller. The loop's steps of 10000000 cannot jump over that
  // window.
  const uint64_t newer = older + 100 * 10000000ull;
  SetFileTime64(b, older);
  SetFileTime64(a, newer);
  // A day older than the rest, so neither this file nor the outside one competes for the newest.
  SetFileTime64(drive + "/1/2/3/4/5/6/TARVMQ.INI", older - 86400 * 10000000ull);
  SetFileTime64(outside + "/TARVELIN.INI", older - 86400 * 10000000ull);
  struct stat sa, sb;
  ASSERT_EQ(stat(a.c_str(), &sa), 0);
  ASSERT_EQ(stat(b.c_str(), &sb), 0);
  // Read back from the disk, because the file system may have rounded the times; if the low halves
  // no longer stood in the reversed order, the test would not test what it is meant to.
  ASSERT_LT((uint32_t)MigrationFileTime(sa.st_mtim), (uint32_t)MigrationFileTime(sb.st_mtim));

  ASSERT_TRUE(SearchForOldProfiles());
  std::vector<std::string> found = GetFoundProfiles();
  // Folders are read in no fixed order, so the result is sorted; the expected list is already in
  // byte order, '1' before 'P' before 'T'.
  std::sort(found.begin(), found.end());
  const std::vector<std::string> want{drive + "/1/2/3/4/5/6/TARVMQ.INI", a, b};
  EXPECT_EQ(found, want);
  EXPECT_EQ(GetNewestProfile(), a);
  // Before any dialog has run, the choice is the newest one found.
  EXPECT_EQ(ChosenProfile(), a);

  // The Retain dialog preselects it; a folder picked with Browse... joins.
  std::string selected;
  // Named as a root, the folder is searched itself, so its file counts now although the link to it
  // did not.
  AddMigrationSearchRoot(outside);
  ASSERT_TRUE(SearchForOldProfiles());
  EXPECT_EQ(GetFoundProfiles().size(), 4u);
  MigrationHooks hooks;
  CDialog::SetModalHook([&](CDialog* d) {
    // The cast holds because the test runs this dialog directly and no other is expected to open.
    auto* up = static_cast<CUpgradeDlg*>(d);
    CString text;
    up->List()->GetText(up->List()->GetCurSel(), text);
    // Read while the list still exists, before Cancel ends the dialog.
    selected = text.GetString();
    dlgtest::Press(d, IDCANCEL);
  });
  CUpgradeDlg dlg(hooks);
  dlg.DoModal();
  EXPECT_EQ(selected, a);
  EXPECT_EQ(ChosenProfile(), "") << "Cancel chooses none";
}

// Browse... adds a folder the user picks to the search, outside any prefix.
TEST_F(MigrationTest, BrowseAddsTheChosenFolderToTheSearch) {
  // Lies outside the prefix, whose drive is empty in this test, so whatever the list shows has
  // come from Browse.
  const std::string picked = fmtest::MakeTempDir("picked");
  MakeDirs(picked + "/Tarvelin");
  ASSERT_TRUE(Write(picked + "/Tarvelin/TARVMQ.INI", "[Wintarv]\n"));
  std::string title;
  // Stands in for the folder picker: it notes the title and returns a path as if the user had
  // chosen it.
  AfxSetFolderBrowserHook([&](const std::string& t, std::string* path) {
    title = t;
    *path = picked;
    return TRUE;
  });
  std::vector<std::string> listed;
  CDialog::SetModalHook([&](CDialog* d) {
    if (d->m_nTemplateId == IDD_MIGRATE) {
      // Browse leaves the first dialog open; its OK then goes on to the list, which arrives in
      // this hook as the second dialog.
      dlgtest::Press(d, IDC_MIGRATE_BROWSE);
      dlgtest::Press(d, IDOK);
      return;
    }
    auto* up = static_cast<CUpgradeDlg*>(d);
    for (int i = 0; i < up->List()->GetCount(); ++i) {
      CString text;
      up->List()->GetText(i, text);
      listed.push_back(text.GetString());
    }
    dlgtest::Press(d, IDCANCEL);
  });
  MigrateExistingPreferences({});
  CDialog::SetModalHook(nullptr);
  // The fixture's teardown does not clear this hook, and it refers to locals of this test.
  AfxSetFolderBrowserHook(nullptr);
  EXPECT_EQ(title, "Folder of the Earlier Installation");
  EXPECT_EQ(listed, std::vector<std::string>{picked + "/Tarvelin/TARVMQ.INI"});
}

// Cancel in either dialog copies nothing and leaves the own files alone.
TEST_F(MigrationTest, CancelCopiesNothing) {
  MakeDirs(drive + "/Tarvelin");
  ASSERT_TRUE(Write(drive + "/Tarvelin/WINTARV.INI", "[Wintarv]\nAutoSaveMinutes=9\n"));
  ASSERT_TRUE(Write(drive + "/Tarvelin/VNXSEQ.INI", "[old]\n"));
  // The settings folder has to exist before the own file can be written into it.
  ASSERT_TRUE(FmEnsureSettingsDir());
  ASSERT_TRUE(Write(FmSettingsFile("VNXSEQ.INI"), "[own]\n"));
  // First Cancel in the first dialog, then OK there and Cancel in the second. Both passes use the
  // same files, so the second also shows that the first left nothing behind.
  for (bool atRetain : {false, true}) {
    std::vector<UINT> shown;
    CDialog::SetModalHook([&](CDialog* d) {
      shown.push_back(d->m_nTemplateId);
      // OK is given in one case alone, the first dialog in the second pass; everything else is
      // cancelled.
      dlgtest::Press(d, d->m_nTemplateId == IDD_MIGRATE && atRetain ? IDOK : IDCANCEL);
    });
    MigrateExistingPreferences({});
    CDialog::SetModalHook(nullptr);
    EXPECT_EQ(shown, (atRetain ? std::vector<UINT>{IDD_MIGRATE, IDD_UPGRADE} : std::vector<UINT>{IDD_MIGRATE}));
    EXPECT_EQ(Read(FmSettingsFile("VNXSEQ.INI")), "[own]\n");
    // A backup would mean that copying had begun before the user agreed.
    EXPECT_FALSE(Exists(FmSettingsFile("VNXSEQ.001")));
    // The old WINTARV.INI would have arrived under this name.
    EXPECT_FALSE(Exists(FmSettingsFile("TARVELIN.INI")));
  }
}

// OK in both: numbered backups, copies, the driver kept, the values in the
// registry (Wintarv's at the root), the folders, the bindings and the
// audio data notice.
TEST_F(MigrationTest, TheChosenInstallationsSettingsAreCopiedAndMoved) {
  // The folders checked at the end belong to the running shell, so the program has to be started
  // for this test.
  ASSERT_TRUE(Start());
  const std::string old = drive + "/Program Files/Tarvelin";
  MakeDirs(old);
  MakeDirs(drive + "/Songs");
  MakeDirs(drive + "/Grooves");
  // Holds one of each sort: numbers and texts for the registry, two folders, a driver entry that
  // must not win over the own one, a key no table knows, and sections that go as a whole. The file
  // name is in lower case on purpose.
  ASSERT_TRUE(Write(old + "/wintarv.ini",
                    "[Wintarv]\nAutoSaveMinutes=7\nMaxUndoSteps=40\nWallpaper=C:\\pic.bmp\nWorkFileDir=C:\\Songs\n"
                    "GrooveFileDir=C:\\Grooves\nAudExtDLL=C:\\old\\Sonawave.dll\nKeep=1\n"
                    "[Staff View]\nResolution=16\n[Window Placements]\nMain=1,2,3\n"
                    "[Track View]\nZoomX=3\nUnlisted=1\n[Recent Files List]\nFile0=C:\\Songs\\a.wrk\n"));
  ASSERT_TRUE(Write(old + "/VNXSEQ.INI", "[old vnxseq]\n"));
  ASSERT_TRUE(Write(old + "/Master.ins", "old instruments\n"));
  ASSERT_TRUE(Write(old + "/AUD.INI", "[Aud]\nDataDir=C:\\AudioData\n"));
  ASSERT_TRUE(Write(old + "/BINDINGS.INI", "[Bindings]\n"));
  ASSERT_TRUE(FmEnsureSettingsDir());
  ASSERT_TRUE(Write(FmSettingsFile("VNXSEQ.INI"), "[own vnxseq]\n"));
  // The number 001 is taken, so the backup of the own file has to become 002 and leave this one
  // alone.
  ASSERT_TRUE(Write(FmSettingsFile("VNXSEQ.001"), "[an earlier backup]\n"));
  ASSERT_TRUE(WritePrivateProfileString("WINTARV", "AudExtDLL", "/own/libSonadrive.so", "TARVELIN.INI"));
  // Taken as raw bytes after the write, to be compared with the backup byte by byte.
  const std::string ownProfile = Read(FmSettingsFile("TARVELIN.INI"));

  std::vector<std::string> imported;
  MigrationHooks hooks;
  // Notes the path instead of importing, which shows which bindings file would be handed over.
  hooks.importBindings = [&](const std::string& p) { imported.push_back(p); };
  CDialog::SetModalHook([&](CDialog* d) { dlgtest::Press(d, IDOK); });
  // Emptied first, so that the single message counted below comes from the migration.
  AfxClearMessageBoxLog();
  MigrateExistingPreferences(hooks);
  CDialog::SetModalHook(nullptr);

  EXPECT_EQ(Read(FmSettingsFile("VNXSEQ.INI")), "[old vnxseq]\n");
  EXPECT_EQ(Read(FmSettingsFile("VNXSEQ.002")), "[own vnxseq]\n") << "the next free number";
  EXPECT_EQ(Read(FmSettingsFile("VNXSEQ.001")), "[an earlier backup]\n");
  // No backup of this file existed, so its numbering starts at 001.
  EXPECT_EQ(Read(FmSettingsFile("TARVELIN.001")), ownProfile);
  EXPECT_EQ(Read(FmSettingsFile("MASTER.INS")), "old instruments\n");
  EXPECT_FALSE(Exists(FmSettingsFile("MASTER.001"))) << "there was no own file to keep";
  // The copied profile named C:\old\Sonawave.dll here; the entry set before the migration has to
  // survive the copy.
  EXPECT_EQ(Ini("WINTARV", "AudExtDLL"), "/own/libSonadrive.so");
  // Section names are compared without regard to case, so Wintarv and WINTARV are one section.
  EXPECT_EQ(Ini("Wintarv", "Keep"), "1") << "keys of no table stay";
  ASSERT_EQ(imported.size(), 1u);
  EXPECT_EQ(imported[0], old + "/BINDINGS.INI");
  ASSERT_EQ(apptest::BoxTexts().size(), 1u);
  // Part of the text is enough; the folder appears in it as the old file wrote it.
  EXPECT_NE(apptest::BoxTexts()[0].find("All audio data files have been kept in C:\\AudioData, with your previous"),
            std::string::npos);

  CRegKey root("", FALSE, REGHIVE_CURRENT_USER), staff("Staff View", FALSE, REGHIVE_CURRENT_USER),
      recent("Recent Files List", FALSE, REGHIVE_CURRENT_USER);
  // The profile held the text "7"; the registry holds a number.
  EXPECT_EQ(root.GetDword("AutoSaveMinutes", 0), 7u);
  EXPECT_EQ(root.GetDword("MaxUndoSteps", 0), 40u);
  std::string wallpaper, file0;
  root.GetStringCS("Wallpaper", "", wallpaper);
  recent.GetStringCS("File0", "", file0);
  // Wallpaper and recent files keep their drive letters as plain text, unlike the folders further
  // down, which are turned into paths below drive_c.
  EXPECT_EQ(wallpaper, "C:\\pic.bmp");
  EXPECT_EQ(file0, "C:\\Songs\\a.wrk");
  EXPECT_EQ(staff.GetDword("Resolution", 0), 16u);
  EXPECT_EQ(Ini("Wintarv", "AutoSaveMinutes"), "<none>") << "a moved key leaves the profile";
  EXPECT_EQ(Ini("Staff View", "Resolution"), "<none>");
  EXPECT_EQ(Ini("Window Placements", "Main"), "<none>");
  EXPECT_EQ(Ini("Track View", "Unlisted"), "<none>") << "the whole section goes";

  CAppShell* shell = CAppShell::Get();
  ASSERT_NE(shell, nullptr);
  // C:\Songs has become a path in the file system below the prefix's drive_c.
  EXPECT_STREQ(shell->m_pathSongs.GetFolder(), (drive + "/Songs").c_str());
  EXPECT_STREQ(shell->m_pathTemplates.GetFolder(), (drive + "/Songs").c_str()) << "the other folders follow the songs";
  EXPECT_STREQ(shell->m_pathPanels.GetFolder(), (drive + "/Songs").c_str());
  // Named by its own key in the profile, so it does not follow the songs.
  EXPECT_STREQ(shell->m_pathGrooves.GetFolder(), (drive + "/Grooves").c_str());
  EXPECT_EQ(Ini("Wintarv", "WorkFileDir"), "<none>");
}

// The program's first start offers the migration; the second does not, even
// after a Cancel.
TEST_F(MigrationTest, ASecondStartShowsNothing) {
  std::vector<UINT> shown;
  CDialog::SetModalHook([&](CDialog* d) {
    shown.push_back(d->m_nTemplateId);
    dlgtest::Press(d, IDCANCEL);
  });
  ASSERT_TRUE(Start());
  Stop();
  // Counts this one dialog, since a start may show others too. The list is not cleared between the
  // starts, so the same count of 1 afterwards means that the second start added none.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), (UINT)IDD_MIGRATE), 1);
  ASSERT_TRUE(Start());
  EXPECT_EQ(std::count(shown.begin(), shown.end(), (UINT)IDD_MIGRATE), 1);
}

namespace {

// A command whose old presets are their bytes, converted with a mark.
class CPresetCmd : public CCommand {
 public:
  UINT GetCommandId() override { return 1; }
  // The id names the registry key of the presets in both the old and the new store.
  GUID GetPresetClassId() override { return {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}}; }
  // The mark in front shows that a value went through the conversion and with which bytes. The
  // length is taken from the count, as the bytes carry no terminator.
  BOOL ConvertOldPreset(const void* p, int n, IStream* s) override {
    std::string out = "new:" + std::string((const char*)p, (size_t)n);
    ULONG w = 0;
    return SUCCEEDED(s->Write(out.data(), (ULONG)out.size(), &w));
  }
};

std::string Binary(CRegKey& key, const char* name) {
  DWORD size = key.GetBinarySize(name);
  std::string v(size, '\0');
  if (size) key.GetBinary(name, v.data(), size);
  return size ? v : "<none>";
}

}  // namespace

// Each old preset is converted into the current store; a preset file is read
// only when it is a regular file of at most 1 MiB; the old store stays as it
// was; the percussion preset loses its 40-byte header, and one no longer than
// that is passed over.
TEST_F(MigrationTest, TheOldPresetsAreConvertedAndTheOldStoreIsOnlyRead) {
  CPresetCmd cmd;
  const std::string id = GuidToString(cmd.GetPresetClassId());
  const std::string files = fmtest::MakeTempDir("presets");
  ASSERT_TRUE(Write(files + "/file.pre", "from a file"));
  // One byte over the limit of 1048576.
  ASSERT_TRUE(Write(files + "/big.pre", std::string((1 << 20) + 1, 'x')));
  // As with the search, a pipe would block whoever opened it to read.
  ASSERT_EQ(mkfifo((files + "/fifo.pre").c_str(), 0600), 0);
  ASSERT_EQ(symlink((files + "/file.pre").c_str(), (files + "/link.pre").c_str()), 0);
  {
    CRegKey old(("SOFTWARE\\Tarvelin Music Software\\ActiveMovie\\Presets\\" + id).c_str(), TRUE, HKEY_CURRENT_USER);
    // A binary value is the preset itself; the text values below are paths of files that hold one.
    old.SetBinary("Block", "inline", 6);
    old.SetString("File", (files + "/file.pre").c_str());
    old.SetString("Big", (files + "/big.pre").c_str());
    old.SetString("Fifo", (files + "/fifo.pre").c_str());
    old.SetString("Link", (files + "/link.pre").c_str());
    old.SetString("Empty", "");
  }
  struct Percussion {
    size_t bytes;
    std::string want;
  };
  for (const Percussion& p : {Percussion{40, "<none>"}, Percussion{45, "ABCDE"}}) {
    SCOPED_TRACE(p.bytes);
    const std::string perc = "SOFTWARE\\Tarvelin Music Software\\ActiveMovie\\Presets\\{5B525600-39B9-11D0-BBF3-00AA00A864A5}";
    std::string value(40, 'h');
    // Adds what goes beyond the header: nothing for 40 bytes, "ABCDE" for 45, which is then all
    // that should remain.
    value += std::string("ABCDE").substr(0, p.bytes - 40);
    {
      CRegKey old(perc.c_str(), TRUE, HKEY_CURRENT_USER);
      old.SetBinary("GM Standard Percussion", value.data(), (DWORD)value.size());
    }
    // Commands are handed over as functions that make one, so the conversion creates its own. It
    // runs once for each case over the same old store.
    MigrateOldPresets({[] { return std::unique_ptr<CCommand>(new CPresetCmd); }});
    CRegKey now("Presets\\{5B525600-39B9-11D0-BBF3-00AA00A864A5}", FALSE, REGHIVE_CURRENT_USER);
    EXPECT_EQ(Binary(now, "GM Standard Percussion"), p.want);
  }
  CRegKey now(("Presets\\" + id).c_str(), FALSE, REGHIVE_CURRENT_USER);
  EXPECT_EQ(Binary(now, "Block"), "new:inline");
  EXPECT_EQ(Binary(now, "File"), "new:from a file");
  // The four are refused for different reasons: over the size limit, a pipe, a link, and an empty
  // path.
  for (const char* skipped : {"Big", "Fifo", "Link", "Empty"}) EXPECT_EQ(Binary(now, skipped), "<none>") << skipped;
  CRegKey old(("SOFTWARE\\Tarvelin Music Software\\ActiveMovie\\Presets\\" + id).c_str(), FALSE, HKEY_CURRENT_USER);
  EXPECT_EQ(Binary(old, "Block"), "inline") << "the old store is only read";
}

// The program's first start converts the older store's presets of its own
// commands (the graphic equaliser's here), once.
TEST_F(MigrationTest, TheFirstStartConvertsTheCommandsOldPresetsOnce) {
  // Made just to learn its class id, which names the preset key.
  CCmdAudGraphEq eq;
  const std::string id = GuidToString(eq.GetPresetClassId());
  {
    CRegKey old(("SOFTWARE\\Tarvelin Music Software\\ActiveMovie\\Presets\\" + id).c_str(), TRUE, HKEY_CURRENT_USER);
    old.SetBinary("Warm", "\x01\x02\x03\x04\x05\x06\x07\x08", 8);   // shorter than a record: the defaults
  }
  ASSERT_TRUE(Start());
  CRegKey now(("Presets\\" + id).c_str(), FALSE, REGHIVE_CURRENT_USER);
  // Kept as a string so that both its presence and its length can be checked.
  const std::string first = Binary(now, "Warm");
  EXPECT_NE(first, "<none>");
  EXPECT_GT(first.size(), 8u) << "the typed values, as the preset sheet saves them";
  Stop();
  // The old preset is still in the old store, so a second conversion would overwrite this mark.
  now.SetBinary("Warm", "kept", 4);
  ASSERT_TRUE(Start());
  EXPECT_EQ(Binary(now, "Warm"), "kept") << "converted once";
}
