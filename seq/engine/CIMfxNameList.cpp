/*
 * Gives a plug-in read access to one name list by copying texts into buffers the caller supplies.
 * GetTitle and GetName both end in CopyText, so they share one rule for cutting and terminating.
 * Size and names are read from the list on each call and nothing is cached here.
 */
#include "CIMfxNameList.h"

#include <cstring>

#include "CNameList.h"

HRESULT CIMfxNameList::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IMfxNameList) {
    *ppv = static_cast<IMfxNameList*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG CIMfxNameList::AddRef() { return (ULONG)InterlockedIncrement(&m_nRef); }

ULONG CIMfxNameList::Release() {
  LONG n = InterlockedDecrement(&m_nRef);
  if (n == 0) delete this;
  return (ULONG)n;
}

HRESULT CIMfxNameList::CopyText(const char* pszText, char* pszOut, int nSize) {
  if (!pszOut || nSize <= 0) return E_POINTER;
  // A null text is copied as an empty one. "Piano" with nSize 4 copies "Pia", and the line below
  // puts the NUL at byte 3.
  strncpy(pszOut, pszText ? pszText : "", (size_t)nSize - 1);
  pszOut[nSize - 1] = 0;
  return S_OK;
}

HRESULT CIMfxNameList::GetTitle(char* pszTitle, int nSize) { return CopyText(m_pList->GetListName(), pszTitle, nSize); }

HRESULT CIMfxNameList::GetCount(int* pnCount) {
  if (!pnCount) return E_POINTER;
  *pnCount = m_pList->GetSize();
  return S_OK;
}

HRESULT CIMfxNameList::GetName(int nNumber, char* pszName, int nSize) {
  if (!pszName || nSize <= 0) return E_POINTER;
  // Numbers run from 0 to size - 1. The buffer is checked first, so a call wrong in both ways gets
  // E_POINTER.
  if (nNumber < 0 || nNumber >= m_pList->GetSize()) return E_INVALIDARG;
  return CopyText(m_pList->GetName(nNumber), pszName, nSize);
}
