// The Stretch library: the effect's class and its two page classes, handed
// to the plug-in library when it attaches, and its own exports. Beside the
// effect's class it answers the audio engine's time-stretch component class
// with the same effect (a class registration only: the filter mapper knows
// the effect once), and it stays loaded while any of its effects lives.
#include <atomic>
#include <new>
#include <string>

#include "CActiveMovieManager.h"
#include "CStretch.h"
#include "PlugInFactories.h"
#include "PlugInModule.h"
#include "PlugInCreate.h"
#include "PlugInTypeLibrary.h"
#include "StretchRes.h"
#include "win32/Resources.h"
#include "win32/Win32Module.h"
#include "win32/Win32Registry.h"

IPropPageFactory* StretchSettingsPageFactory();
IPropPageFactory* StretchAdvancedPageFactory();

namespace {

// Set by DllMain before the factories are added; class lookups and registration pass it on.
HINSTANCE g_hInstance = nullptr;

// The asynchronous filter's factory, its menu side second.
class CStretchFactory final : public IAsyncFactory, public IPlugInMenuUI {
 public:
  const CLSID* GetClassID() override { return &CLSID_Stretch; }
  const WCHAR* GetName() override {
    // The texts are loaded into members, so the returned pointers stay valid as long as this
    // static factory does.
    LoadWideInto(IDS_NAME, m_name, 128);
    return m_name;
  }
  IUnknown* CreateInstance() override {
    // Null when memory runs out. The cast settles which base's IUnknown is returned.
    auto* s = new (std::nothrow) CStretch;
    return s ? static_cast<IAsyncFilter*>(s) : nullptr;
  }
  const char* GetMenuText() override { return Load(IDS_MENU, m_menu); }
  const char* GetHelpFilePath() override { return Load(IDS_HELP_FILE, m_help); }
  DWORD GetHelpFileTopic() override { return 1; }

 private:
  static const char* Load(UINT id, char* buffer) {
    // A failed load leaves an empty text. The buffer must hold 128 characters, the size passed to
    // LoadString.
    buffer[0] = 0;
    LoadString(PlugInInstance(), id, buffer, 128);
    return buffer;
  }
  WCHAR m_name[128] = {};
  char m_menu[128] = {};
  char m_help[128] = {};
};

CStretchFactory g_filter;

// The component class: the effect's filter, made through the effect's own
// class object, with the effect told which filter wraps it.
class CComponentFactory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *out = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return (ULONG)++m_refs; }
  ULONG Release() override {
    const long n = --m_refs;
    if (n == 0) delete this;
    return (ULONG)n;
  }
  // Gets the effect's class object from the manager, creates the filter through it, tells the
  // CStretch inside which filter wraps it, and only then asks for the interface the caller wants.
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The component cannot be made part of an outer object.
    if (outer) return CLASS_E_NOAGGREGATION;
    IClassFactory* cf = nullptr;
    HRESULT hr = CActiveMovieManager::GetClassObject(g_hInstance, CLSID_Stretch, IID_IClassFactory, (void**)&cf);
    if (FAILED(hr)) return hr;
    IUnknown* filter = nullptr;
    // Asked for as IUnknown first, because SetHost needs the filter whatever interface the caller
    // named.
    hr = cf->CreateInstance(nullptr, IID_IUnknown, (void**)&filter);
    cf->Release();
    if (FAILED(hr)) return hr;
    IStretchParams* params = nullptr;
    // A filter that does not answer with the parameters is still returned, only without a host
    // set.
    if (SUCCEEDED(filter->QueryInterface(IID_IStretchParams, (void**)&params)) && params) {
      // Made by this library's factory: the parameters are a CStretch's.
      static_cast<CStretch*>(params)->SetHost(filter);
      params->Release();
    }
    // Success gives the caller a reference of its own. The Release below drops the one held here,
    // so a refused interface does not leave the filter behind.
    hr = filter->QueryInterface(iid, out);
    filter->Release();
    return hr;
  }
  HRESULT LockServer(BOOL lock) override {
    // The lock count is shared through PlugInServerLocks, and surplus unlocks do not take it below
    // 0.
    if (lock)
      PlugInServerLocks()++;
    else if (PlugInServerLocks() > 0)
      PlugInServerLocks()--;
    return S_OK;
  }

 private:
  // Starts at 0, so the creator must take a reference before using the object.
  std::atomic<long> m_refs{0};
};

std::string ComponentKey() { return "CLSID\\" + GuidToString(CLSID_StretchComponent); }

