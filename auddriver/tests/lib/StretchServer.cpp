// A stand-in for the optional time-stretch component: an in-process server
// whose object answers IVariTimeStretch and counts itself.
#include "AudIds.h"
#include "tests/lib/CTestClassFactory.h"
#include "tests/lib/CTestRefCount.h"

namespace {

int g_objects = 0;

class CStretch : public CTestRefCount<IUnknown> {
public:
  CStretch() { g_objects++; }
  ~CStretch() override { g_objects--; }
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IVariTimeStretch) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
};

CTestClassFactory<CStretch> g_factory;

}  // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (clsid != CLSID_VariTimeStretch) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(iid, out);
}
STDAPI DllCanUnloadNow() { return g_objects == 0 && g_factory.DllCanUnloadNow() == S_OK ? S_OK : S_FALSE; }
