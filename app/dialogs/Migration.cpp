/*
 * Searches folder trees for profile files of an earlier installation, lets the user pick one, and
 * moves its files and values into this program's settings. The search fills the shared state in g,
 * the Retain dialog settles g.chosen, and PerformMigration works from that path. It copies the
 * files first, because the registry moves then read the program's own profile, which by that point
 * holds the old values. Each value moved is deleted from the profile, so a second pass finds
 * nothing left to move. The preset conversion at the end uses none of this state and goes from one
 * registry store to another.
 */
#include "Migration.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "AfxCtrl.h"
#include "AfxFolderBrowser.h"
#include "AfxMsgBox.h"
#include "AfxRes.h"
#include "CAppShell.h"
#include "CCommand.h"
#include "CRegKey.h"
#include "CUserPath.h"
#include "CWaitCursor.h"
#include "MigrationRes.h"
#include "NumberedBackup.h"
#include "com/Unknwn.h"
#include "win32/Guid.h"
#include "win32/Win32Profile.h"
#include "win32/Win32Registry.h"
#include "win32/Win32Settings.h"

namespace {

constexpr const char* kProfile = "TARVELIN.INI";
constexpr const char* kSection = "WINTARV";
// The root counts as depth 0, so a folder at depth 6 is still read for profiles while its
// subfolders are not entered.
constexpr int kMaxDepth = 6;
// 16 << 20 is 16 MiB, and the preset limit below is 1 MiB. ReadRegularFile checks the limit before
// it allocates the buffer.
constexpr off_t kMaxSettingsFile = 16 << 20;
constexpr off_t kMaxPresetFile = 1 << 20;
constexpr const char* kOldPresets = "SOFTWARE\\Tarvelin Music Software\\ActiveMovie\\Presets";
constexpr const char* kPercussionId = "{5B525600-39B9-11D0-BBF3-00AA00A864A5}";
constexpr const char* kPercussionValue = "GM Standard Percussion";
// With these values at most 460 bytes of bindings can follow the header.
constexpr DWORD kPercussionMax = 500, kPercussionHeader = 40;
const char* const kProfileNames[] = {"TARVELIN.INI", "WINTARV.INI", "TARVMQ.INI", "TARVZN.INI"};
// The marker of a key the profile does not hold.
constexpr const char* kMissing = "\x01";

// State shared by the search, both dialogs and the copy. extraRoots is filled by Browse before a
// search and outlives it, while paths and newest are rebuilt by every search. chosen starts as
// newest and may be replaced by the user's pick.
struct Found {
  std::vector<std::string> paths;
  std::string newest, chosen;
  uint64_t newestTime = 0;
  std::vector<std::string> extraRoots;
};
Found g;

// Works for files as well as folders. Both names are resolved first, so links and ".." do not hide
// a match, and case is ignored. A path that does not exist gives false, which lets CopyOver go on
// when the program has no file of its own yet.
bool SameFolder(const std::string& a, const std::string& b) {
  char ra[PATH_MAX], rb[PATH_MAX];
  if (!realpath(a.c_str(), ra) || !realpath(b.c_str(), rb)) return false;
  return strcasecmp(ra, rb) == 0;
}

// The whole name must match apart from case: "tarvelin.ini" counts, "TARVELIN.INI.bak" does not.
bool IsProfileName(const char* name) {
  for (const char* n : kProfileNames)
    if (strcasecmp(name, n) == 0) return true;
  return false;
}

// The program's own folders, never taken as an earlier installation.
bool IsOwnFolder(const std::string& folder) {
  return SameFolder(folder, FmGetSettingsDir()) || SameFolder(folder, FmGetLibraryDir()) ||
         SameFolder(folder, FmGetDataDir());
}

// Adds the profiles of one folder to g and then goes down into its subfolders. A folder that
// cannot be opened is passed over without an error, so one unreadable branch does not end the
// search.
void Search(const std::string& folder, int depth) {
  DIR* d = opendir(folder.c_str());
  if (!d) return;
  // In one of the program's own folders the profile files are ignored, but its subfolders are
  // still searched.
  const bool own = IsOwnFolder(folder);
  std::vector<std::string> subs;
  while (dirent* e = readdir(d)) {
    if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) continue;
    struct stat st;
    // The entry itself is examined, not what a link points to. A link is therefore neither a
    // directory nor a regular file here and drops out, which also keeps link loops from being
    // walked.
    if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const std::string path = folder + "/" + e->d_name;
    if (S_ISDIR(st.st_mode)) {
      if (depth < kMaxDepth) subs.push_back(path);
    } else if (S_ISREG(st.st_mode) && !own && IsProfileName(e->d_name)) {
      g.paths.push_back(path);
      const uint64_t t = MigrationFileTime(st.st_mtim);
      // The comparison is strict, so of two files with the same time the one found first stays the
      // newest. The empty test lets the first file in whatever its time is.
      if (g.newest.empty() || t > g.newestTime) {
        g.newest = path;
        g.newestTime = t;
      }
    }
  }
  // Closed before the recursion, so only one directory handle is open at a time however deep the
  // tree goes.
  closedir(d);
  // readdir gives no fixed order. Sorting makes the order in which subfolders are visited, and so
  // the winner of a tie between them, repeatable.
  std::sort(subs.begin(), subs.end());
  for (const std::string& s : subs) Search(s, depth + 1);
}

