/*
 * Keeps the SoundFont files that a song names, one per bank from 1 to 127, loaded in a synthesizer
 * device reached through a manager library's function table. All of it shares the state g: the
 * table, the open device and its MIDI port, the file held in each bank, and the active song.
 * LoadSoundFontManager has to succeed in getting the table before any device call.
 * LoadSoundFontFile then finds and checks the song's files, clears banks that no longer match,
 * loads the rest on a worker thread and rebuilds an instrument that lists the presets. The
 * dialog's actions change single banks and go through the same steps.
 */
#include "SoundFonts.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "AfxMsgBox.h"
#include "AfxRes.h"
#include "CAppShell.h"
#include "CDocCommandHooks.h"
#include "CFileDialog.h"
#include "CInstrument.h"
#include "CMidiOutDev.h"
#include "COngoingProcessDlg.h"
#include "CPropPlain.h"
#include "CRealNameList.h"
#include "CRegKey.h"
#include "CSeq.h"
#include "CShellHooks.h"
#include "CSinglePropDlg.h"
#include "CSoundFontsDlg.h"
#include "CTarvelinDoc.h"
#include "CWaitCursor.h"
#include "DocHints.h"
#include "SeqEngine.h"
#include "SoundFontsRes.h"
#include "win32/Win32Module.h"

