/*
 * Opens and closes the engine around one driver library, hands out the interfaces obtained from
 * it, makes temporary wave-file names and keeps driver registrations. AudOpen sets up COM, the
 * settings, the caches and the time stretcher before LoadDriver fills the engine record g_eng, and
 * the getters then read that record without adding references. Opens are counted, and the last
 * AudClose takes the record down in a fixed order. The host's callbacks sit in a second record,
 * g_cb, which opening and closing leave alone.
 */
#include "AudLibrary.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cfenv>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <random>
#include <string>

#include "AudIds.h"
#include "AudSampleFormats.h"
#include "AudSettings.h"
#include "CAudArchive.h"
#include "CAudDataCompactor.h"
#include "CDosFileSys.h"
#include "CFileRef.h"
#include "CVirtualPages.h"
#include "IVariTimeStretch.h"
#include "afx/AfxMsg.h"
#include "afx/AfxMsgBox.h"
#include "com/ObjBase.h"
#include "win32/Resources.h"
#include "win32/Win32Beep.h"
#include "win32/Win32Registry.h"

namespace {

// The driver, its config, file system and wave device, and the two stretch pointers hold
// references that AudClose releases. The pointers filled by TakeOptional, from pMidiController to
// pOfflineMixdown, are only set to null there, so do not add a Release for them.
struct Engine {
  int nOpen = 0;
  LONG lMaxTracks = 0x7FFFFFFF;
  HINSTANCE hDriver = nullptr;
  IUnknown* pDriver = nullptr;
  IConfig* pConfig = nullptr;
  IFileSys* pFileSys = nullptr;
  IWaveDev* pWaveDev = nullptr;
  IMidiController* pMidiController = nullptr;
  IScrub* pScrub = nullptr;
  IVUMeter* pVUMeter = nullptr;
  ISmpte* pSmpte = nullptr;
  IFxFactory* pFxFactory = nullptr;
  IMixdown* pMixdown = nullptr;
  IOfflineMixdown* pOfflineMixdown = nullptr;
  IUnknown* pStretchUnk = nullptr;
  IVariTimeStretch* pStretch = nullptr;
  CVirtualPages* pPages = nullptr;
  bool bComInit = false;
};
Engine g_eng;

// Pointers lent by the host. They are stored as given, without AddRef, and AudClose does not clear
// them, so the host must set null before an object registered here goes away.
struct Callbacks {
  IMidiOutPorts* pPorts = nullptr;
  IAudProjectAdvise* pProject = nullptr;
  IAudTrackAdvise* pTrack = nullptr;
  IAudProcessorMeter* pCpu = nullptr;
  IAudDiskMeter* pDisk = nullptr;
  CAudProgressAdvise* pProgress = nullptr;
};
Callbacks g_cb;

const char kDriversKey[] = "SOFTWARE\\Tarvelin Music Software\\Audio Drivers";

// Sets the pointer to null afterwards, so releasing the same one twice does nothing.
template <class T>
void ReleaseOf(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

// The stretcher is optional: when either step fails, both pointers end as null and the open goes
// on without it.
void CreateTimeStretch() {
  if (FAILED(CoCreateInstance(CLSID_VariTimeStretch, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                              (void**)&g_eng.pStretchUnk)))
    return;
  if (FAILED(g_eng.pStretchUnk->QueryInterface(IID_IVariTimeStretch, (void**)&g_eng.pStretch))) {
    g_eng.pStretch = nullptr;
    ReleaseOf(g_eng.pStretchUnk);
  }
}

// Asks the wave device, not the driver object, so pWaveDev must already be set. A refusal becomes
// null and is not an error.
template <class T>
void TakeOptional(REFIID iid, T*& out) {
  void* p = nullptr;
  out = SUCCEEDED(g_eng.pWaveDev->GetInterface(iid, &p)) ? static_cast<T*>(p) : nullptr;
}

// Fills the engine record step by step. An early return leaves what was already obtained in place;
// the AudClose that balances the open releases it and unloads the library.
HRESULT LoadDriver(LPCSTR path) {
  // Only a library of the install's own library folder is ever loaded.
  g_eng.hDriver = CoLoadLibrary(path, FALSE);
  if (!g_eng.hDriver) return E_POINTER;
  auto getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(g_eng.hDriver, "DllGetClassObject"));
  if (!getClassObject) return E_POINTER;
  IClassFactory* factory = nullptr;
  // The class object is taken straight from the library's export, so a driver need not be
  // registered to be opened.
  HRESULT hr = getClassObject(GUID_NULL, IID_IClassFactory, (void**)&factory);
  if (FAILED(hr)) return hr;
  if (!factory) return E_NOINTERFACE;
  hr = factory->CreateInstance(nullptr, IID_IUnknown, (void**)&g_eng.pDriver);
  // Released before the result is tested, because the factory is finished with whether or not it
  // made the object.
  factory->Release();
  if (FAILED(hr)) return hr;
  if (FAILED(hr = g_eng.pDriver->QueryInterface(IID_IConfig, (void**)&g_eng.pConfig))) return hr;
  if (FAILED(hr = g_eng.pDriver->QueryInterface(IID_IFileSys, (void**)&g_eng.pFileSys))) return hr;
  if (FAILED(hr = g_eng.pDriver->QueryInterface(IID_IWaveDev, (void**)&g_eng.pWaveDev))) return hr;
  hr = g_eng.pWaveDev->Initialize();
  if (hr == AUDERR_NOHARDWARE) {
    // The settings and the file system stay, so the user can choose other hardware.
    ReleaseOf(g_eng.pWaveDev);
    return hr;
  }
  if (FAILED(hr)) return hr;
  char dir[260];
  // The folder text is dropped. The call serves as a check that the driver can name its wave
  // folder, which AudGetTempName asks for later.
  if (FAILED(hr = g_eng.pFileSys->GetWaveFileDir(dir, sizeof dir))) return hr;
  TakeOptional(IID_IMidiController, g_eng.pMidiController);
  TakeOptional(IID_IScrub, g_eng.pScrub);
  TakeOptional(IID_IVUMeter, g_eng.pVUMeter);
  TakeOptional(IID_ISmpte, g_eng.pSmpte);
  TakeOptional(IID_IFxFactory, g_eng.pFxFactory);
  // Takes belong to the song that recorded them: the driver's own take
  // vault is switched off for as long as it is loaded.
  if (g_eng.pFxFactory) g_eng.pFxFactory->DisableTakeVault();
  TakeOptional(IID_IMixdown, g_eng.pMixdown);
  TakeOptional(IID_IOfflineMixdown, g_eng.pOfflineMixdown);
  return S_OK;
}

// Several causes share one status: a library that does not load, a missing export and an
// unregistered class all give AUDSTAT_NODRIVER. The exact code stays in theAudHR for callers that
// need it.
AudStatus OpenStatus(HRESULT hr) {
  if (SUCCEEDED(hr)) return AUDSTAT_OK;
  switch ((DWORD)hr) {
    case (DWORD)AUDERR_NOHARDWARE: return AUDSTAT_NOHARDWARE;
    case (DWORD)E_POINTER:
    case (DWORD)REGDB_E_CLASSNOTREG:
    case (DWORD)CO_E_ERRORINDLL: return AUDSTAT_NODRIVER;
    case (DWORD)E_NOINTERFACE: return AUDSTAT_NOINTERFACE;
    case (DWORD)E_OUTOFMEMORY: return AUDSTAT_NOMEMORY;
    default: return AUDSTAT_OPENFAILED;
  }
}

// The text of one of the library's strings.
std::string LibString(UINT id) {
  char buf[512];
  int n = LoadString(AudGetModule(), id, buf, sizeof buf);
  return n > 0 ? std::string(buf, (size_t)n) : std::string();
}

}  // namespace

