#include "CClassFactory.h"

#include "AudError.h"
#include "AudIds.h"
#include "AudLibrary.h"
#include "CAudExtension.h"
#include "graph/CFxChainOwner.h"
#include "com/ObjBase.h"
#include "dshow/DShow.h"
#include "win32/Resources.h"
#include "win32/Win32Module.h"

const CLSID CLSID_WaveDXDriver = {0x6B19A6E0, 0x292F, 0x11D1, {0x9A, 0x6F, 0x00, 0xA0, 0xC9, 0x0D, 0xA1, 0xEF}};

namespace {
CClassFactory g_factory;
const char kDriverName[] = "Tarvelin Audio";
}  // namespace

HINSTANCE DXGetModule() {
  static HINSTANCE self = ModuleFromAddress((const void*)&DXGetModule);
  return self;
}

std::string DXLoadString(UINT id) {
  char buf[512];
  int n = LoadString(DXGetModule(), id, buf, sizeof buf);
  return n > 0 ? std::string(buf, (size_t)n) : std::string();
}

HRESULT CClassFactory::CreateObject(IUnknown** out) {
  if (CAudExtension::GetThis()) return CLASS_E_CLASSNOTAVAILABLE;
  auto* driver = new (std::nothrow) CAudExtension;
  if (!driver) return E_OUTOFMEMORY;
  driver->AddRef();   // the reference CreateInstance gives back after its query
  *out = driver;
  return S_OK;
}

void CClassFactory::DestroyObject(IUnknown*) { delete CAudExtension::GetThis(); }

// The engine asks for GUID_NULL; a registered use asks for the class id.
STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (clsid != GUID_NULL && clsid != CLSID_WaveDXDriver) return CLASS_E_CLASSNOTAVAILABLE;
  // The driver mixes in a filter graph: without the filter mapper there is none.
  IUnknown* mapper = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2, (void**)&mapper);
  if (FAILED(hr)) return AudFail(hr);
  mapper->Release();
  if (FAILED(g_factory.QueryInterface(iid, out))) {
    *out = nullptr;
    return E_INVALIDARG;
  }
  return S_OK;
}

namespace {
bool g_bPinned = false;
}  // namespace

void DXPinWhileObjectsLive() {
  if (g_bPinned) return;
  // One more load of our own, given to the component layer to free when
  // DllCanUnloadNow allows: the engine's documents may release effect
  // objects after the host closed the engine and freed its own load.
  char path[4096];
  if (GetModuleFileName(DXGetModule(), path, sizeof path) && CoLoadLibrary(path, TRUE)) g_bPinned = true;
}

// The host frees its load itself when it closes the engine; only our own
// load goes here, once neither the driver object nor an effect object lives.
STDAPI DllCanUnloadNow() {
  if (!g_bPinned || CAudExtension::GetThis() || sonadrive::FxObjectsAlive() > 0) return S_FALSE;
  g_bPinned = false;
  return S_OK;
}

STDAPI DllRegisterServer() {
  char path[4096];
  if (!GetModuleFileName(DXGetModule(), path, sizeof path)) return E_FAIL;
  return AudRegisterDriver(CLSID_WaveDXDriver, kDriverName, path);
}

STDAPI DllUnregisterServer() { return AudUnregisterDriver(CLSID_WaveDXDriver); }
