// A stand-in for the optional time-stretch component: an in-process server
// whose object answers IVariTimeStretch and counts itself.
#include "AudIds.h"
#include "IVariTimeStretch.h"
#include "tests/lib/CTestClassFactory.h"
#include "tests/lib/CTestRefCount.h"

namespace {

// Serves one COM class whose objects do nothing but exist and be counted, so what shows is whether
// one was created and released. DllGetClassObject hands out the static factory, the factory makes
// CStretch objects, and their constructor and destructor move g_objects, which DllCanUnloadNow
// reads. The count is a plain int, so objects must not be made or released on several threads at
// once.
int g_objects = 0;

// Every property and operation answers E_NOTIMPL: the tests only see
// that the engine takes and lets go of the component.
class CStretch : public CTestRefCount<IVariTimeStretch> {
public:
  CStretch() { g_objects++; }
  ~CStretch() override { g_objects--; }
  HRESULT QueryInterface(REFIID iid, void** out) override {
    // One pointer serves all three ids, because IVariTimeStretch derives from IDispatch and that
    // from IUnknown.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IVariTimeStretch) {
      *out = static_cast<IVariTimeStretch*>(this);
      // The caller gets a reference of its own and has to release it, or g_objects never falls
      // back to 0.
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, OLECHAR**, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  HRESULT get_TimeRatio(double*) override { return E_NOTIMPL; }
  HRESULT put_TimeRatio(double) override { return E_NOTIMPL; }
  HRESULT get_OverlapRatio(double*) override { return E_NOTIMPL; }
  HRESULT put_OverlapRatio(double) override { return E_NOTIMPL; }
  HRESULT get_BlockRate(double*) override { return E_NOTIMPL; }
  HRESULT put_BlockRate(double) override { return E_NOTIMPL; }
  HRESULT get_CrossfadeRatio(double*) override { return E_NOTIMPL; }
  HRESULT put_CrossfadeRatio(double) override { return E_NOTIMPL; }
  HRESULT get_XcorrProc(int*) override { return E_NOTIMPL; }
  HRESULT put_XcorrProc(int) override { return E_NOTIMPL; }
  HRESULT get_Algorithm(int*) override { return E_NOTIMPL; }
  HRESULT put_Algorithm(int) override { return E_NOTIMPL; }
  HRESULT get_SourceMaterial(int*) override { return E_NOTIMPL; }
  HRESULT put_SourceMaterial(int) override { return E_NOTIMPL; }
  HRESULT get_Transpose(double*) override { return E_NOTIMPL; }
  HRESULT put_Transpose(double) override { return E_NOTIMPL; }
  HRESULT SetLinkedStretch(IVariTimeStretch*) override { return E_NOTIMPL; }
  HRESULT SetPitchAdviseSink(IPitchAdviseSink*) override { return E_NOTIMPL; }
  HRESULT GetPitchRange(double*, double*) override { return E_NOTIMPL; }
  HRESULT SetPitchRange(double, double) override { return E_NOTIMPL; }
};

CTestClassFactory<CStretch> g_factory;

}  // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  // The iid names the interface wanted on the factory, not on the stretch object, so only the
  // class id is checked here.
  if (clsid != CLSID_VariTimeStretch) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(iid, out);
}
// Both counts must be idle: with one object alive g_objects is 1 and the answer is S_FALSE
// whatever the factory says, since unloading would take away the code that object still needs for
// its Release.
STDAPI DllCanUnloadNow() { return g_objects == 0 && g_factory.DllCanUnloadNow() == S_OK ? S_OK : S_FALSE; }