HINSTANCE AudGetModule() {
  // Found from the address of a function inside this library, and looked up once, on the first
  // call.
  static HINSTANCE self = ModuleFromAddress((const void*)&AudGetModule);
  return self;
}

AudStatus AudOpen(LPCSTR driverPath, BOOL, int maxTracks) {
  // Refused before the count goes up, so this one failure must not be paired with an AudClose:
  // that would take away another caller's open.
  if (!driverPath) return AUDSTAT_INVALIDARG;
  // A nested open only counts. After a first open with driver A and 8 tracks, a second with driver
  // B and 16 leaves A and 8 in force.
  if (g_eng.nOpen > 0) {
    theAudHR = S_OK;
    g_eng.nOpen++;
    return AUDSTAT_OK;
  }
  theAudHR = S_OK;
  // Counted also when a later step fails: the caller closes in any case.
  g_eng.nOpen++;
  g_eng.lMaxTracks = maxTracks;
  if (FAILED(CoInitialize(nullptr))) return AUDSTAT_OPENFAILED;
  // Remembered so that AudClose calls CoUninitialize only to balance a CoInitialize that
  // succeeded.
  g_eng.bComInit = true;
  AudDitherInit(0);
  // Floating-point exceptions stay masked (no traps), as the mixing code expects.
  fedisableexcept(FE_ALL_EXCEPT);
  CreateTimeStretch();
  AudOpenSettings();   // its result does not stop the open
  CDosFileSys::SetCacheSize(AudSettingDiskBuffers());
  g_eng.pPages = new (std::nothrow) CVirtualPages(4);
  // The object can exist without its buffer, so both are tested.
  if (!g_eng.pPages || !g_eng.pPages->GetBufPtr()) {
    theAudHR = E_OUTOFMEMORY;
    return AUDSTAT_NOMEMORY;
  }
  HRESULT hr = LoadDriver(driverPath);
  theAudHR = hr;
  return OpenStatus(hr);
}

