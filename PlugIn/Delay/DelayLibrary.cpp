// The Delay library: its three effect classes and its page class, handed to
// the plug-in library when it attaches, and its COM exports, which the
// plug-in library answers.
#include <new>

#include "CActiveMovieManager.h"
#include "CDelay.h"

namespace {

HINSTANCE g_hInstance = nullptr;

// One class serves the three effects, which differ only in the constructor's arguments. Each
// object made starts from m_initial and has a reference count of 0 until its caller takes one.
class CDelayFactory final : public IInPlaceFactory, public IPlugInMenuUI {
 public:
  CDelayFactory(const CLSID& clsid, const WCHAR* name, const char* menu, const DelayState& initial)
      : m_clsid(clsid), m_name(name), m_menu(menu), m_initial(initial) {}
  const CLSID* GetClassID() override { return &m_clsid; }
  const WCHAR* GetName() override { return m_name; }
  IUnknown* CreateInstance() override {
    auto* d = new (std::nothrow) CDelay(m_initial);
    // CDelay has two bases that lead to IUnknown, so the cast names the one through which the
    // pointer is returned.
    return d ? static_cast<IInPlaceFilter*>(d) : nullptr;
  }
  const char* GetMenuText() override { return m_menu; }
  const char* GetHelpFilePath() override { return "Delay.hlp"; }
  DWORD GetHelpFileTopic() override { return 1; }

 private:
  // Held by reference, as m_initial is, so both must outlive the factory. Construction only binds
  // them and reads no value, so it does not matter which source file's statics are built first.
  const CLSID& m_clsid;
  const WCHAR* m_name;
  const char* m_menu;
  const DelayState& m_initial;
};

CDelayFactory g_echo(CLSID_DelayEcho, u"Qovex Delay/Echo", "Apply a delay (or echo) to the selected audio.",
                     CDelay::kEcho);
CDelayFactory g_chorus(CLSID_DelayChorus, u"Qovex Chorus", "Apply a chorus to the selected audio.", CDelay::kChorus);
CDelayFactory g_flanger(CLSID_DelayFlanger, u"Qovex Flanger", "Apply a flanger to the selected audio.",
                        CDelay::kFlanger);

}  // namespace



extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    // Stored before any factory is added; the exports below pass this handle on.
    g_hInstance = instance;
    DisableThreadLibraryCalls(instance);
    // Filters first, the page last; a refusal fails the load with nothing
    // of this library left in the table.
    if (FAILED(CActiveMovieManager::AddFactory(static_cast<IInPlaceFactory*>(&g_echo))) ||
        FAILED(CActiveMovieManager::AddFactory(static_cast<IInPlaceFactory*>(&g_chorus))) ||
        FAILED(CActiveMovieManager::AddFactory(static_cast<IInPlaceFactory*>(&g_flanger))) ||
        FAILED(CActiveMovieManager::AddFactory(DelayPageFactory()))) {
      // If the flanger is refused, for example, the echo and the chorus are already in the table
      // and have to be taken out again.
      CActiveMovieManager::ForgetLibrary(instance);
      return FALSE;
    }
  } else if (reason == DLL_PROCESS_DETACH) {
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
