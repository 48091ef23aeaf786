// Audio plug-ins for the plug-in host's tests, in a server library of the
// library folder (never installed), registered as the program's own effect
// libraries register theirs: the class, the filter mapper's entry with an
// audio input and an audio output pin, and the TarvelinPlugIns values.
// - Gain: halves every sample;
// - Pass Through: gives its input back unchanged.
#include <atomic>

#include "TestEffectFilter.h"
#include "com/CClassFactory.h"
#include "com/ObjBase.h"
#include "dshow/DShow.h"
#include "win32/Win32Registry.h"

namespace {

const CLSID CLSID_FxTestGain = {0x5B21E0A4, 0x3C11, 0x4F62, {0x9A, 0x07, 0x52, 0x00, 0x00, 0x00, 0x00, 0x01}};
const CLSID CLSID_FxTestPass = {0x5B21E0A4, 0x3C11, 0x4F62, {0x9A, 0x07, 0x52, 0x00, 0x00, 0x00, 0x00, 0x02}};

volatile LONG g_nServerLocks = 0;

// A filter of the library: it keeps the library loaded while it lives.
class CFxTestFilter : public CTestEffect {
 public:
  explicit CFxTestFilter(const Options& o) : CTestEffect(o) { InterlockedIncrement(&g_nServerLocks); }
  ~CFxTestFilter() override { InterlockedDecrement(&g_nServerLocks); }
};

HRESULT Make(float gain, REFIID iid, void** out) {
  CTestEffect::Options o;
  o.gainL = o.gainR = gain;
  auto* f = new CFxTestFilter(o);
  f->NonDelegatingAddRef();
  const HRESULT hr = f->NonDelegatingQueryInterface(iid, out);
  f->NonDelegatingRelease();
  return hr;
}

HRESULT CreateGain(IUnknown* outer, REFIID iid, void** out) {
  return outer ? CLASS_E_NOAGGREGATION : Make(0.5f, iid, out);
}
HRESULT CreatePass(IUnknown* outer, REFIID iid, void** out) {
  return outer ? CLASS_E_NOAGGREGATION : Make(1.0f, iid, out);
}

CClassFactory g_gain(CLSID_FxTestGain, &CreateGain, &g_nServerLocks);
CClassFactory g_pass(CLSID_FxTestPass, &CreatePass, &g_nServerLocks);
CClassFactory* g_factories[] = {&g_gain, &g_pass};

struct Entry {
  const CLSID* clsid;
  const char* name;
  const WCHAR* wideName;
  const char* description;
};
const Entry kEntries[] = {
    {&CLSID_FxTestGain, "Gain", u"Gain", "Halves the level"},
    {&CLSID_FxTestPass, "Pass Through", u"Pass Through", "Changes nothing"},
};

HRESULT RegisterWithMapper(const Entry& e) {
  IFilterMapper* m = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_FilterMapper, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper, (void**)&m);
  if (FAILED(hr)) return hr;
  hr = m->RegisterFilter(*e.clsid, e.wideName, 0x00600000);
  if (SUCCEEDED(hr)) hr = m->RegisterPin(*e.clsid, u"In", FALSE, FALSE, FALSE, FALSE, GUID_NULL, nullptr);
  if (SUCCEEDED(hr)) hr = m->RegisterPinType(*e.clsid, u"In", MEDIATYPE_Audio, GUID_NULL);
  if (SUCCEEDED(hr)) hr = m->RegisterPin(*e.clsid, u"Out", FALSE, TRUE, FALSE, FALSE, GUID_NULL, nullptr);
  if (SUCCEEDED(hr)) hr = m->RegisterPinType(*e.clsid, u"Out", MEDIATYPE_Audio, GUID_NULL);
  m->Release();
  return hr;
}

HRESULT WriteValues(const Entry& e) {
  HKEY root = nullptr, key = nullptr;
  if (RegCreateKey(HKEY_CLASSES_ROOT, "TarvelinPlugIns", &root) != ERROR_SUCCESS) return E_FAIL;
  LONG rc = RegCreateKey(root, GuidToString(*e.clsid).c_str(), &key);
  RegCloseKey(root);
  if (rc != ERROR_SUCCESS) return E_FAIL;
  rc = RegSetValueEx(key, "Description", 0, REG_SZ, (const BYTE*)e.description, (DWORD)strlen(e.description) + 1);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? S_OK : E_FAIL;
}

}  // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** ppv) {
  return CClassFactory::GetClassObject(g_factories, 2, clsid, iid, ppv);
}

STDAPI DllCanUnloadNow() { return CClassFactory::CanUnloadNow(&g_nServerLocks); }

STDAPI DllRegisterServer() {
  HRESULT hr = S_OK;
  for (const Entry& e : kEntries) {
    if (SUCCEEDED(hr)) hr = CoRegisterInprocServer(*e.clsid, e.name, "FmFxTest");
    if (SUCCEEDED(hr)) hr = RegisterWithMapper(e);
    if (SUCCEEDED(hr)) hr = WriteValues(e);
  }
  return hr;
}

STDAPI DllUnregisterServer() {
  IFilterMapper* m = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_FilterMapper, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper, (void**)&m))) {
    for (const Entry& e : kEntries) m->UnregisterFilter(*e.clsid);
    m->Release();
  }
  for (const Entry& e : kEntries) CoUnregisterInprocServer(*e.clsid);
  return S_OK;
}
