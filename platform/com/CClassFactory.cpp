/*
 * Finds a factory by class id in the library's table, queries it for the wanted interface, and
 * makes objects through the creation function it was built with. Factory references and server
 * locks move the same counter that CanUnloadNow reads, so a client holding either keeps the answer
 * at S_FALSE.
 */
#include "CClassFactory.h"

CClassFactory::CClassFactory(REFCLSID clsid, PFNCREATE pfnCreate, volatile LONG* pServerLocks, BOOL bAggregatable)
    : m_clsid(clsid), m_pfnCreate(pfnCreate), m_pServerLocks(pServerLocks), m_bAggregatable(bAggregatable) {}

HRESULT CClassFactory::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IClassFactory) {
    *out = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

// The result is the library's whole count, not the references to this factory, and reaching zero
// deletes nothing.
ULONG CClassFactory::AddRef() { return (ULONG)InterlockedIncrement(m_pServerLocks); }

ULONG CClassFactory::Release() { return (ULONG)InterlockedDecrement(m_pServerLocks); }

HRESULT CClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (outer && !m_bAggregatable) return CLASS_E_NOAGGREGATION;
  // Aggregation hands out only the inner object's own IUnknown.
  if (outer && iid != IID_IUnknown) return E_NOINTERFACE;
  if (!m_pfnCreate) return E_UNEXPECTED;
  HRESULT hr = m_pfnCreate(outer, iid, out);
  // Clears whatever the creation function may have left, so a caller sees null with each failure.
  if (FAILED(hr)) *out = nullptr;
  return hr;
}

HRESULT CClassFactory::LockServer(BOOL lock) {
  if (lock)
    InterlockedIncrement(m_pServerLocks);
  else
    InterlockedDecrement(m_pServerLocks);
  return S_OK;
}

HRESULT CClassFactory::GetClassObject(CClassFactory* const* factories, int count, REFCLSID clsid, REFIID iid,
                                      void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Null table entries are skipped, and the first match decides even when it lacks the interface
  // asked for.
  for (int i = 0; i < count; i++)
    if (factories[i] && factories[i]->GetClassId() == clsid) return factories[i]->QueryInterface(iid, out);
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT CClassFactory::CanUnloadNow(const volatile LONG* pServerLocks) {
  return __atomic_load_n(pServerLocks, __ATOMIC_SEQ_CST) == 0 ? S_OK : S_FALSE;
}
