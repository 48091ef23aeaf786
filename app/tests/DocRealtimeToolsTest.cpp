// The song document's realtime and tools commands: the metronome and
// clock-source buttons, the patch cache, the tuner around a monitoring
// console, the commands that do nothing, the hooks other parts install, and
// the external tools' safe start (argument list, no shell, own folder).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <fstream>
#include <thread>

#include "CDocCommandHooks.h"
#include "CExtToolTable.h"
#include "CGenericTool.h"
#include "CMenu.h"
#include "CKeyBindings.h"
#include "Ksl.h"
#include "DocCommandTestSupport.h"
#include "SongCmdRes.h"
#include "StandInSongEngine.h"
#include "TarvelinRes.h"
#include "testsupport/TestEnv.h"
#include "win32/Win32Registry.h"

using namespace doccmdtest;

TEST_F(DocCommandTest, MetronomeTogglesGiveBackZeroOrOneMakeOtherValuesZeroAndMarkTheSong) {
  CMetronome& m = m_doc->GetSeq()->m_Metronome;
  struct Button {
    UINT id;
    LONG* value;
  };
  // The pointers lead into the live song, so the loop can set a start value and read the result
  // without going through a command.
  const Button buttons[] = {{ID_METRO_PLAYBACK, &m.bPlayback}, {ID_METRO_RECORD, &m.bRecording},
                            {ID_METRO_ACCENT, &m.bAccent},     {ID_METRO_SPEAKER, &m.bSpeaker},
                            {ID_METRO_MIDINOTE, &m.bMidiNote}};
  for (const Button& b : buttons) {
    for (LONG start : {0, 1}) {
      *b.value = start;
      // Cleared in each round, so the modified flag checked below can only come from this round's
      // command.
      m_doc->SetModifiedFlag(FALSE);
      EXPECT_TRUE(Exec(b.id));
      EXPECT_EQ(!start, *b.value) << b.id;
      EXPECT_EQ(*b.value, Ui(b.id).nCheck) << b.id;
      EXPECT_TRUE(m_doc->IsModified()) << "a setting saved with the song: " << b.id;
      EXPECT_TRUE(Exec(b.id));
      EXPECT_EQ(start, *b.value) << b.id;
    }
    *b.value = 5;
    // A value from outside the pair tells a logical not from a bit flip: 5 must become 0, where
    // flipping the lowest bit would give 4.
    EXPECT_TRUE(Exec(b.id));
    EXPECT_EQ(0, *b.value) << b.id;
  }
  // The count-in units act as a pair of radio buttons: choosing beats must also take the check
  // mark off measures.
  m.eCountInUnits = CMetronome::Measures;
  m_doc->SetModifiedFlag(FALSE);
  EXPECT_EQ(1, Ui(ID_METRO_COUNTIN_MEASURES).nCheck);
  EXPECT_TRUE(Exec(ID_METRO_COUNTIN_BEATS));
  EXPECT_EQ(CMetronome::Beats, m.eCountInUnits);
  EXPECT_EQ(1, Ui(ID_METRO_COUNTIN_BEATS).nCheck);
  EXPECT_EQ(0, Ui(ID_METRO_COUNTIN_MEASURES).nCheck);
  EXPECT_TRUE(m_doc->IsModified());

  int page = -1;
  // The hooks object is shared by the whole process and this lambda refers to a local, so the hook
  // has to be cleared again before the test ends.
  CDocCommandHooks::Get().showProjectOptions = [&](CTarvelinDoc*, int p) { page = p; };
  EXPECT_TRUE(Exec(ID_METRO_SETTINGS));
  CDocCommandHooks::Get().showProjectOptions = nullptr;
  EXPECT_EQ(1, page) << "the metronome page";
}

