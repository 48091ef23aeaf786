// An in-process server for the component layer's tests: one class whose
// objects count themselves, so that a test sees when the library may unload.
#include "ObjBase.h"

namespace {

const CLSID CLSID_ComTestObject = {0x1D0C7E11, 0x5A3B, 0x4C2D, {0x9E, 0x10, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}};
int g_objects = 0;
int g_locks = 0;

class CTestObject : public IUnknown {
public:
  CTestObject() { g_objects++; }
  virtual ~CTestObject() { g_objects--; }
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown) {
      *out = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_ref; }
  ULONG Release() override {
    ULONG n = --m_ref;
    if (n == 0) delete this;
    return n;
  }

private:
  ULONG m_ref = 1;
};

class CTestFactory : public IClassFactory {
public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *out = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* obj = new CTestObject;
    HRESULT hr = obj->QueryInterface(iid, out);
    obj->Release();
    return hr;
  }
  HRESULT LockServer(BOOL lock) override {
    g_locks += lock ? 1 : -1;
    return S_OK;
  }
};

CTestFactory g_factory;

}  // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (clsid != CLSID_ComTestObject) {
    *out = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  return g_factory.QueryInterface(iid, out);
}

STDAPI DllCanUnloadNow() { return g_objects == 0 && g_locks == 0 ? S_OK : S_FALSE; }

extern "C" __attribute__((visibility("default"))) int ComTestObjectCount() { return g_objects; }