// The trailing slash is kept: "/a/b/TARVELIN.INI" gives "/a/b/". FileIn depends on it, since it
// appends the file name directly. A path without a slash gives an empty folder, in which FileIn
// finds nothing.
std::string FolderOf(const std::string& path) {
  size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// The file of that name in the folder, whatever the case of its name.
std::string FileIn(const std::string& folder, const char* name) {
  // The first entry that matches in directory order wins. The result carries the name as it is
  // spelled on disk, which matters on a case-sensitive file system, and is empty when there is no
  // match or the folder cannot be opened.
  DIR* d = opendir(folder.c_str());
  std::string hit;
  while (d && hit.empty()) {
    dirent* e = readdir(d);
    if (!e) break;
    if (strcasecmp(e->d_name, name) == 0) hit = folder + e->d_name;
  }
  if (d) closedir(d);
  return hit;
}

// The whole of a regular file, read without following a link and without
// waiting on a FIFO; FALSE for anything else or anything larger than max.
bool ReadRegularFile(const std::string& path, off_t max, std::vector<BYTE>& out) {
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st;
  // The type and size are taken from the open descriptor, so they belong to the very file that is
  // read below, even if the path is replaced meanwhile.
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= max;
  if (ok) {
    out.resize((size_t)st.st_size);
    size_t got = 0;
    // read may return less than was asked for, so it is repeated until the buffer is full. A file
    // that shrinks in the meantime ends the loop early and counts as a failure; an empty file
    // succeeds with an empty buffer.
    while (got < out.size()) {
      ssize_t n = read(fd, out.data() + got, out.size() - got);
      if (n <= 0) break;
      got += (size_t)n;
    }
    ok = got == out.size();
  }
  close(fd);
  return ok;
}

// The own file of the settings folder kept as its next numbered backup, then
// the old file's copy renamed over it. A file that cannot be read or written
// leaves the own one as it was.
bool CopyOver(const std::string& oldPath, const char* ownName) {
  if (oldPath.empty()) return false;
  const std::string own = FmSettingsFile(ownName);
  // When the chosen profile is already the program's own file there is nothing to copy, and no
  // backup is made.
  if (SameFolder(oldPath, own)) return false;
  std::vector<BYTE> data;
  if (!ReadRegularFile(oldPath, kMaxSettingsFile, data)) return false;
  if (!FmEnsureSettingsDir()) return false;
  // No backup, no copy: if the existing file cannot be backed up, it is not replaced.
  if (access(own.c_str(), F_OK) == 0 && !CopyToNumberedBackup(own.c_str())) return false;
  // The temporary file lies beside the target, so the rename stays within one file system and
  // swaps the file in one step.
  std::string tmp = own + ".migrate-XXXXXX";
  int fd = mkstemp(tmp.data());
  if (fd < 0) return false;
  // A short write counts as a failure. fsync comes before the rename so that the new name does not
  // end up on data that never reached the disk.
  bool ok = write(fd, data.data(), data.size()) == (ssize_t)data.size() && fsync(fd) == 0;
  // close stands on the left of && so that it runs even when the write has already failed.
  ok = close(fd) == 0 && ok;
  if (ok) ok = rename(tmp.c_str(), own.c_str()) == 0;
  if (!ok) unlink(tmp.c_str());
  return ok;
}

std::unique_ptr<CRegKey> SectionKey(LPCSTR section) {
  if (strcasecmp(section, "Wintarv") == 0) return std::make_unique<CRegKey>("", TRUE, REGHIVE_CURRENT_USER);
  return std::make_unique<CRegKey>(section, TRUE, REGHIVE_CURRENT_USER);
}

// The marker is the default value, so a key that is present but empty returns true with an empty
// buffer, and only an absent key returns false.
bool ReadProfile(LPCSTR section, LPCSTR key, char* buf, DWORD size) {
  GetPrivateProfileString(section, key, kMissing, buf, size, kProfile);
  return strcmp(buf, kMissing) != 0;
}

// The two lists are kept apart because numbers are stored as DWORDs and texts as strings in the
// registry.
struct SectionKeys {
  const char* section;
  std::vector<const char*> numbers, texts;
};

const SectionKeys kTables[] = {
    {"Open Views", {"Tempo", "Meter", "Marker", "BigTime", "Faders", "Sysx", "PlayList", "KSL", "AudioMeters"}, {}},
    {"Recent Files List", {}, {"File0", "File1", "File2", "File3"}},
    {"Staff View",
     {"BeamRests", "ShowPedalEvents", "ShowChordGrids", "PointSizeDisplay", "RastralSizePrint", "SnapTo", "Resolution",
      "Fill", "Trim"},
     {}},
    {"Control Bar", {"State", "X", "Y"}, {}},
    {"Play List view", {"ShowFullPath"}, {}},
    {"Color Assignments",
     {"Window Background", "Window Text", "Rules", "Major Rules", "Values", "Drawing", "Erasing", "Event List Note",
      "Event List KeyAft", "Event List Control", "Event List Patch", "Event List ChanAft", "Event List Wheel",
      "Event List Sysx", "Event List Special", "Note that is on", "Events", "Events from inactive Clips",
      "Clips playing on MIDI ports", "Clips playing on Audio ports"},
     {}},
    {"Big Time", {"FontSize", "SMPTE"}, {"FontName", "FontColor"}},
    {"Controllers View", {"Xres", "Control"}, {}},
    {"Lyrics view",
     {"Font1Size", "Font1Weight", "Font1Italic", "Font2Size", "Font2Weight", "Font2Italic"},
     {"Font1Name", "Font2Name"}},
    {"Piano-roll View", {"SnapAmount", "SnapPPQ", "Xres", "Yres", "VelCY", "ScanBack"}, {}},
    {"Track View",
     {"ParamCX", "VerticalRules", "DrawClipNames", "DrawClipContents", "SetNowOnRightClick", "ZoomX", "ZoomY",
      "SelectMode"},
     {}},
    {"Tempo View", {"Xres", "Yres"}, {}},
    {"Audio View", {"HUnits", "HZoomNumer", "HZoomDenom", "VZoomNumer", "VZoomDenom", "SnapNumer", "SnapDenom"}, {}},
};

void MoveSection(const SectionKeys& t) {
  for (const char* k : t.numbers) MoveProfileNumber(t.section, k);
  for (const char* k : t.texts) MoveProfileText(t.section, k);
}

// The order matters. The songs folder is settled first and becomes the default of the seven
// folders in the loop; the keys after it then override single ones. Moving a key above the loop
// would let the loop overwrite its result. Templates have no key here and stay with the songs
// folder, and the wave folder changes only through its own key.
void MoveFolders(const std::string& oldFolder) {
  CAppShell* app = CAppShell::Get();
  if (!app) return;
  MoveProfileFolder("WorkFileDir", app->m_pathSongs, oldFolder);
  const CString songs = app->m_pathSongs.GetFolder();
  for (CUserPath* p : {&app->m_pathTemplates, &app->m_pathKsl, &app->m_pathLayouts, &app->m_pathSysx,
                       &app->m_pathPlayLists, &app->m_pathGrooves, &app->m_pathPanels})
    p->SetFolder(songs, TRUE);
  MoveProfileFolder("GrooveFileDir", app->m_pathGrooves, oldFolder);
  MoveProfileFolder("SetFileDir", app->m_pathPlayLists, oldFolder);
  MoveProfileFolder("DialvaneFileDir", app->m_pathPanels, oldFolder);
  MoveProfileFolder("LayoutFileDir", app->m_pathLayouts, oldFolder);
  MoveProfileFolder("WaveFileDir", app->m_pathWaves, oldFolder);
  MoveProfileFolder("KSLFileDir", app->m_pathKsl, oldFolder);
  MoveProfileFolder("SysxFileDir", app->m_pathSysx, oldFolder);
}

void PaintPicture(CDialog* dlg, int frameId) {
  // Created before the early return, so the paint request is answered even when there is no frame
  // or bitmap; otherwise the window would keep asking to be painted.
  CPaintDC dc(dlg);
  CWnd* frame = dlg->GetDlgItem(frameId);
  CBitmap bmp;
  BITMAP bm{};
  if (!frame || !bmp.LoadBitmap(IDB_MIGRATE) || !bmp.GetBitmap(&bm)) return;
  CRect r;
  frame->GetWindowRect(&r);
  dlg->ScreenToClient(&r);
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  CBitmap* old = mem.SelectObject(&bmp);
  // Centres the bitmap without scaling and crops what does not fit. A 120 wide bitmap in a 200
  // wide frame is drawn 40 in from the left; a 300 wide one shows its middle 200, starting at
  // source column 50.
  const int w = std::min<int>(bm.bmWidth, r.Width()), h = std::min<int>(bm.bmHeight, r.Height());
  dc.BitBlt(r.left + (r.Width() - w) / 2, r.top + (r.Height() - h) / 2, w, h, &mem, (bm.bmWidth - w) / 2,
            (bm.bmHeight - h) / 2, SRCCOPY);
  // The old bitmap goes back in before mem and bmp are destroyed, since a bitmap should not be
  // deleted while it is selected into a DC.
  mem.SelectObject(old);
}

}  // namespace