TEST_F(DocCommandTest, SyncButtonsChangeTheClockWhileAnotherSongPlaysAndMarkTheSong) {
  // The playing flag is set here, but the play song is m_other. The buttons must compare songs and
  // not look at the flag alone; ThisPlaying at the end, with the same flag, disables them.
  SetState(OtherPlaying);
  EXPECT_TRUE(Enabled(ID_SYNC_MIDI));
  m_doc->SetModifiedFlag(FALSE);
  EXPECT_TRUE(Exec(ID_SYNC_MIDI));
  EXPECT_EQ(CSeq::ClockMidi, m_doc->GetSeq()->m_eClock);
  EXPECT_TRUE(m_doc->IsModified());
  EXPECT_EQ(1, Ui(ID_SYNC_MIDI).nCheck);
  EXPECT_EQ(0, Ui(ID_SYNC_INTERNAL).nCheck);
  EXPECT_TRUE(Exec(ID_SYNC_SMPTE));
  EXPECT_EQ(CSeq::ClockSmpte, m_doc->GetSeq()->m_eClock);
  EXPECT_TRUE(Exec(ID_SYNC_INTERNAL));
  EXPECT_EQ(CSeq::ClockInternal, m_doc->GetSeq()->m_eClock);
  SetState(ThisPlaying);
  EXPECT_FALSE(Enabled(ID_SYNC_AUDIO));
}

TEST_F(DocCommandTest, UpdatePatchCacheDoesNothingWhenTheProfileTurnedCachingOff) {
  CStandInSongEngine engine;
  EXPECT_FALSE(Enabled(ID_UPDATE_PATCH_CACHE));
  engine.bCachingPort = TRUE;
  // The profile flag leaves the menu state alone and works inside the handler: the command counts
  // as handled, yet no call reaches the engine.
  m_app.m_bNoCachePatches = TRUE;
  EXPECT_TRUE(Enabled(ID_UPDATE_PATCH_CACHE)) << "still enabled when a port caches";
  EXPECT_TRUE(Exec(ID_UPDATE_PATCH_CACHE));
  EXPECT_TRUE(engine.Take().empty());
  m_app.m_bNoCachePatches = FALSE;
  EXPECT_TRUE(Exec(ID_UPDATE_PATCH_CACHE));
  EXPECT_EQ(std::vector<std::string>{"patch cache"}, engine.Take());
}

namespace {
// Stands in for a console and writes each call to a log, while the flag follows the calls. The log
// gives the order, the flag the state in which the console is left.
class CTestConsole : public IMonitoringConsole {
 public:
  BOOL IsMonitoring() override { return m_bOn; }
  void SuspendMonitoring() override {
    m_bOn = FALSE;
    log += "suspend ";
  }
  void ResumeMonitoring() override {
    m_bOn = TRUE;
    log += "resume ";
  }
  BOOL m_bOn = TRUE;
  std::string log;
};
}  // namespace

TEST_F(DocCommandTest, TheTunerLeavesAMonitoringConsoleAsItFoundIt) {
  CTestConsole console;
  CDocCommandHooks& hooks = CDocCommandHooks::Get();
  hooks.findMonitoringConsole = [&]() -> IMonitoringConsole* { return &console; };
  // The dialog writes to the console's own log, so one string proves the order of all three steps.
  // A dialog opened before the suspend would leave "tuner-while-on " there.
  hooks.runTunerDialog = [&](CTarvelinDoc*) { console.log += console.m_bOn ? "tuner-while-on " : "tuner "; };
  EXPECT_TRUE(Exec(ID_TOOLS_TUNER));
  EXPECT_EQ("suspend tuner resume ", console.log);
  EXPECT_TRUE(console.m_bOn);
  // Switched off directly, not through SuspendMonitoring, so the log stays free of calls the
  // command did not make. A resume here would turn on monitoring that the user had off.
  console.m_bOn = FALSE;
  console.log.clear();
  EXPECT_TRUE(Exec(ID_TOOLS_TUNER));
  EXPECT_EQ("tuner ", console.log) << "monitoring that was off stays off";
  EXPECT_FALSE(console.m_bOn);
  // Both lambdas refer to the local console, so they must not stay in the shared hooks after the
  // test.
  hooks.findMonitoringConsole = nullptr;
  hooks.runTunerDialog = nullptr;
}

