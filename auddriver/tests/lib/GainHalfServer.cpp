// The test effects as an in-process server of their own (tests only, never
// installed): the transform that halves float audio, its variant that asks
// for its main bus, and the filter of one pin. Tests register it in the
// sandbox's registry and filter mapper as an audio effect.
#include <atomic>

#include "CTestGainFilter.h"
#include "com/ObjBase.h"

namespace {

std::atomic<int> g_nLocks{0};

class CFactory : public IClassFactory {
public:
  explicit CFactory(REFCLSID clsid) : m_clsid(clsid) {}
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
    return graphtest::CreateTestEffect(m_clsid, iid, out);
  }
  HRESULT LockServer(BOOL lock) override {
    g_nLocks += lock ? 1 : -1;
    return S_OK;
  }

private:
  CLSID m_clsid;
};

CFactory g_half(graphtest::CLSID_TestGainHalf);
CFactory g_bus(graphtest::CLSID_TestBusGain);
CFactory g_onePin(graphtest::CLSID_TestOnePin);

}  // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (clsid == graphtest::CLSID_TestGainHalf) return g_half.QueryInterface(iid, out);
  if (clsid == graphtest::CLSID_TestBusGain) return g_bus.QueryInterface(iid, out);
  if (clsid == graphtest::CLSID_TestOnePin) return g_onePin.QueryInterface(iid, out);
  return CLASS_E_CLASSNOTAVAILABLE;
}

STDAPI DllCanUnloadNow() {
  return graphtest::CTestGainFilter::Live() == 0 && g_nLocks == 0 ? S_OK : S_FALSE;
}
