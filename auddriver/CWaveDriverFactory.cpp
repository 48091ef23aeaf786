/*
 * Creates driver objects for the base class factory and exports the COM entry points, which share
 * the one g_factory.
 */
#include "CWaveDriverFactory.h"

#include "AudIds.h"
#include "AudLibrary.h"
#include "CWaveDriver.h"

namespace {
CWaveDriverFactory g_factory;
const char kDriverName[] = "Fretmora Virtual Wave Device";
}  // namespace

HRESULT CWaveDriverFactory::CreateObject(IUnknown** out) {
  // The new driver already holds one reference, which goes out with the pointer; DestroyObject
  // releases one.
  auto* driver = new (std::nothrow) CWaveDriver;
  if (!driver) return E_OUTOFMEMORY;
  *out = static_cast<IConfig*>(driver);
  return S_OK;
}

void CWaveDriverFactory::DestroyObject(IUnknown* obj) { obj->Release(); }

// The engine asks for GUID_NULL; a registered use asks for the class id.
STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (clsid != GUID_NULL && clsid != CLSID_WaveDX) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(iid, out);
}

STDAPI DllCanUnloadNow() {
  // A live driver or a factory still in use keeps the library loaded.
  return CWaveDriver::GetObjectCount() == 0 && g_factory.DllCanUnloadNow() == S_OK ? S_OK : S_FALSE;
}

STDAPI DllRegisterServer() {
  char path[4096];
  // Finds the module by an address inside it, so the registered path is this library's and not the
  // host program's.
  HMODULE self = ModuleFromAddress((const void*)&DllRegisterServer);
  if (!GetModuleFileName(self, path, sizeof path)) return E_FAIL;
  return AudRegisterDriver(CLSID_WaveDX, kDriverName, path);
}

STDAPI DllUnregisterServer() { return AudUnregisterDriver(CLSID_WaveDX); }
