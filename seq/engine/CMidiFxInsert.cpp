/*
 * Gives the insert its COM identity: both interface ids it knows yield the same pointer, and each
 * successful query adds a reference.
 */
#include "CMidiFxInsert.h"

HRESULT CMidiFxInsert::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (iid != IID_IUnknown && iid != IID_IFxInsert) return E_NOINTERFACE;
  *ppv = static_cast<IUnknown*>(this);
  AddRef();
  return S_OK;
}

ULONG CMidiFxInsert::AddRef() { return (ULONG)InterlockedIncrement(&m_nRef); }

ULONG CMidiFxInsert::Release() {
  LONG n = InterlockedDecrement(&m_nRef);
  if (n == 0) delete this;
  return (ULONG)n;
}