// ---- the search

uint64_t MigrationFileTime(const struct timespec& t) {
  // Seconds from 1601 to 1970. A time of 0 seconds gives 116444736000000000, and nanoseconds are
  // cut to whole units: 199 ns adds 1.
  constexpr uint64_t kTo1970 = 11644473600ull;
  return ((uint64_t)t.tv_sec + kTo1970) * 10000000ull + (uint64_t)t.tv_nsec / 100;
}

std::vector<std::string> MigrationSearchRoots() {
  std::vector<std::string> roots;
  auto add = [&](const std::string& prefix) {
    if (prefix.empty()) return;
    const std::string c = prefix + "/drive_c";
    struct stat st;
    // stat follows links, so a drive_c that is a link to a folder counts as a root, unlike the
    // links met inside the tree.
    if (stat(c.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    // WINEPREFIX may name ~/.wine itself; the drive is then listed once.
    for (const std::string& r : roots)
      if (SameFolder(r, c)) return;
    roots.push_back(c);
  };
  if (const char* p = getenv("WINEPREFIX")) add(p);
  if (const char* h = getenv("HOME")) add(std::string(h) + "/.wine");
  for (const std::string& r : g.extraRoots) roots.push_back(r);
  return roots;
}

void AddMigrationSearchRoot(const std::string& folder) {
  if (!folder.empty()) g.extraRoots.push_back(folder);
}

// Old results are dropped first, so a repeated search does not add to them. The folders added by
// hand are kept, because they are input to this search.
BOOL SearchForOldProfiles() {
  g.paths.clear();
  g.newest.clear();
  g.newestTime = 0;
  for (const std::string& root : MigrationSearchRoots()) Search(root, 0);
  g.chosen = g.newest;
  return g.paths.empty() ? FALSE : TRUE;
}

const std::vector<std::string>& GetFoundProfiles() { return g.paths; }
const std::string& GetNewestProfile() { return g.newest; }
std::string& ChosenProfile() { return g.chosen; }

// Leaves g.chosen alone; MigrateExistingPreferences clears it itself.
void ForgetFoundProfiles() {
  g.paths.clear();
  g.newest.clear();
  g.newestTime = 0;
  g.extraRoots.clear();
}

// ---- the profile's values

BOOL MoveProfileNumber(LPCSTR section, LPCSTR key) {
  char buf[33];
  if (!ReadProfile(section, key, buf, sizeof buf)) return FALSE;
  // strtoul stops at the first character that is no digit, so "12abc" is stored as 12 and text
  // without digits as 0. "-1" wraps round to 4294967295.
  SectionKey(section)->SetDword(key, (DWORD)strtoul(buf, nullptr, 10));
  // A null value deletes the key, so a second call returns FALSE and leaves the registry value as
  // it is.
  WritePrivateProfileString(section, key, nullptr, kProfile);
  return TRUE;
}

BOOL MoveProfileText(LPCSTR section, LPCSTR key) {
  char buf[261];
  if (!ReadProfile(section, key, buf, sizeof buf)) return FALSE;
  SectionKey(section)->SetString(key, buf);
  WritePrivateProfileString(section, key, nullptr, kProfile);
  return TRUE;
}

// With the old folder "/home/u/.wine/drive_c/Tarvelin/", "C:\Songs" becomes
// "/home/u/.wine/dosdevices/c:/Songs" if that device folder exists, else
// "/home/u/.wine/drive_c/Songs". A path without a drive letter only has its backslashes turned.
std::string MapOldInstallationPath(const std::string& windowsPath, const std::string& oldFolder) {
  std::string rest = windowsPath;
  for (char& c : rest)
    if (c == '\\') c = '/';
  if (rest.size() < 2 || rest[1] != ':' || !isalpha((unsigned char)rest[0])) return rest;
  const char drive = (char)tolower((unsigned char)rest[0]);
  rest = rest.substr(2);
  // The prefix is the part of the old folder before its drive folder.
  const size_t at = oldFolder.find("/drive_");
  if (at == std::string::npos) return rest;
  const std::string prefix = oldFolder.substr(0, at);
  // Wine keeps its drive mappings in dosdevices, so a drive that lies outside the prefix is found
  // there. The drive_ folder is the fallback.
  const std::string device = prefix + "/dosdevices/" + drive + ":";
  struct stat st;
  if (stat(device.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return device + rest;
  return prefix + "/drive_" + drive + rest;
}

BOOL MoveProfileFolder(LPCSTR key, CUserPath& folder, const std::string& oldFolder) {
  char buf[261];
  if (!ReadProfile("Wintarv", key, buf, sizeof buf)) return FALSE;
  folder.SetFolder(MapOldInstallationPath(buf, oldFolder).c_str(), TRUE);
  WritePrivateProfileString("Wintarv", key, nullptr, kProfile);
  return TRUE;
}

// ---- the copy

void PerformMigration(const MigrationHooks& hooks) {
  char driver[MAX_PATH * 2];
  // Read before the copy, which replaces the profile: the audio driver setting of this
  // installation has to survive and is written back below once the copy has succeeded.
  GetPrivateProfileString(kSection, "AudExtDLL", "", driver, sizeof driver, kProfile);
  const std::string oldFolder = FolderOf(g.chosen);
  if (CopyOver(g.chosen, "TARVELIN.INI")) WritePrivateProfileString(kSection, "AudExtDLL", driver, kProfile);
  for (const char* name : {"MASTER.INS", "VNXSEQ.INI", "INSTRMAP.INI"}) CopyOver(FileIn(oldFolder, name), name);
  const std::string oldAud = FileIn(oldFolder, "AUD.INI");
  CopyOver(oldAud, "AUD.INI");
  // The old file itself is asked for its data folder, and the user is told of it in a message.
  // This is passed over when the old file is the program's own.
  if (!oldAud.empty() && !SameFolder(oldAud, FmSettingsFile("AUD.INI"))) {
    char data[MAX_PATH * 2];
    GetPrivateProfileString("Aud", "DataDir", "", data, sizeof data, oldAud.c_str());
    if (*data) {
      std::string text = AfxLoadResString(IDS_MIGRATE_DATADIR);
      // Only the first placeholder is filled in, and a text without one is shown unchanged.
      if (size_t s = text.find("%s"); s != std::string::npos) text.replace(s, 2, data);
      AfxMessageBox(text.c_str(), MB_OK | MB_ICONINFORMATION);
    }
  }
  for (const char* name : {"AUDMM.INI", "S8.INI"}) CopyOver(FileIn(oldFolder, name), name);
  const std::string bindings = FileIn(oldFolder, "BINDINGS.INI");
  // The content read here is thrown away. The read only makes sure that the file is a regular one
  // within the size limit before its path goes to the hook.
  std::vector<BYTE> probe;
  if (!bindings.empty() && hooks.importBindings && ReadRegularFile(bindings, kMaxSettingsFile, probe))
    hooks.importBindings(bindings);
  g.paths.clear();
  static const char* const kWintarvNumbers[] = {"RememberWindows", "WinAutoActivate", "WinEat1stClick",
                                                "DosViewKeys",     "RemoteControl",   "AutoSaveMinutes",
                                                "AutoSaveChanges", "AskSysxAutoSend", "MaxUndoSteps",
                                                "BaseOctave"};
  // From here on the values come from the program's own profile, so these moves must follow the
  // copy above.
  for (const char* k : kWintarvNumbers) MoveProfileNumber("Wintarv", k);
  MoveProfileText("Wintarv", "Wallpaper");
  MoveFolders(oldFolder);
  // A null key deletes the whole section, so old window placements are dropped, not moved.
  WritePrivateProfileString("Window Placements", nullptr, nullptr, kProfile);
  for (const SectionKeys& t : kTables) {
    MoveSection(t);
    // The keys of this section that the table does not list are discarded. This has to come after
    // MoveSection, which would otherwise find the section empty.
    if (strcmp(t.section, "Track View") == 0) WritePrivateProfileString("Track View", nullptr, nullptr, kProfile);
  }
}

void MigrateExistingPreferences(const MigrationHooks& hooks) {
  // The bindings are read again only when the import reports success, as they may have changed
  // under the running program.
  if (ImportSiblingSettings() && hooks.reloadBindings) hooks.reloadBindings();
  CMigrateDlg migrate(GetMainFrameWnd());
  // The second dialog appears only after a search that found something. Cancel and an empty result
  // both go straight to the clean-up.
  if (migrate.DoModal() == IDOK && migrate.m_bSearched && !g.paths.empty()) {
    CUpgradeDlg upgrade(hooks, GetMainFrameWnd());
    upgrade.DoModal();
  }
  ForgetFoundProfiles();
  g.chosen.clear();
}

// ---- the presets

BOOL MigrateCommandPresets(CCommand* pCmd) {
  // An empty maker or one that returns null ends up here from MigrateOldPresets.
  if (!pCmd) return FALSE;
  const std::string id = GuidToString(pCmd->GetPresetClassId());
  HKEY old = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, (std::string(kOldPresets) + "\\" + id).c_str(), 0, KEY_READ, &old) != 0)
    return FALSE;
  CRegKey target(("Presets\\" + id).c_str(), TRUE, REGHIVE_CURRENT_USER);
  if (!target.IsOpen()) {
    RegCloseKey(old);
    return FALSE;
  }
  for (DWORD i = 0;; ++i) {
    char name[129];
    DWORD nameLen = sizeof name, type = 0, size = 0;
    if (RegEnumValue(old, i, name, &nameLen, nullptr, &type, nullptr, &size) != 0) break;
    // The key's unnamed default value is no preset.
    if (!*name) continue;
    std::vector<BYTE> data(size);
    DWORD got = size;
    if (size && RegQueryValueEx(old, name, nullptr, &type, data.data(), &got) != 0) continue;
    // The size came from the enumeration. A value that changed length since then is skipped, not
    // stored in part.
    if (got != size) continue;
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
      // The text names the preset's file: read only as a regular file.
      std::string path(data.begin(), data.end());
      // Cuts the text at its first null: registry strings are usually stored with their
      // terminator, which would otherwise become part of the path.
      path = path.c_str();
      for (char& c : path)
        if (c == '\\') c = '/';
      // On success data no longer holds the path but the content of the file, so the conversion
      // below treats both kinds of preset alike.
      if (path.empty() || !ReadRegularFile(path, kMaxPresetFile, data) || data.empty()) continue;
    }
    auto* stream = new CMemoryStream;
    // An empty value is passed as null with length 0. A preset is stored only if the conversion
    // succeeds and yields at least one byte.
    if (pCmd->ConvertOldPreset(data.empty() ? nullptr : data.data(), (int)data.size(), stream) &&
        !stream->Bytes().empty())
      target.SetBinary(name, stream->Bytes().data(), (DWORD)stream->Bytes().size());
    // The stream is reference counted, so it is let go with Release and not with delete.
    stream->Release();
  }
  RegCloseKey(old);
  return TRUE;
}

void MigrateOldPresets(const std::vector<CommandMaker>& makers) {
  for (const CommandMaker& make : makers) {
    std::unique_ptr<CCommand> cmd = make ? make() : nullptr;
    // The result is ignored on purpose of the loop: a command without old presets does not keep
    // the following ones from being converted.
    MigrateCommandPresets(cmd.get());
  }
  // The percussion bindings: the old value without its 40-byte header; one
  // that is no longer than the header holds nothing and is passed over.
  HKEY old = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, (std::string(kOldPresets) + "\\" + kPercussionId).c_str(), 0, KEY_READ,
                   &old) != 0)
    return;
  BYTE data[kPercussionMax];
  DWORD type = 0, size = sizeof data;
  // size goes in as the room in data and comes back as the length. A value above 500 bytes makes
  // the query fail and is not copied; one of 140 bytes leaves 100, taken from offset 40.
  if (RegQueryValueEx(old, kPercussionValue, nullptr, &type, data, &size) == 0 && size > kPercussionHeader) {
    CRegKey target((std::string("Presets\\") + kPercussionId).c_str(), TRUE, REGHIVE_CURRENT_USER);
    target.SetBinary(kPercussionValue, data + kPercussionHeader, size - kPercussionHeader);
  }
  RegCloseKey(old);
}