void AudClose() {
  if (g_eng.nOpen <= 0) return;
  // After two opens the first close takes the count from 2 to 1 and stops here; the second reaches
  // 0 and goes on.
  if (--g_eng.nOpen > 0) return;
  CAudDataCompactor::Settle();
  CAudArchive::Close();
  // Files close before their file system and the page cache they read through go.
  CFileRef::StopRendering();
  CFileRef::CloseAll();
  // The interfaces are released while the driver library is still loaded, because the code of
  // their Release methods lives in it.
  ReleaseOf(g_eng.pConfig);
  ReleaseOf(g_eng.pFileSys);
  ReleaseOf(g_eng.pWaveDev);
  ReleaseOf(g_eng.pDriver);
  ReleaseOf(g_eng.pStretch);
  ReleaseOf(g_eng.pStretchUnk);
  delete g_eng.pPages;
  g_eng.pPages = nullptr;
  CDosFileSys::FreeCacheMemory();
  // These hold no reference of their own. They are cleared so that the getters answer null once
  // the wave device behind them is gone.
  g_eng.pMidiController = nullptr;
  g_eng.pScrub = nullptr;
  g_eng.pVUMeter = nullptr;
  g_eng.pSmpte = nullptr;
  g_eng.pFxFactory = nullptr;
  g_eng.pMixdown = nullptr;
  g_eng.pOfflineMixdown = nullptr;
  CoFreeUnusedLibraries();
  if (g_eng.bComInit) CoUninitialize();
  g_eng.bComInit = false;
  // The library goes last, after the pointers into its code have been dropped.
  if (g_eng.hDriver) CoFreeLibrary(g_eng.hDriver);
  g_eng.hDriver = nullptr;
}

BOOL AudIsHardwareInstalled() { return g_eng.pWaveDev != nullptr; }

// Stops at the first file that is not archived; with no files in the list the answer is FALSE.
BOOL AudIsChanged() {
  for (CFileRef* r = CFileRef::GetFirst(); r; r = r->GetNext())
    if (!r->IsArchived()) return TRUE;
  return FALSE;
}
LONG AudGetMaxTracks() { return g_eng.lMaxTracks; }

// On FALSE the caller's pointer is left untouched, so test the result before using it.
BOOL AudGetCoreAdvise(CAudCoreAdvise** out) {
  if (!g_eng.pWaveDev || !out) return FALSE;
  *out = g_eng.pWaveDev->GetCoreAdvise();
  return TRUE;
}

// The factory is handed out without a new reference: the caller must not release it or keep it
// past the last AudClose.
BOOL AudGetFxFactory(IFxFactory** out) {
  if (!g_eng.pFxFactory || !out) return FALSE;
  *out = g_eng.pFxFactory;
  return TRUE;
}

int AudUserConfigure(HWND parent) {
  if (!g_eng.pConfig) {
    MessageBeep(0xFFFFFFFFu);
    return 0;
  }
  HRESULT hr = g_eng.pConfig->UserConfigure(parent);
  // Nothing here runs LoadDriver again, so a missing wave device stays missing after the dialog
  // until the engine has been closed and opened once more.
  if (hr == 0 && !g_eng.pWaveDev)
    MessageBox(parent, LibString(27007).c_str(), LibString(27008).c_str(), MB_ICONINFORMATION);
  return (int)hr;
}