TEST_F(DocCommandTest, TransmitMmcAndTheFaderlyBankMovesChangeNothing) {
  const std::string before = doctest::SongBytes(m_doc->GetSeq());
  EXPECT_TRUE(Exec(ID_TRANSMIT_MMC));
  for (UINT id = ID_FADERLY_BANK_FIRST; id <= ID_FADERLY_BANK_LAST; id++) EXPECT_TRUE(Exec(id));
  EXPECT_EQ(before, doctest::SongBytes(m_doc->GetSeq()));
  // Checked besides the bytes, since a command could mark the song as changed without altering
  // what is saved.
  EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(DocCommandTest, HandlersCallThePartsThatInstalledThemselves) {
  CDocCommandHooks& hooks = CDocCommandHooks::Get();
  std::vector<std::string> calls;
  hooks.runStepRecord = [&](CTarvelinDoc* d) { calls.push_back(d == m_doc ? "step" : "?"); };
  hooks.importWaveFile = [&](CTarvelinDoc*, int track, LONG now) {
    calls.push_back("wave " + std::to_string(track) + " " + std::to_string(now));
  };
  // The import reports failure, yet Exec below still gives TRUE: the routing result says that the
  // command was handled, not that the import worked.
  hooks.importVideoFile = [&](CTarvelinDoc*) -> BOOL {
    calls.push_back("video");
    return FALSE;
  };
  // The wave import gets its place from the document: current track 4 and the song's now time 960
  // arrive as "wave 4 960".
  m_doc->SetCurrentTrack(4);
  m_doc->GetSeq()->SetNow(960);
  EXPECT_TRUE(Exec(ID_REALTIME_STEPRECORD));
  EXPECT_TRUE(Exec(ID_INSERT_WAVEFILE));
  EXPECT_TRUE(Exec(ID_INSERT_VIDEOFILE));
  EXPECT_EQ((std::vector<std::string>{"step", "wave 4 960", "video"}), calls);
  hooks.runStepRecord = nullptr;
  hooks.importWaveFile = nullptr;
  hooks.importVideoFile = nullptr;
  EXPECT_TRUE(Exec(ID_REALTIME_STEPRECORD)) << "with nobody installed, nothing happens";
}

// ---- external tools

TEST(GenericTool, MacrosAreReplacedInsideEachArgument) {
  struct Case {
    const char* tmpl;
    std::vector<std::string> want;
  };
  // The path holds blanks, quotes, a semicolon and "$(" itself. It must come out as one unchanged
  // argument, so the template is split before the path goes in, and inserted text is not expanded
  // again.
  const std::string path = "/songs/my \"best\"; $(x) a.wrk";
  const std::string title = "Best Song";
  // The rows fix the template rules: macro names ignore case, a missing closing bracket is
  // tolerated, and an unknown macro becomes nothing. A dollar sign without a bracket stays, as in
  // $5. Quotes group words and are dropped, so "" gives an empty argument, while an empty template
  // gives no arguments at all.
  const Case cases[] = {
      {"$(FILE)", {path}},
      {"$(file)x", {path + "x"}},
      {"$(FILE", {path}},
      {"$(OTHER)-z", {"-z"}},
      {"$(FILEBASE).txt", {"Best Song.txt"}},
      {"-a \"two words\" $(FILE) $5", {"-a", "two words", path, "$5"}},
      {"--out=\"$(FILEBASE)\" \"\"", {"--out=Best Song", ""}},
      {"", {}},
  };
  for (const Case& c : cases) {
    CGenericTool tool("/bin/true", c.tmpl, "");
    EXPECT_EQ(c.want, tool.BuildArguments(path, title)) << c.tmpl;
  }
}

TEST(GenericTool, OnlyAbsoluteExecutableFilesAreUsed) {
  std::string dir = fmtest::MakeTempDir("tools");
  fmtest::WriteFile(dir + "/plain", "data");
  char sh[PATH_MAX];
  // On many systems /bin/sh is a link, and links are refused, so the test resolves it to the real
  // file first.
  ASSERT_NE(realpath("/bin/sh", sh), nullptr);
  EXPECT_TRUE(CGenericTool::IsUsableExePath(sh));
  EXPECT_FALSE(CGenericTool::IsUsableExePath("bin/sh")) << "relative";
  // Only the canonical path of a program nobody else may change is taken.
  const std::string tool = dir + "/tool";
  fmtest::WriteFile(tool, "#!/bin/sh\n");
  chmod(tool.c_str(), 0755);
  ASSERT_EQ(0, symlink(tool.c_str(), (dir + "/link").c_str()));
  const std::string shared = fmtest::MakeTempDir("toolsshared");
  fmtest::WriteFile(shared + "/tool", "#!/bin/sh\n");
  // Only the folder is open to everyone; the program in it keeps 0755. Its row is therefore
  // refused because of the folder alone.
  chmod(shared.c_str(), 0777);
  chmod((shared + "/tool").c_str(), 0755);
  struct Case {
    std::string path;
    mode_t mode;
    bool usable;
  } cases[] = {
      {tool, 0755, true},
      {dir + "/link", 0755, false},             // a link to it
      {dir + "/./tool", 0755, false},           // not canonical
      {dir + "/../" + dir.substr(dir.find_last_of('/') + 1) + "/tool", 0755, false},
      {tool, 0775, false},                      // its group may write it
      {tool, 0757, false},                      // anyone may write it
      {shared + "/tool", 0755, false},          // in a folder anyone may write
  };
  for (const Case& c : cases) {
    // The mode goes to the tool itself in every row, also where the path tested is another one.
    // The link and the non-canonical spellings thus lead to a file with 0755, and only the path
    // can be the reason for refusing them.
    chmod(tool.c_str(), c.mode);
    EXPECT_EQ(CGenericTool::IsUsableExePath(c.path) != FALSE, c.usable) << c.path << " " << std::oct << c.mode;
  }
  chmod(shared.c_str(), 0700);
  EXPECT_FALSE(CGenericTool::IsUsableExePath("sh"));
  EXPECT_FALSE(CGenericTool::IsUsableExePath(dir + "/plain")) << "not executable";
  EXPECT_FALSE(CGenericTool::IsUsableExePath(dir)) << "a folder";
  EXPECT_FALSE(CGenericTool::IsUsableExePath(dir + "/missing"));
  EXPECT_FALSE(CGenericTool(dir + "/plain", "", "").Run(nullptr));
}

namespace {
// A helper program that writes its folder and each argument on a line.
std::string MakePrinter(const std::string& dir, const std::string& out) {
  // The blank in the program's name would break a start that joins the path and arguments into one
  // command line.
  std::string exe = dir + "/print args";
  // The folder comes first, then one line for each argument. The output gets its final name only
  // when complete, so a waiting reader never sees half of it.
  fmtest::WriteFile(exe, "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" + out +
                             ".part'\n/bin/mv '" + out + ".part' '" + out + "'\n");
  chmod(exe.c_str(), 0755);
  return exe;
}

// Waits about five seconds at most. If the file never appears the result is empty, and the
// caller's check of the lines fails instead of hanging.
std::vector<std::string> WaitForLines(const std::string& path) {
  for (int i = 0; i < 500 && access(path.c_str(), R_OK) != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

void AddTool(const std::string& name, const char* type, const std::string& exe, const std::string& args,
             const std::string& dir) {
  HKEY key = nullptr;
  std::string path = std::string("SOFTWARE\\Tarvelin Music Software\\Tools Menu\\") + name;
  // A failed ASSERT leaves only this function; the calling test goes on and notices the missing
  // tool by the count that Load returns.
  ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
  auto set = [&](const char* n, const std::string& v) {
    // The size of a REG_SZ value includes the terminating null, hence the one added.
    RegSetValueEx(key, n, 0, REG_SZ, (const BYTE*)v.c_str(), (DWORD)v.size() + 1);
  };
  set("Type", type);
  set("MenuText", name);
  set("ExePath", exe);
  set("Args", args);
  if (!dir.empty()) set("CurrentDirectory", dir);
  RegCloseKey(key);
}
}  // namespace

TEST_F(DocCommandTest, AToolGetsTheSongPathAsOneArgumentInItsFolderWithoutAShell) {
  // The settings and the tool table outlive a single test, so both are emptied before and after;
  // tools left from another test would shift the ids.
  fmtest::ClearSettingsDir();
  CExtToolTable::Get().Reset();
  std::string dir = fmtest::MakeTempDir("toolrun");
  std::string work = fmtest::MakeTempDir("toolwork");
  std::string out = dir + "/out.txt";
  std::string exe = MakePrinter(dir, out);
  fmtest::WriteFile(dir + "/plain", "data");
  // Each of the first three entries has one flaw: a relative path, a file that can't be executed,
  // a type in the wrong case. They take no id, so the fourth tool gets ID_TOOL_FIRST.
  AddTool("A relative", "Generic", "bin/sh", "$(FILE)", "");
  AddTool("B not executable", "Generic", dir + "/plain", "$(FILE)", "");
  AddTool("C lower-case type", "generic", exe, "$(FILE)", "");
  AddTool("D printer", "Generic", exe, "-f $(FILE) \"$(FILEBASE).txt\"", work);
  ASSERT_EQ(1, CExtToolTable::Get().Load()) << "only the usable Generic tool";
  EXPECT_EQ("D printer", CExtToolTable::Get().GetMenuText(ID_TOOL_FIRST));

  // A song saved under a name with blanks, quotes, ';' and "$(".
  std::string songDir = fmtest::MakeTempDir("toolsong");
  std::string song = songDir + "/a \"b\"; $(rm -rf x) c.wrk";
  ASSERT_TRUE(m_doc->OnSaveDocument(song.c_str()));
  m_doc->SetPathName(song.c_str(), FALSE);

  SetState(ThisPlaying);
  EXPECT_TRUE(Enabled(ID_TOOL_FIRST)) << "a tool runs also while playing";
  EXPECT_FALSE(Enabled(ID_TOOL_FIRST + 1));
  EXPECT_TRUE(Exec(ID_TOOL_FIRST));
  std::vector<std::string> lines = WaitForLines(out);
  // The folder and three arguments. Had the song's path been split at its blanks, there would be
  // more lines.
  ASSERT_EQ(4u, lines.size());
  char real[4096];
  // The temporary folder may itself be reached through a link, so the resolved path is compared
  // with what the tool printed.
  ASSERT_NE(nullptr, realpath(work.c_str(), real));
  EXPECT_EQ(real, lines[0]) << "the tool's own folder";
  EXPECT_EQ("-f", lines[1]);
  EXPECT_EQ(song, lines[2]);
  EXPECT_EQ(std::string((LPCSTR)m_doc->GetTitle()) + ".txt", lines[3]);
  CExtToolTable::Get().Reset();
  fmtest::ClearSettingsDir();
}

// A tool gets the standard three descriptors and none of the program's:
// a file the program holds open without close-on-exec is closed in it.
TEST_F(DocCommandTest, AToolInheritsNoDescriptorOfTheProgram) {
  fmtest::ClearSettingsDir();
  CExtToolTable::Get().Reset();
  std::string dir = fmtest::MakeTempDir("toolfds");
  const std::string out = dir + "/fds.txt";
  const int held = open("/dev/null", O_RDONLY);   // no O_CLOEXEC
  // Numbers 0 to 2 are the standard descriptors, which the tool is meant to have; only a higher
  // one can show a leak.
  ASSERT_GE(held, 3);
  const std::string exe = dir + "/fds";
  // The script gets the descriptor's number as its argument and looks it up among its own open
  // files in /proc. Descriptor 0 is checked too, so closing everything would fail as well.
  fmtest::WriteFile(exe, "#!/bin/sh\nif [ -e /proc/$$/fd/$1 ]; then r=open; else r=closed; fi\n"
                         "if [ -e /proc/$$/fd/0 ]; then s=std; else s=nostd; fi\n"
                         "echo \"$r $s\" > '" + out + ".part'\n/bin/mv '" + out + ".part' '" + out + "'\n");
  chmod(exe.c_str(), 0755);
  AddTool("Fds", "Generic", exe, std::to_string(held), "");
  ASSERT_EQ(1, CExtToolTable::Get().Load());
  EXPECT_TRUE(Exec(ID_TOOL_FIRST));
  std::vector<std::string> lines = WaitForLines(out);
  // Closed only after the tool has reported; closed earlier, the descriptor could not have been
  // inherited in the first place.
  close(held);
  EXPECT_EQ(lines, (std::vector<std::string>{"closed std"}));
  CExtToolTable::Get().Reset();
  fmtest::ClearSettingsDir();
}

// The Tools menu gets the tools once, at its first pop-up, after any item
// of the first tool id goes; at most 255 tools have ids.
TEST_F(DocCommandTest, TheToolsMenuIsFilledOnceAtItsFirstPopUp) {
  fmtest::ClearSettingsDir();
  CExtToolTable::Get().Reset();
  std::string dir = fmtest::MakeTempDir("toolmenu");
  const std::string exe = MakePrinter(dir, dir + "/out.txt");
  // One tool more than there are ids. The zero-padded names sort in the order of their numbers, so
  // T000 comes first.
  for (int i = 0; i < 256; ++i) {
    char name[16];
    snprintf(name, sizeof name, "T%03d", i);
    AddTool(name, "Generic", exe, "", "");
  }
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, ID_TOOLS_RUNKSL, "R&un KSL...");
  menu.AppendMenu(MF_STRING, ID_TOOL_FIRST, "(placeholder)");
  CExtToolTable::Get().LoadToolsMenu(&menu);
  // The KSL item plus 255 tools: the placeholder is gone and the 256th tool was left out. Position
  // 0 keeps the KSL item, so the tools fill positions 1 to 255.
  ASSERT_EQ(menu.GetMenuItemCount(), 1 + 255);
  EXPECT_EQ(menu.GetMenuItemID(1), (UINT)ID_TOOL_FIRST);
  EXPECT_EQ(menu.GetMenuItemID(255), (UINT)ID_TOOL_LAST);
  CString text;
  menu.GetMenuString(1, text, MF_BYPOSITION);
  EXPECT_STREQ(text, "T000");
  CExtToolTable::Get().LoadToolsMenu(&menu);
  EXPECT_EQ(menu.GetMenuItemCount(), 1 + 255) << "filled once";
  CExtToolTable::Get().Reset();
  fmtest::ClearSettingsDir();
}

// Where the tools' private folder is made, and the folder itself: 0700,
// one a run.
TEST(ToolTempFolder, TheSettingThenTmpdirThenTheSystemsFolder) {
  struct Case {
    std::string setting;
    const char* tmpdir;
    std::string base;
  } cases[] = {
      {"/srv/tools/", "/var/tmp", "/srv/tools"},
      {"", "/var/tmp//", "/var/tmp"},
      {"", "", "/tmp"},
      {"", nullptr, "/tmp"},
      {"/", nullptr, "/"},
  };
  // The setting wins over TMPDIR, and an empty value counts as none. Trailing slashes go, so
  // "/var/tmp//" gives "/var/tmp", but a lone "/" stays.
  for (const Case& c : cases) EXPECT_EQ(ToolTempBase(c.setting, c.tmpdir), c.base) << c.setting;
  const std::string& folder = GetToolTempFolder();
  ASSERT_FALSE(folder.empty());
  struct stat st;
  ASSERT_EQ(0, stat(folder.c_str(), &st));
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The same address shows that later calls return the same stored string, not an equal copy.
  EXPECT_EQ(&GetToolTempFolder(), &folder);
  EXPECT_EQ(GetToolTempFolder(), folder) << "one folder a run";
}

// No key binding row and no KSL built-in reaches a tool's command.
TEST(ToolCommands, NoBindingOrScriptBuiltinReachesThem) {
  // Goes through all 65536 values of a 16-bit row index, not just the rows in use.
  for (int row = 0; row < 0x10000; ++row) {
    const int id = CKeyBindings::CommandOfIndex(row);
    EXPECT_FALSE(id >= ID_TOOL_FIRST && id <= ID_TOOL_LAST) << row;
  }
  for (int i = 0; i < KslGetBuiltinCount(); ++i) {
    const KslBuiltin* b = KslGetBuiltin(i);
    // A null entry makes the condition false, and the message with b->pszName is only built on
    // failure, so the pointer is not followed when null.
    EXPECT_FALSE(b && b->nCmdId >= ID_TOOL_FIRST && b->nCmdId <= ID_TOOL_LAST) << b->pszName;
  }
}