// ---- the dialogs

CMigrateDlg::CMigrateDlg(CWnd* pParent) : CDialog(IDD_MIGRATE, pParent) {}

BOOL CMigrateDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CenterWindow();
  return TRUE;
}

void CMigrateDlg::OnOK() {
  // The buttons are disabled for the length of the search, which runs in this call and can take a
  // while on a large drive.
  for (int id : {IDOK, IDCANCEL, IDC_MIGRATE_BROWSE})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
  {
    CWaitCursor wait;
    SearchForOldProfiles();
  }
  m_bSearched = TRUE;
  EndDialog(IDOK);
}

BOOL CMigrateDlg::OnCommand(WPARAM w, LPARAM l) {
  if (LOWORD(w) == IDC_MIGRATE_BROWSE && HIWORD(w) == BN_CLICKED) {
    // Browse only adds a root, starting from the home folder; the search itself waits for OK. The
    // user can therefore add several folders one after another.
    std::string folder;
    if (const char* h = getenv("HOME")) folder = h;
    if (AfxBrowseForFolder(m_hWnd, AfxLoadResString(IDS_MIGRATE_BROWSE_TITLE).c_str(), &folder))
      AddMigrationSearchRoot(folder);
    return TRUE;
  }
  return CDialog::OnCommand(w, l);
}

