// The Beatwright library: its two class objects (the plug-in and its editor
// page), its COM exports and self-registration, and its settings in the
// user's registry.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "BeatwrightRes.h"
#include "CThumpwell.h"
#include "CThumpwellPropPage.h"
#include "SeqMidiPlugInManager.h"
#include "win32/Guid.h"
#include "win32/Win32Module.h"
#include "win32/Win32Registry.h"
#include "win32/Resources.h"

#define BW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

HINSTANCE g_hInstance = nullptr;
std::atomic<LONG> g_nLocks{0};

// One factory per request, deleted with its last reference.
class CFactoryBase : public IClassFactory {
 public:
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
    *out = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return (ULONG)++m_nRef; }
  STDMETHOD_(ULONG, Release)() override {
    const LONG n = --m_nRef;
    if (n == 0) delete this;
    return (ULONG)n;
  }
  STDMETHOD(LockServer)(BOOL lock) override {
    if (lock)
      ++g_nLocks;
    else
      --g_nLocks;
    return S_OK;
  }

 protected:
  virtual ~CFactoryBase() = default;

 private:
  std::atomic<LONG> m_nRef{1};
};

class CMidiFilterFactory final : public CFactoryBase {
 public:
  STDMETHOD(CreateInstance)(IUnknown* outer, REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* p = new (std::nothrow) CThumpwell;
    if (!p) return E_OUTOFMEMORY;
    const HRESULT hr = p->QueryInterface(iid, out);
    p->Release();
    return hr;
  }
};

class CPropPageFactory final : public CFactoryBase {
 public:
  STDMETHOD(CreateInstance)(IUnknown* outer, REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    IPropertyPage* page = CThumpwellPropPage::Create(g_hInstance);
    if (!page) return E_OUTOFMEMORY;
    const HRESULT hr = page->QueryInterface(iid, out);
    page->Release();
    return hr;
  }
};

std::string ModulePath() {
  char path[1024];
  const DWORD n = GetModuleFileName(g_hInstance, path, sizeof path);
  return n && n < sizeof path ? std::string(path, n) : std::string();
}

std::string LoadText(UINT id) {
  char buf[256] = {};
  LoadString(g_hInstance, id, buf, sizeof buf);
  return buf;
}

// Creates the key (full path from the root) and sets its default value when
// one is given. Failures are passed over: registration goes on.
void SetKey(HKEY root, const std::string& key, const char* value) {
  HKEY h = nullptr;
  if (RegCreateKeyEx(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr) != ERROR_SUCCESS) return;
  if (value) RegSetValueEx(h, nullptr, 0, REG_SZ, (const BYTE*)value, (DWORD)strlen(value) + 1);
  RegCloseKey(h);
}

// Deletes a key with every subkey, deepest first.
void DeleteTree(HKEY root, const std::string& key) {
  HKEY h = nullptr;
  if (RegOpenKeyEx(root, key.c_str(), 0, KEY_ALL_ACCESS, &h) != ERROR_SUCCESS) return;
  char sub[260];
  std::vector<std::string> subs;
  for (DWORD i = 0; RegEnumKey(h, i, sub, sizeof sub) == ERROR_SUCCESS; i++) subs.push_back(sub);
  RegCloseKey(h);
  for (const std::string& s : subs) DeleteTree(root, key + "\\" + s);
  RegDeleteKey(root, key.c_str());
}

const std::string kFilterKey = std::string(MIDI_FILTERS_KEY) + "\\" + GuidToString(CLSID_Thumpwell);

}  // namespace

// The library's start: COM for the loading thread, as an in-process server
// of its own application object.
BW_EXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_hInstance = instance;
    DisableThreadLibraryCalls(instance);
    if (FAILED(CoInitialize(nullptr))) return FALSE;
  } else if (reason == DLL_PROCESS_DETACH) {
    CoUninitialize();
  }
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  CFactoryBase* f = nullptr;
  if (clsid == CLSID_Thumpwell)
    f = new (std::nothrow) CMidiFilterFactory;
  else if (clsid == CLSID_ThumpwellPropPage)
    f = new (std::nothrow) CPropPageFactory;
  else
    return CLASS_E_CLASSNOTAVAILABLE;
  if (!f) return E_OUTOFMEMORY;
  const HRESULT hr = f->QueryInterface(iid, out);
  f->Release();
  return hr;
}

// Open editor pages do not keep the library: only plug-in objects and locks.
STDAPI DllCanUnloadNow() { return CThumpwell::LiveObjects() > 0 || g_nLocks.load() > 0 ? S_FALSE : S_OK; }

// Every key goes to our own registry: the two classes, the plug-in's entry
// among the MIDI plug-ins, and the song files' type.
STDAPI DllRegisterServer() {
  const std::string module = ModulePath();
  const std::string plugIn = "CLSID\\" + GuidToString(CLSID_Thumpwell);
  const std::string page = "CLSID\\" + GuidToString(CLSID_ThumpwellPropPage);
  SetKey(HKEY_CLASSES_ROOT, plugIn, LoadText(IDS_PLUGIN_NAME).c_str());
  SetKey(HKEY_CLASSES_ROOT, plugIn + "\\InprocServer32", module.c_str());
  SetKey(HKEY_CLASSES_ROOT, page, LoadText(IDS_PAGE_NAME).c_str());
  SetKey(HKEY_CLASSES_ROOT, page + "\\InprocServer32", module.c_str());
  SetKey(HKEY_LOCAL_MACHINE, kFilterKey, nullptr);
  SetKey(HKEY_CLASSES_ROOT, ".bwx", "Beatwright");
  SetKey(HKEY_CLASSES_ROOT, "Beatwright", "Beatwright Song");
  SetKey(HKEY_CLASSES_ROOT, "Beatwright\\DefaultIcon", (module + ",-1").c_str());
  return S_OK;
}

STDAPI DllUnregisterServer() {
  DeleteTree(HKEY_CLASSES_ROOT, "CLSID\\" + GuidToString(CLSID_Thumpwell));
  DeleteTree(HKEY_CLASSES_ROOT, "CLSID\\" + GuidToString(CLSID_ThumpwellPropPage));
  DeleteTree(HKEY_LOCAL_MACHINE, kFilterKey);
  DeleteTree(HKEY_CLASSES_ROOT, ".bwx");
  DeleteTree(HKEY_CLASSES_ROOT, "Beatwright");
  return S_OK;
}
