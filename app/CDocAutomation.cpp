/*
 * Answers scripts that ask a document for its application: GetIDsOfNames turns the name into a
 * number, and Invoke acts on that number. The object lives by its reference count and deletes
 * itself when the last one is released.
 */
#include "CDocAutomation.h"

#include "CAppAutomation.h"

namespace {
const DISPNAME kMembers[] = {{"Application", CDocAutomation::kApplication}};
}  // namespace

HRESULT CDocAutomation::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IDispatch) {
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG CDocAutomation::AddRef() { return ++m_refs; }

ULONG CDocAutomation::Release() {
  // The count is copied first because the member is gone after the delete.
  ULONG n = --m_refs;
  if (n == 0) delete this;
  return n;
}

HRESULT CDocAutomation::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT CDocAutomation::GetTypeInfo(UINT, LCID, ITypeInfo** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

HRESULT CDocAutomation::GetIDsOfNames(REFIID, OLECHAR** names, UINT count, LCID, DISPID* ids) {
  if (!names || !ids || count == 0) return E_INVALIDARG;
  HRESULT hr = DispIdOfName(kMembers, 1, names[0], &ids[0]);
  // Names after the first would be argument names, and the property takes none. With two names
  // ids[0] is still filled in, yet the call reports DISP_E_UNKNOWNNAME.
  for (UINT i = 1; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  return count > 1 && SUCCEEDED(hr) ? DISP_E_UNKNOWNNAME : hr;
}

HRESULT CDocAutomation::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) {
  if (result) VariantInit(result);
  if (id != kApplication) return DISP_E_MEMBERNOTFOUND;
  if (flags & DISPATCH_PROPERTYPUT) return S_OK;   // the property cannot be set; writing it is ignored
  if (!(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
  // The reference is taken only when there is a result to carry it; the caller gives it back by
  // clearing the variant.
  if (result) {
    result->vt = VT_DISPATCH;
    result->pdispVal = CAppAutomation::Get().GetIDispatch(TRUE);
  }
  return S_OK;
}
