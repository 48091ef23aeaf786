/*
 * Ties the library's loading and unloading to the shared factory table and forwards the COM
 * exports to it, three of them with the module handle stored at attach.
 */
#include "PlugInModule.h"

#include "CActiveMovieManager.h"

namespace {
HINSTANCE g_hInstance = nullptr;
}  // namespace

extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_hInstance = instance;
    DisableThreadLibraryCalls(instance);
    // A refusal fails the load with nothing of this library left in the table.
    if (!PlugInLibraryAttach(instance)) {
      CActiveMovieManager::ForgetLibrary(instance);
      return FALSE;
    }
  } else if (reason == DLL_PROCESS_DETACH) {
    // The factories are static objects of this image, so entries left in the table would point
    // into unloaded memory.
    CActiveMovieManager::ForgetLibrary(instance);
  }
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  return CActiveMovieManager::GetClassObject(g_hInstance, clsid, iid, out);
}
STDAPI DllCanUnloadNow() { return CActiveMovieManager::CanUnloadNow(); }
STDAPI DllRegisterServer() { return CActiveMovieManager::RegisterServer(g_hInstance); }
STDAPI DllUnregisterServer() { return CActiveMovieManager::UnregisterServer(g_hInstance); }
