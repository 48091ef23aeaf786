// A stand-in for the optional time-stretch component: an in-process server
// whose object answers IVariTimeStretch and counts itself.
#include "AudIds.h"
#include "CBaseClassFactory.h"

namespace {

int g_objects = 0;

class CStretch : public IUnknown {
public:
  CStretch() { g_objects++; }
  virtual ~CStretch() { g_objects--; }
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IVariTimeStretch) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_cRef; }
  ULONG Release() override {
    ULONG n = --m_cRef;
    if (n == 0) delete this;
    return n;
  }

private:
  ULONG m_cRef = 1;
};

class CStretchFactory : public CBaseClassFactory {
protected:
  HRESULT CreateObject(IUnknown** out) override {
    *out = new CStretch;
    return S_OK;
  }
  void DestroyObject(IUnknown* obj) override { obj->Release(); }
};
CStretchFactory g_factory;

}  // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (clsid != CLSID_VariTimeStretch) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(iid, out);
}
STDAPI DllCanUnloadNow() { return g_objects == 0 && g_factory.DllCanUnloadNow() == S_OK ? S_OK : S_FALSE; }