void AudSetMidiOutPorts(IMidiOutPorts* p) { g_cb.pPorts = p; }
IMidiOutPorts* AudGetMidiOutPorts() { return g_cb.pPorts; }
void AudSetProjectAdvise(IAudProjectAdvise* p) { g_cb.pProject = p; }
IAudProjectAdvise* AudGetProjectAdvise() { return g_cb.pProject; }
void AudSetTrackAdvise(IAudTrackAdvise* p) { g_cb.pTrack = p; }
IAudTrackAdvise* AudGetTrackAdvise() { return g_cb.pTrack; }
void AudSetProcessorMeter(IAudProcessorMeter* p) { g_cb.pCpu = p; }
IAudProcessorMeter* AudGetProcessorMeter() { return g_cb.pCpu; }
void AudSetDiskMeter(IAudDiskMeter* p) { g_cb.pDisk = p; }
IAudDiskMeter* AudGetDiskMeter() { return g_cb.pDisk; }
void AudSetProgressAdvise(CAudProgressAdvise* p) { g_cb.pProgress = p; }
CAudProgressAdvise* AudGetProgressAdvise() { return g_cb.pProgress; }

// Plain reads of the engine record. A pointer taken from these getters is good only until the last
// AudClose, so ask again after a reopen instead of keeping it.
IConfig* AudGetConfig() { return g_eng.pConfig; }
IFileSys* AudGetFileSys() { return g_eng.pFileSys; }
IWaveDev* AudGetWaveDev() { return g_eng.pWaveDev; }
IMidiController* AudGetMidiController() { return g_eng.pMidiController; }
IScrub* AudGetScrub() { return g_eng.pScrub; }
IVUMeter* AudGetVUMeter() { return g_eng.pVUMeter; }
ISmpte* AudGetSmpte() { return g_eng.pSmpte; }
IMixdown* AudGetMixdown() { return g_eng.pMixdown; }
IOfflineMixdown* AudGetOfflineMixdown() { return g_eng.pOfflineMixdown; }
IVariTimeStretch* AudGetTimeStretch() { return g_eng.pStretch; }
CVirtualPages* AudGetPageBuffer() { return g_eng.pPages; }

// Temporary names.

namespace {
// Atomic, so that threads asking at the same moment get different counts and so different stamps.
std::atomic<uint32_t> g_tempCount{0};

// Where this process's stamps start: fixed for the process, different from
// one process to the next, so that two programs making names in one folder
// rarely meet (when they do, the exclusive create sends one on to the next
// stamp). Names never depend on the clock: any number of them a second.
uint32_t TempStampBase() {
  static const uint32_t base = [] {
    // The multiplier is odd, so two different process ids cannot give the same product in 32 bits,
    // and neighbouring ids start far apart.
    uint32_t v = (uint32_t)getpid() * 2654435761u;
    try {
      std::random_device rd;
      v ^= (uint32_t)rd();
    } catch (...) {
      // Without a random source the process id alone spreads the starts.
    }
    return v;
  }();
  return base;
}

}  // namespace

std::string AudNextTempStamp(BOOL lower) {
  const char* digits = lower ? "0123456789abcdefghijklmnopqrstuvwxyz" : "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // 32-bit arithmetic: a process gives 2^32 different stamps before one repeats.
  uint32_t v = TempStampBase() + g_tempCount++;
  std::string s;
  // Digits come out lowest first and are put in front: 71 gives Z (35), then 1, so "1Z". The loop
  // body runs at least once, so 0 gives "0" and not an empty stamp. A stamp has at most 7 digits,
  // because 2^32 is less than 36^7.
  do {
    s.insert(s.begin(), digits[v % 36]);
    v /= 36;
  } while (v);
  return s;
}

