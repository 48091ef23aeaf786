/*
 * Serves interface queries and resolves member names against the table given at construction,
 * while reporting that no type information exists.
 */
#include "CDispatchImpl.h"

HRESULT CDispatchImpl::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IDispatch) {
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT CDispatchImpl::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT CDispatchImpl::GetTypeInfo(UINT, LCID, ITypeInfo** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

HRESULT CDispatchImpl::GetIDsOfNames(REFIID, OLECHAR** names, UINT count, LCID, DISPID* ids) {
  if (!names || !ids || count == 0) return E_INVALIDARG;
  HRESULT hr = DispIdOfName(m_members, m_count, names[0], &ids[0]);
  for (UINT i = 1; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  // With two names and a known first one, ids becomes {its id, DISPID_UNKNOWN} and the call
  // reports DISP_E_UNKNOWNNAME; a failed first look-up keeps its own code.
  return count > 1 && SUCCEEDED(hr) ? DISP_E_UNKNOWNNAME : hr;
}
