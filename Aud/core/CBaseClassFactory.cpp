/*
 * Implements the COM class factory around two hooks that derived factories supply, CreateObject
 * and DestroyObject. CreateInstance makes an object, asks it for the wanted interface and then
 * drops the creation reference. References and server locks share one counter.
 */
#include "CBaseClassFactory.h"

#include "AudError.h"

HRESULT CBaseClassFactory::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IClassFactory) {
    *out = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG CBaseClassFactory::AddRef() { return (ULONG)++m_cLock; }
ULONG CBaseClassFactory::Release() { return (ULONG)--m_cLock; }

HRESULT CBaseClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  IUnknown* obj = nullptr;
  HRESULT hr = CreateObject(&obj);
  // Success without an object is reported as out of memory.
  if (FAILED(hr) || !obj) return AudFail(FAILED(hr) ? hr : E_OUTOFMEMORY);
  if (FAILED(obj->QueryInterface(iid, out))) {
    DestroyObject(obj);
    *out = nullptr;
    return E_NOINTERFACE;
  }
  obj->Release();   // the caller's reference is the one QueryInterface added
  return S_OK;
}

HRESULT CBaseClassFactory::LockServer(BOOL lock) {
  m_cLock += lock ? 1 : -1;
  return S_OK;
}