// Tries up to five stamps and creates the file for each candidate in turn. On success the empty
// file is left on disk, and the caller must fill it or delete it.
HRESULT AudGetTempName(IFileSys* fs, LPSTR name, int size, LPCSTR prefix, LPCSTR extension) {
  if (!fs || !name || size <= 0) return AudFail(E_INVALIDARG);
  char dir[260];
  HRESULT hr = fs->GetWaveFileDir(dir, sizeof dir);
  if (FAILED(hr)) return AudFail(hr);
  std::string base(dir);
  // Either kind of slash counts as a separator, so a folder that already ends in one gets no
  // second.
  if (base.empty() || (base.back() != '/' && base.back() != '\\')) base += '/';
  // Only null gives "~"; an empty prefix stays empty, and "Take" is cut to "Ta".
  std::string pre = prefix ? std::string(prefix).substr(0, 2) : std::string("~");
  std::string ext = extension ? extension : "WAV";
  for (int attempt = 0; attempt < 5; attempt++) {
    std::string candidate = base + pre + AudNextTempStamp(FALSE) + "." + ext;
    char canon[260];
    // The canonical form is used both for the create and for the returned name, so the caller gets
    // the very name that was reserved.
    if (FAILED(hr = fs->GetCanonName(candidate.c_str(), canon, sizeof canon))) return AudFail(hr);
    // Reserved by an exclusive create: a name another caller holds fails here.
    int fd = open(canon, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      // Only a taken name is worth another stamp. Other errors, such as a missing folder or no
      // permission, would come back for the next stamp too, so they end the search at once.
      if (errno == EEXIST) continue;
      return AudFail(AUDERR_CANTOPEN);
    }
    close(fd);
    size_t n = std::min(strlen(canon), (size_t)size - 1);
    memcpy(name, canon, n);
    name[n] = 0;
    return S_OK;
  }
  return AudFail(E_FAIL);
}

// Registration.

HRESULT AudRegisterDriver(REFCLSID clsid, LPCSTR name, LPCSTR modulePath) {
  // Registers the COM server first and then lists the class under the drivers key, with the name
  // as the default value of a subkey named after the class id. With a null name the subkey is made
  // without a value.
  if (FAILED(CoRegisterInprocServer(clsid, name, modulePath))) return AudFail(E_FAIL);
  HKEY drivers = nullptr, key = nullptr;
  if (RegCreateKey(HKEY_LOCAL_MACHINE, kDriversKey, &drivers) != ERROR_SUCCESS) return AudFail(E_FAIL);
  LONG rc = RegCreateKey(drivers, GuidToString(clsid).c_str(), &key);
  if (rc == ERROR_SUCCESS && name) rc = RegSetValueEx(key, nullptr, 0, REG_SZ, (const BYTE*)name, (DWORD)strlen(name) + 1);
  if (key) RegCloseKey(key);
  RegCloseKey(drivers);
  return rc == ERROR_SUCCESS ? S_OK : AudFail(E_FAIL);
}

// The result of the COM step is kept while the list entry is removed, so a failure there does not
// keep the entry alive.
HRESULT AudUnregisterDriver(REFCLSID clsid) {
  HRESULT hr = CoUnregisterInprocServer(clsid);
  HKEY drivers = nullptr;
  if (RegOpenKey(HKEY_LOCAL_MACHINE, kDriversKey, &drivers) != ERROR_SUCCESS) return AudFail(E_FAIL);
  LONG rc = RegDeleteKey(drivers, GuidToString(clsid).c_str());
  RegCloseKey(drivers);
  // An entry that is already gone counts as removed.
  if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) hr = E_FAIL;
  return FAILED(hr) ? AudFail(E_FAIL) : S_OK;
}

// The choice by index is kept under HKEY_CURRENT_USER, while AudRegisterDriver lists the drivers
// under the same path in HKEY_LOCAL_MACHINE.
HRESULT AudGetDriverCLSID(int index, CLSID* clsid) {
  if (!clsid || index < 0) return AudFail(E_INVALIDARG);
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kDriversKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return AudFail(E_FAIL);
  char text[64] = {0};
  // One byte less than the zeroed buffer is offered, so the text stays terminated even if the
  // stored value has no terminator. A braced class id has 38 characters and fits easily.
  DWORD cb = sizeof text - 1, type = 0;
  LONG rc = RegQueryValueEx(key, std::to_string(index).c_str(), nullptr, &type, (LPBYTE)text, &cb);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || type != REG_SZ) return AudFail(E_FAIL);
  return SUCCEEDED(CLSIDFromString(text, clsid)) ? S_OK : AudFail(E_FAIL);
}

HRESULT AudSetDriverCLSID(int index, REFCLSID clsid) {
  if (index < 0) return AudFail(E_INVALIDARG);
  HKEY key = nullptr;
  if (RegCreateKey(HKEY_CURRENT_USER, kDriversKey, &key) != ERROR_SUCCESS) return AudFail(E_FAIL);
  std::string text = GuidToString(clsid);
  // The size includes the terminating null, as REG_SZ data should.
  LONG rc = RegSetValueEx(key, std::to_string(index).c_str(), 0, REG_SZ, (const BYTE*)text.c_str(), (DWORD)text.size() + 1);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? S_OK : AudFail(E_FAIL);
}
