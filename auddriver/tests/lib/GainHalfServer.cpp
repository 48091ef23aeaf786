// The test effects as an in-process server of their own (tests only, never
// installed): the transform that halves float audio, its variant that asks
// for its main bus, and the filter of one pin. Tests register it in the
// sandbox's registry and filter mapper as an audio effect.
#include <atomic>

#include "CTestGainFilter.h"
#include "com/ObjBase.h"

namespace {

std::atomic<int> g_nLocks{0};

graphtest::CTestEffectFactory g_half(graphtest::CLSID_TestGainHalf, &g_nLocks);
graphtest::CTestEffectFactory g_bus(graphtest::CLSID_TestBusGain, &g_nLocks);
graphtest::CTestEffectFactory g_onePin(graphtest::CLSID_TestOnePin, &g_nLocks);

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
