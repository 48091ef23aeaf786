// Drivers that fail the engine's open in one way each, for its tests:
// built with FM_NO_CLASS_OBJECT it exports no DllGetClassObject; otherwise
// its object offers IConfig and IFileSys but no IWaveDev.
#include "AudIds.h"
#include "CDosFileSys.h"
#include "IConfig.h"
#include "tests/lib/CTestClassFactory.h"
#include "tests/lib/CTestRefCount.h"

#ifndef FM_NO_CLASS_OBJECT
namespace {

class CHalfDriver : public CTestRefCount<IConfig> {
public:
  CHalfDriver() : m_pFs(new CDosFileSys(this)) {}
  ~CHalfDriver() override { m_pFs->GetInner()->Release(); }
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IConfig) {
      *out = static_cast<IConfig*>(this);
      AddRef();
      return S_OK;
    }
    if (iid == IID_IFileSys) return m_pFs->GetInner()->QueryInterface(iid, out);
    *out = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT UserConfigure(HWND) override { return S_OK; }

private:
  CDosFileSys* m_pFs;
};

CTestClassFactory<CHalfDriver> g_factory;

}  // namespace

STDAPI DllGetClassObject(REFCLSID, REFIID iid, void** out) { return g_factory.QueryInterface(iid, out); }
#endif

extern "C" __attribute__((visibility("default"))) int BrokenDriverKind() { return 1; }