namespace {

constexpr uint16_t kNoDevice = 0xFFFF;
// Bank 0 is left out of every loop. Arrays by bank have kLastBank + 1 = 128 slots, so a bank
// number is its own index.
constexpr int kFirstBank = 1, kLastBank = 127;
constexpr const char* kInstrumentName = "SoundFont Device";
constexpr const char* kListPrefix = "SF: ";
constexpr const char* kKey = "SoundFonts";
constexpr DWORD kDefaultLimitMiB = 2048;
// A file above this is still loaded, with a note to the user; only the limit in the registry
// refuses one.
constexpr uint64_t kLargeMiB = 256;

// What the device holds in a bank: the file, its size and its time.
struct Held {
  std::string path;
  uint64_t size = 0;
  // In nanoseconds. A file rewritten under the same name differs here or in size, so it no longer
  // equals what the bank holds and is loaded again.
  int64_t mtime = 0;
  bool operator==(const Held&) const = default;
};

struct State {
  HMODULE lib = nullptr;
  SfManagerTable* table = nullptr;
  uint16_t devices = 0;
  uint16_t device = kNoDevice;
  // The MIDI output port whose name matched the device's; it is set and reset together with
  // device.
  int port = -1;
  CTarvelinDoc* current = nullptr;
  Held held[kLastBank + 1];
  // Set for the length of a song's load up to its new instrument, and makes a nested
  // LoadSoundFontFile wait. running covers the worker alone, also when a single bank is loaded.
  bool loading = false;
  bool running = false;   // loads on the worker thread
  // A song that became active while a load ran: loaded after it.
  CTarvelinDoc* pending = nullptr;
  std::string pendingPath;
  // Songs already asked whether they take the SoundFont beside them.
  std::set<std::string> asked;
  // Counts the files handed to the device, whether it took them or not.
  int loads = 0;
};
State g;
// When set, it is used in place of the library's entry, and no library is loaded.
SfManagerEntry g_testEntry = nullptr;

// F must be the type of the function at that place, as the cast checks nothing, and g.table must
// be set.
template <class F>
F Op(int place) {
  return reinterpret_cast<F>(g.table->ops[place]);
}

bool DeviceOpen() { return g.table && g.device != kNoDevice; }

std::string Text(UINT id) { return AfxLoadResString(id); }

std::string Format(UINT id, const std::string& a) {
  std::string f = Text(id);
  size_t at = f.find("%s");
  return at == std::string::npos ? f : f.substr(0, at) + a + f.substr(at + 2);
}

// FolderOf and NameOf cut at '/' only, so a path with backslashes has to pass through here first.
std::string Slashes(std::string p) {
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

// Keeps the last slash: "/songs/a.mid" gives "/songs/", and a bare name gives "". StoredForm needs
// the slash, or "/songs2/x.sf2" would count as lying in "/songs".
std::string FolderOf(const std::string& path) {
  size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string NameOf(const std::string& path) {
  size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool Exists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

// Points into the song itself, so a change through it changes the song. Null for no song or a song
// without a sequence.
CStringTable* Entries(CTarvelinDoc* pSong) {
  CSeq* seq = pSong ? pSong->GetSeq() : nullptr;
  return seq ? &seq->m_pStrings : nullptr;
}

// A missing bank and an empty text both come back as "", which callers take as no file.
std::string EntryOf(CTarvelinDoc* pSong, int nBank) {
  const char* text = nullptr;
  CStringTable* t = Entries(pSong);
  return t && t->Lookup(nBank, &text) && text ? std::string(text) : std::string();
}

std::string SongPath(CTarvelinDoc* pSong) { return pSong ? Slashes(pSong->GetPathName().GetString()) : std::string(); }

DWORD SizeLimitMiB() {
  CRegKey key(kKey, FALSE, REGHIVE_CURRENT_USER);
  DWORD v = key.GetDword("MaxFileMiB", kDefaultLimitMiB);
  // A stored 0 means the default, not a limit of nothing.
  return v ? v : kDefaultLimitMiB;
}

std::string SearchFolders() {
  CRegKey key(kKey, FALSE, REGHIVE_CURRENT_USER);
  std::string v;
  key.GetStringCS("SearchFolders", "", v);
  return v;
}

// The list of bank b in the instrument, when it is an entry of that bank
// itself (not the instrument's list for any bank).
CNameList* OwnBankList(CInstrument* inst, int nBank) {
  // The test of inst in the loop lets a null instrument pass as one without lists; DestroyBankList
  // relies on it.
  for (int i = 0; inst && i < inst->GetPatchEntryCount(); ++i) {
    int bank = 0;
    CNameList* list = nullptr;
    if (inst->GetPatchEntry(i, &bank, &list) && bank == nBank) return list;
  }
  return nullptr;
}

CInstrument* FindInstrument() {
  CInstrument* inst = nullptr;
  CInstrumentSet* set = SeqGetInstruments();
  return set && SeqFindInstrumentByName(set, kInstrumentName, &inst) ? inst : nullptr;
}

void DestroyBankList(CInstrument* inst, int nBank) {
  CNameList* list = OwnBankList(inst, nBank);
  // Only lists made here are marked runtime-only. A list of the user's that sits in the bank is
  // neither taken out nor deleted.
  if (!list || !list->IsRuntimeOnly()) return;
  inst->SetPatchNames(nBank, nullptr);
  // The list leaves every instrument and every set as it goes.
  delete list;
}

void DestroyInstrument() {
  CInstrument* inst = FindInstrument();
  if (!inst) return;
  // The lists go first, since they can be found only through the instrument.
  for (int b = kFirstBank; b <= kLastBank; ++b) DestroyBankList(inst, b);
  delete inst;
}

void ForgetHeld() {
  for (auto& h : g.held) h = Held{};
}

// Returns 0 on success, else an error for SoundFontErrorText. The length passed counts the
// terminating zero: 7 for "/a.sf2". It runs on the worker thread, so it must not touch windows.
uint32_t DeviceLoad(int nBank, const std::string& path) {
  SfLocation at{(uint16_t)nBank, 0};
  SfFileRecord file{(uint32_t)path.size() + 1, path.c_str(), 0};
  return Op<SfLoadOp>(11)(g.device, &at, &file);
}

// Asks the device itself rather than g.held. The call gets the location by pointer, so the bank is
// compared again afterwards.
bool DeviceInUse(int nBank) {
  SfLocation at{(uint16_t)nBank, 0};
  return Op<SfLocationOp>(6)(g.device, &at) == 0 && at.bank == nBank;
}

// A file for a bank, checked, and what its load gave.
struct Job {
  int bank = 0;
  std::string shown;   // as the song names it
  Held file;
  uint32_t result = 0;
};

// The loads on a worker thread; the window shows their progress and stays
// drawn meanwhile. The main window takes no input while they run, so that
// nothing else reaches the device in between.
void RunLoads(std::vector<Job>& jobs) {
  if (jobs.empty()) return;
  uint64_t total = 0;
  for (const Job& j : jobs) total += j.file.size;
  // total divides the progress below and must not be 0.
  if (total == 0) total = 1;
  std::atomic<uint64_t> done{0};
  std::atomic<size_t> index{0};
  bool finished = false;
  std::mutex lock;
  std::condition_variable done_cv;
  CMDIFrameWnd* main = GetMainFrameWnd();
  // Remembered so that a main window already disabled, as under a modal dialog, is not enabled at
  // the end.
  const bool wasEnabled = main && main->IsWindowEnabled();
  if (wasEnabled) main->EnableWindow(FALSE);
  g.running = true;
  // The worker uses this function's locals by reference, so the function must not return before
  // the join. The results in jobs are read only after it.
  std::thread worker([&] {
    for (size_t i = 0; i < jobs.size(); ++i) {
      index = i;
      jobs[i].result = DeviceLoad(jobs[i].bank, jobs[i].file.path);
      done += jobs[i].file.size;
    }
    // This g is the lock and hides the module's state of the same name within the block.
    std::lock_guard<std::mutex> g(lock);
    finished = true;
    done_cv.notify_all();
  });
  const std::string caption = Text(IDS_SF_PROGRESS);
  // No real index, so that the first file's name is shown too.
  size_t shown = (size_t)-1;
  for (;;) {
    {
      std::unique_lock<std::mutex> g(lock);
      // Waits at most 10 ms, then lets the window draw; this paces the loop without delaying its
      // end much.
      if (done_cv.wait_for(g, std::chrono::milliseconds(10), [&] { return finished; })) break;
    }
    if (size_t i = index; i != shown && i < jobs.size()) {
      shown = i;
      SetStatusText(Text(IDS_SF_LOADING).c_str(), jobs[i].file.path.c_str());
    }
    // The bar moves when a file is finished, by its share of the bytes: with files of 100 and 300
    // MiB it stands at 250 of 1000 after the first.
    ShowPercentDone(nullptr, (DWORD)(done * 1000 / total), 1000, caption.c_str(), 0);
    AfxPumpMessages();
  }
  worker.join();
  g.running = false;
  ShowPercentDone(nullptr, 0, 0, nullptr, 0);
  if (wasEnabled) main->EnableWindow(TRUE);
  SetStatusText(nullptr);
  g.loads += (int)jobs.size();
}

// The stored form of a chosen file: the rest after the song's folder when it
// lies inside it, else the whole path. Folder names differ by case here, so
// the comparison keeps it (a file of "music/" is not one of "Music/").
std::string StoredForm(const std::string& path, const std::string& songPath) {
  // For the song "/music/a.mid", the file "/music/fonts/x.sf2" is stored as "fonts/x.sf2", so song
  // and fonts can be moved together. A song without a path has no folder, and the whole path is
  // kept.
  const std::string folder = FolderOf(songPath);
  if (!folder.empty() && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0)
    return path.substr(folder.size());
  return path;
}

// The song's file "<song>.SF2" (or ".sf2") when it has none named, after the
// user agreed once; "" otherwise.
std::string AdoptBesideFile(const std::string& songPath) {
  const size_t slash = songPath.find_last_of('/');
  const size_t dot = songPath.find_last_of('.');
  // A dot before the last slash belongs to a folder: "/my.songs/tune" has no extension to replace,
  // so nothing is looked for.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string file;
  for (const char* ext : {".SF2", ".sf2"}) {
    std::string p = songPath.substr(0, dot) + ext;
    if (Exists(p)) {
      file = p;
      break;
    }
  }
  // The song is noted as asked only once a file was found, because the test of file comes first. A
  // file that turns up later is still offered, and a "no" holds until the manager is unloaded.
  if (file.empty() || !g.asked.insert(songPath).second) return {};
  std::string q = Format(IDS_SF_ADOPT, NameOf(file));
  return AfxMessageBox(q.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES ? file : std::string();
}

void ShowFailures(const std::vector<Job>& failed, const std::vector<std::string>& notes) {
  if (failed.empty() && notes.empty()) return;
  std::string text;
  if (!failed.empty()) {
    text = Text(IDS_SF_FAILED_BANKS);
    for (const Job& j : failed) {
      std::string line = Text(IDS_SF_FAILED_BANK_LINE);
      char num[16];
      snprintf(num, sizeof num, "%d", j.bank);
      for (const std::string& part : {std::string(num), j.shown, SoundFontErrorText(j.result)}) {
        size_t at = line.find_first_of('%');
        if (at == std::string::npos || at + 1 >= line.size()) break;
        line = line.substr(0, at) + part + line.substr(at + 2);
      }
      text += "\n" + line;
    }
  }
  for (const std::string& n : notes) text += (text.empty() ? "" : "\n\n") + n;
  AfxMessageBox(text.c_str(), MB_OK | (failed.empty() ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
}

// The job for a bank's file, or its refusal (result set) when the file may
// not be loaded.
Job MakeJob(int nBank, const std::string& path, const std::string& shown, std::vector<std::string>& notes) {
  Job j;
  j.bank = nBank;
  j.shown = shown;
  // The path and size are filled in only on success, so a refused job carries just the bank, the
  // shown name and the error.
  j.result = CheckSoundFontFile(path, &j.file.path, &j.file.size);
  if (j.result == 0) {
    struct stat st;
    if (stat(j.file.path.c_str(), &st) == 0) j.file.mtime = (int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
    // Whole mebibytes, rounded down: a file of 256.9 MiB counts as 256 and gets no note, one of
    // 257 does.
    const uint64_t mib = j.file.size >> 20;
    if (mib > kLargeMiB) {
      std::string t = Text(IDS_SF_LARGE);
      char buf[64];
      snprintf(buf, sizeof buf, "%llu", (unsigned long long)mib);
      size_t a = t.find("%s");
      if (a != std::string::npos) t.replace(a, 2, shown);
      size_t u = t.find("%u");
      if (u != std::string::npos) t.replace(u, 2, buf);
      notes.push_back(t);
    }
  }
  return j;
}

void LoadCurrentAgain() {
  if (g.current) LoadSoundFontFile(g.current->GetPathName(), g.current);
}

}  // namespace

// ---- the manager and its device

void SetSoundFontManagerForTest(SfManagerEntry entry) { g_testEntry = entry; }
int GetSoundFontLoadCount() { return g.loads; }
BOOL SoundFontDeviceIsOpen() { return DeviceOpen() ? TRUE : FALSE; }
// Needs both flags, as a single bank loaded from the dialog sets only running.
BOOL SoundFontsLoading() { return g.loading || g.running ? TRUE : FALSE; }
int GetSoundFontPort() { return g.port; }
CTarvelinDoc* GetSoundFontSong() { return g.current; }

BOOL LoadSoundFontManager() {
  // The table is kept even when no device was opened, so a second call does not load the library
  // again but only reports the device.
  if (g.table) return DeviceOpen() ? TRUE : FALSE;
  SfManagerEntry entry = g_testEntry;
  if (!entry) {
    g.lib = LoadLibrary("SFMAN32.DLL");
    if (!g.lib) return FALSE;
    // The export is a variable holding the entry's address, not the function itself, hence the
    // extra step through the pointer.
    auto* slot = reinterpret_cast<SfManagerEntry*>(GetProcAddress(g.lib, "SFManager"));
    entry = slot ? *slot : nullptr;
  }
  SfManagerTable* table = nullptr;
  if (!entry || entry(kSfManagerVersion, &table) != 0 || !table) {
    if (g.lib) FreeLibrary(g.lib);
    g.lib = nullptr;
    return FALSE;
  }
  g.table = table;
  uint16_t count = 0;
  // When the count fails there are 0 devices, and the search below finds nothing.
  g.devices = Op<SfCountOp>(0)(&count) == 0 ? count : 0;
  return OpenSoundFontDevice();
}

void UnloadSoundFontManager() {
  // Banks and device are released through the table, whose code is in the library; both must still
  // be there, so the library is freed last.
  if (g.table && DeviceOpen()) {
    for (int b = kFirstBank; b <= kLastBank; ++b) ClearSoundFontBank(b);
    CloseSoundFontDevice();
  }
  g.current = nullptr;
  g.pending = nullptr;
  g.table = nullptr;
  g.devices = 0;
  g.asked.clear();
  if (g.lib) FreeLibrary(g.lib);
  g.lib = nullptr;
}

// Takes the first pair of MIDI port and device whose names agree, whatever their case, and which
// opens. If none does, device and port stay at their "none" values, set at the start.
BOOL OpenSoundFontDevice() {
  g.device = kNoDevice;
  g.port = -1;
  if (!g.table) return FALSE;
  for (int p = 0; p < SeqGetMidiOutPortCount(); ++p) {
    CMidiOutDev* port = SeqGetMidiOutPort(p);
    if (!port) continue;
    for (uint16_t d = 0; d < g.devices; ++d) {
      unsigned char caps[kSfCapsSize] = {};
      const uint16_t size = kSfCapsSize;
      // The record begins with its own size as 16 bits; memcpy puts it in the byte array without
      // an alignment or aliasing problem.
      memcpy(caps, &size, sizeof size);
      if (Op<SfCapsOp>(1)(d, caps) != 0) continue;
      // Ends the name within the buffer before it is compared.
      caps[kSfCapsSize - 1] = 0;
      if (strcasecmp((const char*)caps + kSfCapsNameOffset, port->GetName()) != 0) continue;
      // A device that will not open does not end the search.
      if (Op<SfDeviceOp>(4)(d) != 0) continue;
      g.device = d;
      g.port = p;
      CRegKey key(kKey, FALSE, REGHIVE_CURRENT_USER);
      Op<SfValueOp>(10)(d, key.GetDword("SFSynthEmu", 0));
      return TRUE;
    }
  }
  return FALSE;
}

void CloseSoundFontDevice() {
  if (DeviceOpen()) Op<SfDeviceOp>(5)(g.device);
  g.device = kNoDevice;
  g.port = -1;
  // A closed device vouches for no contents. With the records kept, the next load could take a
  // bank as already filled.
  ForgetHeld();
  DestroyInstrument();
}

void ReopenSoundFontDevice() {
  if (DeviceOpen()) {
    for (int b = kFirstBank; b <= kLastBank; ++b) ClearSoundFontBank(b);
    DestroyInstrument();
    CloseSoundFontDevice();
  }
  // g.current outlives the close, so the same song's files go into whichever device opens now.
  if (OpenSoundFontDevice() && g.current) LoadCurrentAgain();
}

void ClearSoundFontBank(int nBank) {
  // The range check also guards the index into g.held.
  if (!DeviceOpen() || nBank < kFirstBank || nBank > kLastBank) return;
  SfLocation at{(uint16_t)nBank, 0};
  Op<SfLocationOp>(13)(g.device, &at);
  g.held[nBank] = Held{};
  // The preset names describe the bank's contents and go with them; the bank's entry in the song
  // stays.
  DestroyBankList(FindInstrument(), nBank);
}

// Fills one bank, which must be 1 to 127, and records it only on success. It neither clears the
// bank first nor rebuilds the instrument: AttachSoundFontBank does both around it.
BOOL LoadSoundFontBank(LPCSTR path, int nBank) {
  if (!DeviceOpen() || !path) return FALSE;
  std::vector<std::string> notes;
  std::vector<Job> jobs{MakeJob(nBank, path, path, notes)};
  if (jobs[0].result == 0) RunLoads(jobs);
  if (jobs[0].result != 0) {
    AfxMessageBox(SoundFontErrorText(jobs[0].result).c_str(), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  g.held[nBank] = jobs[0].file;
  ShowFailures({}, notes);
  return TRUE;
}

// ---- the files

uint32_t CheckSoundFontFile(const std::string& path, std::string* pCanonical, uint64_t* pSize) {
  char real[PATH_MAX];
  // Links are followed before the extension is looked at, so "font.sf2" linking to "data.bin" is
  // refused. It also gives one file one path, whichever name led to it, for the comparison with
  // g.held.
  if (path.empty() || !realpath(path.c_str(), real)) return kSfErrInvalidPath;
  const std::string canonical = real;
  const size_t dot = canonical.find_last_of('.');
  const std::string ext = dot == std::string::npos ? std::string() : canonical.substr(dot);
  if (strcasecmp(ext.c_str(), ".sf2") != 0 && strcasecmp(ext.c_str(), ".sf3") != 0) return kSfErrInvalidPath;
  // Opened without waiting, so that a FIFO or a device cannot block; only a
  // regular file is read.
  int fd = open(canonical.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return kSfErrInvalidPath;
  struct stat st;
  unsigned char head[12] = {};
  // Bytes 0 to 3 must be "RIFF" and bytes 8 to 11 "sfbk"; the 4 between hold the size and are not
  // checked. The tests run left to right, so nothing is read from anything but a regular file.
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 12 && read(fd, head, sizeof head) == 12 &&
            memcmp(head, "RIFF", 4) == 0 && memcmp(head + 8, "sfbk", 4) == 0;
  close(fd);
  if (!ok) return kSfErrInvalidPath;
  // Widened before the shift, as 4096 MiB in bytes no longer fits 32 bits. A file of exactly the
  // limit passes.
  if ((uint64_t)st.st_size > (uint64_t)SizeLimitMiB() << 20) return kSfErrTooLarge;
  // Written only after every check; either pointer may be null.
  if (pCanonical) *pCanonical = canonical;
  if (pSize) *pSize = (uint64_t)st.st_size;
  return 0;
}

std::string SoundFontErrorText(uint32_t nError) {
  switch (nError) {
    case kSfErrInvalidBank: return Text(IDS_SF_ERR_BANK);
    case kSfErrInvalidPath: return Text(IDS_SF_ERR_PATH);
    case kSfErrInvalidDevice: return Text(IDS_SF_ERR_DEVICE);
    case kSfErrDeviceInUse: return Text(IDS_SF_ERR_IN_USE);
    case kSfErrNoMemory: return Text(IDS_SF_ERR_MEMORY);
    case kSfErrNoSystemMemory: return Text(IDS_SF_ERR_SYSTEM_MEMORY);
    case kSfErrNoSoundFontMemory: return Text(IDS_SF_ERR_SF_MEMORY);
    case kSfErrTooLarge: {
      std::string t = Text(IDS_SF_ERR_TOO_LARGE);
      size_t u = t.find("%u");
      if (u != std::string::npos) t.replace(u, 2, std::to_string(SizeLimitMiB()));
      return t;
    }
    default: return Text(IDS_SF_ERR_UNDEFINED);
  }
}

std::string SoundFontSearchList(LPCSTR songPath) {
  // The order is the precedence: the song's folder, the program's song folder, then the user's.
  // Empty parts may stand between the semicolons, as for a song without a path; the search skips
  // them.
  std::string list = FolderOf(Slashes(songPath ? songPath : "")) + ";";
  if (CAppShell* app = CAppShell::Get()) list += std::string(app->m_pathSongs.GetFolder().GetString());
  list += ";" + SearchFolders() + ";";
  return list;
}

BOOL ResolveSoundFontPath(const std::string& named, const std::string& searchList, std::string& found) {
  const std::string path = Slashes(named);
  if (path.empty()) return FALSE;
  // A relative name is the song's folder's (the first of the list), never
  // the working folder's.
  if (path[0] == '/' && Exists(path)) {
    found = path;
    return TRUE;
  }
  const std::string name = NameOf(path);
  size_t start = 0;
  // With <= a list that ends in ';' gives one last empty part, and start then passes the end,
  // which stops the loop.
  while (start <= searchList.size()) {
    size_t end = searchList.find(';', start);
    if (end == std::string::npos) end = searchList.size();
    std::string folder = Slashes(searchList.substr(start, end - start));
    start = end + 1;
    if (folder.empty()) continue;
    if (folder.back() != '/') folder += '/';
    // Tries the name with its folders first, then the bare name. "D:\Fonts\Piano.sf2" from another
    // machine is thus found as "Piano.sf2" in a searched folder.
    for (const std::string& tail : {path, name}) {
      if (tail[0] == '/') continue;
      if (Exists(folder + tail)) {
        found = folder + tail;
        return TRUE;
      }
    }
  }
  return FALSE;
}

BOOL LoadSoundFontFile(LPCSTR songPathText, CTarvelinDoc* pSong) {
  if (!DeviceOpen()) {
    // Without a device the song is only remembered; ReopenSoundFontDevice loads it once one opens.
    g.current = pSong;
    return FALSE;
  }
  // The message pump in RunLoads can lead back here. The request is put off until the running load
  // ends, and a later one replaces it.
  if (g.loading) {
    g.pending = pSong;
    g.pendingPath = songPathText ? songPathText : "";
    return FALSE;
  }
  g.loading = true;
  CWaitCursor wait;
  const std::string songPath = Slashes(songPathText ? songPathText : "");
  const std::string search = SoundFontSearchList(songPath.c_str());
  CStringTable* entries = Entries(pSong);
  bool named = false, changed = false;
  std::vector<std::string> notes;
  std::vector<Job> jobs, failed;
  Held wanted[kLastBank + 1];
  if (entries && entries->GetCount() == 0 && !songPath.empty()) {
    const std::string beside = AdoptBesideFile(songPath);
    if (!beside.empty()) {
      // The adopted file goes to bank 1, and the loop below then treats it like any other entry.
      entries->SetAt(1, StoredForm(beside, songPath).c_str());
      pSong->SetModifiedFlag(TRUE);
    }
  }
  for (int b = kFirstBank; b <= kLastBank && entries; ++b) {
    const std::string entry = EntryOf(pSong, b);
    if (entry.empty()) continue;
    // Set before the file is looked for: the result says that the song names a SoundFont, not that
    // one was loaded.
    named = true;
    std::string found;
    if (!ResolveSoundFontPath(entry, search, found)) continue;   // found nowhere: skipped quietly
    const std::string stored = StoredForm(found, songPath);
    // An entry found elsewhere is rewritten to its new place. One that differs only in its
    // slashes, "fonts\a.sf2" against "fonts/a.sf2", is left as the song has it.
    if (stored != entry && !(entry.find('\\') != std::string::npos && Slashes(entry) == stored))
      entries->SetAt(b, stored.c_str());
    Job j = MakeJob(b, found, stored, notes);
    if (j.result != 0) {
      failed.push_back(j);
      continue;
    }
    // Noted before the shortcut below, or the next loop would clear a bank whose file is to stay.
    wanted[b] = j.file;
    // The device holds this very file already.
    if (g.held[b] == j.file && DeviceInUse(b)) continue;
    jobs.push_back(j);
  }
  // Clears everything unwanted before the first load. If bank 3 holds a.sf2 and the song names
  // b.sf2, the bank is emptied here and filled below; a bank whose file was refused stays empty.
  for (int b = kFirstBank; b <= kLastBank; ++b) {
    // Two empty records are equal too, hence the test of the path: a bank in use without a record
    // is cleared.
    if (wanted[b] == g.held[b] && !g.held[b].path.empty() && DeviceInUse(b)) continue;
    if (!g.held[b].path.empty() || DeviceInUse(b)) {
      ClearSoundFontBank(b);
      changed = true;
    }
  }
  // Must come before the instrument is built, as the lists are named after this song's entries.
  g.current = pSong;
  RunLoads(jobs);
  for (const Job& j : jobs) {
    changed = true;
    if (j.result == 0) g.held[j.bank] = j.file;
    else failed.push_back(j);
  }
  BuildSoundFontInstrument();
  // Before the message box, so a song activated while it is open is loaded at once rather than put
  // off.
  g.loading = false;
  ShowFailures(failed, notes);
  if (changed && pSong) pSong->NotifyViews(nullptr, HINT_INSTRUMENTS, -1);
  if (CTarvelinDoc* next = g.pending) {
    // Emptied before the nested call, so that the same request is not served twice.
    g.pending = nullptr;
    if (next != pSong) LoadSoundFontFile(g.pendingPath.c_str(), next);
  }
  return named ? TRUE : FALSE;
}

// g keeps plain pointers to songs, so this has to run before a song is deleted. The banks stay
// loaded, and the next load compares its files with them.
void ForgetSoundFontSong(CTarvelinDoc* pSong) {
  if (pSong && g.current == pSong) g.current = nullptr;
  if (pSong && g.pending == pSong) g.pending = nullptr;
}

void BuildSoundFontInstrument() {
  if (!DeviceOpen() || !SeqGetInstruments()) return;
  CInstrument* inst = FindInstrument();
  if (!inst) {
    inst = new CInstrument(kInstrumentName);
    // The instrument is still ours when the set does not take it, so it is deleted here.
    if (!SeqAddInstrument(SeqGetInstruments(), inst)) {
      delete inst;
      return;
    }
  }
  inst->SetRuntimeOnly(TRUE);
  // All 16 channels of the device's port use this instrument.
  for (int ch = 0; ch < 16; ++ch) SeqSetInstrumentFor(g.port, ch, inst);
  inst->SetBankSelMethod(CInstrument::bsController0);
  for (int b = kFirstBank; b <= kLastBank; ++b) {
    if (!DeviceInUse(b)) continue;
    // "fonts/Piano.sf2" becomes the list "SF: Piano".
    std::string name = NameOf(Slashes(EntryOf(g.current, b)));
    if (size_t dot = name.find_last_of('.'); dot != std::string::npos) name.erase(dot);
    name = kListPrefix + name;
    CNameList* list = nullptr;
    if (SeqFindNameList(SeqGetPatchNameLists(), name.c_str(), &list)) {
      // A list of the user's by that name is left alone.
      if (!list->IsRuntimeOnly()) continue;
      // A list left from before is emptied, or presets the new file lacks would keep their old
      // names.
      list->RemoveAll();
    } else {
      list = new CRealNameList(128, name.c_str(), nullptr);
      if (!SeqAddNameList(SeqGetPatchNameLists(), list)) {
        delete list;
        continue;
      }
    }
    list->SetRuntimeOnly(TRUE);
    inst->SetPatchNames(b, list);
    for (int preset = 0; preset < 128; ++preset) {
      char buf[256] = {};
      SfLocation at{(uint16_t)b, (uint16_t)preset};
      SfTextRecord text{sizeof buf, buf, 0};
      // A length of 1 or less is an empty name, and the preset is left unnamed in the list.
      if (Op<SfNameOp>(15)(g.device, &at, &text) != 0 || text.length <= 1) continue;
      buf[sizeof buf - 1] = 0;
      list->SetName(preset, buf);
    }
  }
}

// ---- the dialog's actions

void AttachSoundFontBank(CTarvelinDoc* pSong, int nBank) {
  if (!pSong || nBank < kFirstBank || nBank > kLastBank) return;
  // The device holds the banks of the song whose dialog this is.
  if (DeviceOpen() && g.current != pSong) LoadSoundFontFile(pSong->GetPathName(), pSong);
  // Also needed without a device, where the load above does not run.
  g.current = pSong;
  const std::string songPath = SongPath(pSong);
  const std::string entry = Slashes(EntryOf(pSong, nBank));
  std::string folder, file;
  if (!entry.empty()) {
    std::string found;
    // When the file is not found, the dialog still starts from the stored folder and name.
    std::string full = ResolveSoundFontPath(entry, SoundFontSearchList(songPath.c_str()), found) ? found : entry;
    folder = FolderOf(full);
    file = NameOf(full);
  } else if (!songPath.empty()) {
    folder = FolderOf(songPath);
  } else if (CAppShell* app = CAppShell::Get()) {
    folder = app->m_pathSongs.GetFolder().GetString();
  }
  // Named variables because m_ofn keeps only pointers; the texts must last until DoModal returns.
  const std::string title = Text(IDS_SF_FILE_TITLE), filter = Text(IDS_SF_FILE_FILTER);
  CFileDialog dlg(TRUE, "SF2", file.c_str(), OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter.c_str(), GetMainFrameWnd());
  dlg.m_ofn.lpstrTitle = title.c_str();
  dlg.m_ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  if (dlg.DoModal() != IDOK) return;
  const std::string chosen = Slashes(dlg.GetPathName());
  const std::string stored = songPath.empty() ? chosen : StoredForm(chosen, songPath);
  // Stored before the load and whatever comes of it: the song names the file even if the device
  // refuses it, and the instrument takes the list's name from this entry.
  if (CStringTable* t = Entries(pSong)) t->SetAt(nBank, stored.c_str());
  ClearSoundFontBank(nBank);
  {
    CWaitCursor wait;
    if (LoadSoundFontBank(chosen.c_str(), nBank)) BuildSoundFontInstrument();
  }
  pSong->SetModifiedFlag(TRUE);
}

void DetachSoundFontBank(CTarvelinDoc* pSong, int nBank) {
  if (!pSong || nBank < kFirstBank || nBank > kLastBank) return;
  // Only the song whose banks the device holds changes the device.
  if (pSong == g.current) ClearSoundFontBank(nBank);
  // The song loses its entry even when the device holds another song's banks or is closed.
  if (CStringTable* t = Entries(pSong)) t->RemoveKey(nBank);
  pSong->SetModifiedFlag(TRUE);
}

void EditSoundFontLocations() {
  CPropText value(SearchFolders().c_str(), INT_MAX);
  CSinglePropDlg dlg(&value, Text(IDS_SF_LOCATIONS_TITLE), Text(IDS_SF_LOCATIONS_LABEL), 0, GetMainFrameWnd());
  if (dlg.DoModal() != IDOK) return;
  CRegKey key(kKey, TRUE, REGHIVE_CURRENT_USER);
  // Folders are separated by ';', as ResolveSoundFontPath splits them.
  key.SetString("SearchFolders", value.m_strText.GetString());
  // The folders are a setting, not the song's: the song stays unmodified and
  // the device gets what the new folders find.
  LoadCurrentAgain();
}

void ShowSoundFontsDlg(CTarvelinDoc* pDoc) {
  if (!pDoc) return;
  CSoundFontsDlg dlg(pDoc, GetMainFrameWnd());
  dlg.DoModal();
  // Sent however the dialog was closed.
  pDoc->NotifyViews(nullptr, HINT_INSTRUMENTS, -1);
}

// Connects the document and shell commands to this code by filling in their hooks.
void InstallSoundFonts() {
  CDocCommandHooks& h = CDocCommandHooks::Get();
  h.showSoundFonts = ShowSoundFontsDlg;
  // Answers FALSE during a song's load too, not only without a device.
  h.soundFontDeviceExists = [] { return DeviceOpen() && !g.loading ? TRUE : FALSE; };
  h.sendSoundFonts = [](CTarvelinDoc* pDoc) {
    if (pDoc) LoadSoundFontFile(pDoc->GetPathName(), pDoc);
  };
  h.forgetSoundFontSong = ForgetSoundFontSong;
  CShellHooks::Get().reopenSoundFontDevice = ReopenSoundFontDevice;
}