void CMigrateDlg::OnPaint() { PaintPicture(this, IDC_MIGRATE_PICTURE); }

// The hooks are held by reference and must outlive the dialog, as they do in
// MigrateExistingPreferences, where the dialog is modal.
CUpgradeDlg::CUpgradeDlg(const MigrationHooks& hooks, CWnd* pParent) : CDialog(IDD_UPGRADE, pParent), m_hooks(hooks) {}

CListBox* CUpgradeDlg::List() const { return static_cast<CListBox*>(GetDlgItem(IDC_UPGRADE_LIST)); }

BOOL CUpgradeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CListBox* list = List();
  if (!list) return TRUE;
  for (const std::string& p : g.paths) list->AddString(p.c_str());
  int at = list->FindStringExact(-1, g.newest.c_str());
  // The newest profile is preselected, with the first entry as the fallback.
  list->SetCurSel(at >= 0 ? at : 0);
  list->SetFocus();
  // FALSE because the focus was set here; TRUE would let the dialog manager move it to its default
  // control.
  return FALSE;
}

void CUpgradeDlg::OnOK() {
  CListBox* list = List();
  const int sel = list ? list->GetCurSel() : -1;
  // Without a selection g.chosen keeps the newest path that the search put there.
  if (sel >= 0) {
    CString text;
    list->GetText(sel, text);
    g.chosen = text.GetString();
  }
  PerformMigration(m_hooks);
  EndDialog(IDOK);
}

void CUpgradeDlg::OnCancel() {
  // Dropping the choice keeps a later copy from using a profile the user turned down.
  g.chosen.clear();
  EndDialog(IDCANCEL);
}

BOOL CUpgradeDlg::OnCommand(WPARAM w, LPARAM l) {
  if (LOWORD(w) == IDC_UPGRADE_LIST && HIWORD(w) == LBN_DBLCLK) {
    // A double click acts as OK on the entry it has just selected.
    OnOK();
    return TRUE;
  }
  return CDialog::OnCommand(w, l);
}

void CUpgradeDlg::OnPaint() { PaintPicture(this, IDC_UPGRADE_PICTURE); }