// Writes the class name, the module path and the threading model under the component's key. Each
// step runs only if the one before succeeded, and the opened keys are closed either way.
HRESULT RegisterComponent() {
  char path[260];
  const DWORD n = GetModuleFileName(g_hInstance, path, sizeof path);
  // A result as large as the buffer means that the path was cut off; a cut path must not be
  // registered.
  if (n == 0 || n >= sizeof path) return E_FAIL;
  HKEY h = nullptr, inproc = nullptr;
  LONG rc = RegCreateKey(HKEY_CLASSES_ROOT, ComponentKey().c_str(), &h);
  if (rc != ERROR_SUCCESS) return E_FAIL;
  static const char kName[] = "Tarvelin Time/Pitch Stretch";
  // Registry text sizes include the terminating zero: sizeof counts it here, n + 1 for the path
  // and 5 for "Both".
  rc = RegSetValueEx(h, nullptr, 0, REG_SZ, (const BYTE*)kName, sizeof kName);
  if (rc == ERROR_SUCCESS) rc = RegCreateKey(h, "InprocServer32", &inproc);
  if (rc == ERROR_SUCCESS) rc = RegSetValueEx(inproc, nullptr, 0, REG_SZ, (const BYTE*)path, n + 1);
  if (rc == ERROR_SUCCESS) rc = RegSetValueEx(inproc, "ThreadingModel", 0, REG_SZ, (const BYTE*)"Both", 5);
  // Still null when an earlier step failed.
  if (inproc) RegCloseKey(inproc);
  RegCloseKey(h);
  return rc == ERROR_SUCCESS ? S_OK : E_FAIL;
}

void UnregisterComponent() {
  // The inner key goes first, because RegDeleteKey does not remove a key that has subkeys. The
  // results are not looked at, so absent keys are no error.
  RegDeleteKey(HKEY_CLASSES_ROOT, (ComponentKey() + "\\InprocServer32").c_str());
  RegDeleteKey(HKEY_CLASSES_ROOT, ComponentKey().c_str());
}

}  // namespace

BOOL PlugInLibraryAttach(HINSTANCE) {
  // Adding stops at the first failure; DllMain then removes what was already added.
  return SUCCEEDED(CActiveMovieManager::AddFactory(static_cast<IAsyncFactory*>(&g_filter))) &&
         SUCCEEDED(CActiveMovieManager::AddFactory(StretchSettingsPageFactory())) &&
         SUCCEEDED(CActiveMovieManager::AddFactory(StretchAdvancedPageFactory()));
}

IAsyncFactory* StretchFilterFactory() { return &g_filter; }

extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_hInstance = instance;
    // Thread start and end notices are not used here, so the system is told not to send them.
    DisableThreadLibraryCalls(instance);
    if (!PlugInLibraryAttach(instance)) {
      // Some factories may already be listed, and the manager must not keep pointers into a
      // library that fails to load.
      CActiveMovieManager::ForgetLibrary(instance);
      return FALSE;
    }
  } else if (reason == DLL_PROCESS_DETACH) {
    CActiveMovieManager::ForgetLibrary(instance);
  }
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  // This class is not among the factories added to the manager, so it is answered here; other
  // class ids go to the manager.
  if (clsid == CLSID_StretchComponent) {
    if (!out) return E_POINTER;
    *out = nullptr;
    auto* cf = new (std::nothrow) CComponentFactory;
    if (!cf) return E_OUTOFMEMORY;
    // Holds the object during the query. If the interface is refused, the Release below brings the
    // count to 0 and deletes it.
    cf->AddRef();
    const HRESULT hr = cf->QueryInterface(iid, out);
    cf->Release();
    return hr;
  }
  return CActiveMovieManager::GetClassObject(g_hInstance, clsid, iid, out);
}
// A living effect keeps the library loaded even when the manager would let it go.
STDAPI DllCanUnloadNow() { return CStretch::LiveObjects() > 0 ? S_FALSE : CActiveMovieManager::CanUnloadNow(); }
STDAPI DllRegisterServer() {
  const HRESULT hr = CActiveMovieManager::RegisterServer(g_hInstance);
  // The component is registered only after the manager's own classes, and the first failure is
  // returned.
  return FAILED(hr) ? hr : RegisterComponent();
}
STDAPI DllUnregisterServer() {
  // The component's keys are removed first, and the manager's result is the one reported.
  UnregisterComponent();
  return CActiveMovieManager::UnregisterServer(g_hInstance);
}

// --- the type library ---

namespace {

// Properties in slot order: get, then put.
const TypeLibProperty kProperties[] = {
    {"TimeRatio", 1, "Time stretch ratio", VT_R8, 7, 8},
    {"OverlapRatio", 2, "Overlap ratio", VT_R8, 9, 10},
    {"BlockRate", 3, "Block rate (Hz)", VT_R8, 11, 12},
    {"CrossfadeRatio", 4, "Crossfade ratio", VT_R8, 13, 14},
    {"XcorrProc", 5, "Accuracy", VT_I4, 15, 16},
    {"Algorithm", 6, "Algorithm", VT_I4, 17, 18},
    {"SourceMaterial", 7, "Source Material", VT_I4, 19, 20},
    {"Transpose", 8, "Transposition (semitones)", VT_R8, 21, 22},
};

}  // namespace

// A const at namespace scope would normally be private to its source file; extern "C" gives it
// external linkage so that it can be exported. The eight property pairs fill slots 7 to 22, just
// before the ratio source at 23, and their count is taken from the table's size.
extern "C" __attribute__((visibility("default"))) const PlugInTypeLibrary PlugInTypeLibrary = {
    {LIBID_StretchTypeLibrary, 1, 0, "PlugInTypeLibrary", "Tarvelin Time/Pitch Stretch ActiveMovie Filter Type Library",
     &IID_IStretchParams, kProperties, sizeof kProperties / sizeof kProperties[0]}};
