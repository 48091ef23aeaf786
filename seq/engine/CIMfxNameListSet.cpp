/*
 * Lets a plug-in walk a set of name lists: GetCount gives the range and GetAt wraps the list at an
 * index in a new CIMfxNameList. Two calls for one index give two separate wrappers of the same
 * list. A null set behaves as an empty one.
 */
#include "CIMfxNameListSet.h"

#include <new>

#include "CIMfxNameList.h"

HRESULT CIMfxNameListSet::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IMfxNameListSet) {
    *ppv = static_cast<IMfxNameListSet*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG CIMfxNameListSet::AddRef() { return (ULONG)InterlockedIncrement(&m_nRef); }

ULONG CIMfxNameListSet::Release() {
  LONG n = InterlockedDecrement(&m_nRef);
  if (n == 0) delete this;
  return (ULONG)n;
}

HRESULT CIMfxNameListSet::GetCount(int* pnCount) {
  if (!pnCount) return E_POINTER;
  *pnCount = m_pSet ? m_pSet->GetSize() : 0;
  return S_OK;
}

HRESULT CIMfxNameListSet::GetAt(int nIndex, IMfxNameList** ppList) {
  // On a bad index *ppList is not written; after a failed allocation it is null.
  if (!m_pSet || nIndex < 0 || nIndex >= m_pSet->GetSize()) return E_INVALIDARG;
  if (!ppList) return E_POINTER;
  *ppList = new (std::nothrow) CIMfxNameList(m_pSet->GetAt(nIndex));
  return *ppList ? S_OK : E_OUTOFMEMORY;
}
