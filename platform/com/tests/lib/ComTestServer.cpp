// An in-process server for the component layer's tests: one class whose
// objects count themselves, so that a test sees when the library may unload.
#include "CClassFactory.h"

namespace {

const CLSID CLSID_ComTestObject = {0x1D0C7E11, 0x5A3B, 0x4C2D, {0x9E, 0x10, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}};
volatile LONG g_nServerLocks = 0;
int g_objects = 0;

class CTestObject : public IUnknown {
public:
  CTestObject() {
    g_objects++;
    InterlockedIncrement(&g_nServerLocks);
  }
  virtual ~CTestObject() {
    g_objects--;
    InterlockedDecrement(&g_nServerLocks);
  }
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
  static HRESULT Create(IUnknown*, REFIID iid, void** out) {
    auto* obj = new CTestObject;
    HRESULT hr = obj->QueryInterface(iid, out);
    obj->Release();
    return hr;
  }

private:
  ULONG m_ref = 1;
};

CClassFactory g_factory(CLSID_ComTestObject, CTestObject::Create, &g_nServerLocks);
CClassFactory* const g_factories[] = {&g_factory};

}  // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  return CClassFactory::GetClassObject(g_factories, 1, clsid, iid, out);
}

STDAPI DllCanUnloadNow() { return CClassFactory::CanUnloadNow(&g_nServerLocks); }

// Registered by its bare name: the layer finds it in the library folder.
STDAPI DllRegisterServer() { return CoRegisterInprocServer(CLSID_ComTestObject, "Test object", "FmComTestServer"); }

STDAPI DllUnregisterServer() { return CoUnregisterInprocServer(CLSID_ComTestObject); }

extern "C" __attribute__((visibility("default"))) int ComTestObjectCount() { return g_objects; }
