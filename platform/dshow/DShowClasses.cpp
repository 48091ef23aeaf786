// The layer's creatable classes (filter graph, device enumerator, filter
// mapper, memory allocator, system clock, buffer matcher), registered as class objects of
// the process when the library loads: CoCreateInstance finds them without a
// server library or a registry entry.
#include <new>

#include "CBaseReferenceClock.h"
#include "CBufferMatcher.h"
#include "CFilterGraph.h"
#include "CFilterMapper.h"
#include "CMemAllocator.h"
#include "CSystemDeviceEnum.h"
#include "DShowClasses.h"

namespace {

// Pairs each class id with a creation function through static factory objects. When the file's
// statics are initialized, g_registrar hands the factories to CoRegisterClassObject; a later
// creation request reaches CreateInstance on a factory, which forwards outer, iid and out
// unchanged to its stored function. The factories hold no state but that pointer, so one can serve
// several class ids.
typedef HRESULT (*CreateFn)(IUnknown* outer, REFIID iid, void** out);

// A class factory that lives for the process (its count only guards misuse).
class CStaticFactory final : public IClassFactory {
 public:
  explicit CStaticFactory(CreateFn create) : m_create(create) {}
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *out = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Fixed counts: the factories are static objects, so no Release may destroy one, however the
  // calls are balanced.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override { return m_create(outer, iid, out); }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  CreateFn m_create;
};

HRESULT CreateAllocator(IUnknown* outer, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  IMemAllocator* a = nullptr;
  HRESULT hr = CMemAllocator::CreateInstance(&a);
  if (FAILED(hr)) return hr;
  // The query takes the caller's reference and the Release below drops the creation one, so a
  // refused iid leaves no reference behind and the allocator goes away.
  hr = a->QueryInterface(iid, out);
  a->Release();
  return hr;
}

HRESULT CreateClock(IUnknown* outer, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // An aggregating outer must ask for IUnknown, since it needs the clock's own non-delegating
  // unknown to control its lifetime.
  if (outer && iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
  HRESULT hr = S_OK;
  auto* c = new (std::nothrow) CBaseReferenceClock("System clock", outer, &hr);
  if (!c) return E_OUTOFMEMORY;
  // Non-delegating calls count on the clock itself; with an outer, plain AddRef and Release would
  // go to the outer's count. This temporary reference keeps the clock alive through the query and
  // frees it if the query fails.
  c->NonDelegatingAddRef();
  hr = c->NonDelegatingQueryInterface(iid, out);
  c->NonDelegatingRelease();
  return hr;
}

CStaticFactory g_graph(&CFilterGraph::CreateInstance);
CStaticFactory g_devEnum(&CSystemDeviceEnum::CreateInstance);
CStaticFactory g_mapper(&CFilterMapper::CreateInstance);
CStaticFactory g_allocator(&CreateAllocator);
CStaticFactory g_clock(&CreateClock);
CStaticFactory g_matcher(&CBufferMatcher::CreateInstance);

// Must stay below the factories: statics in one file are constructed in order of declaration, so
// they are ready when this constructor registers them.
struct Registrar {
  Registrar() { DShowRegisterClasses(); }
} g_registrar;

}  // namespace

void DShowRegisterClasses() {
  // Makes repeat calls harmless: whichever call comes first registers, and later ones return at
  // once.
  static bool done = false;
  if (done) return;
  done = true;
  DWORD cookie = 0;
  CoRegisterClassObject(CLSID_FilterGraph, &g_graph, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
  // Shares g_graph with the id above; the creation function is not told which id was asked for, so
  // both give the same kind of object.
  CoRegisterClassObject(CLSID_FilterGraphNoThread, &g_graph, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
  CoRegisterClassObject(CLSID_SystemDeviceEnum, &g_devEnum, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
  CoRegisterClassObject(CLSID_FilterMapper2, &g_mapper, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
  CoRegisterClassObject(CLSID_FilterMapper, &g_mapper, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
  CoRegisterClassObject(CLSID_MemoryAllocator, &g_allocator, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
  CoRegisterClassObject(CLSID_SystemClock, &g_clock, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
  CoRegisterClassObject(CLSID_BufferMatcher, &g_matcher, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
}
