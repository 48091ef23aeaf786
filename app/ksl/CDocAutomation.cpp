/*
 * Hands a script the application object through a reference-counted object that frees itself.
 */
#include "CDocAutomation.h"

#include "CAppAutomation.h"

namespace {
const DISPNAME kMembers[] = {{"Application", CDocAutomation::kApplication}};
}  // namespace

CDocAutomation::CDocAutomation() : CDispatchImpl(kMembers, (UINT)(sizeof kMembers / sizeof kMembers[0])) {}

ULONG CDocAutomation::AddRef() { return ++m_refs; }

ULONG CDocAutomation::Release() {
  // Copied because m_refs is gone after delete this.
  ULONG n = --m_refs;
  if (n == 0) delete this;
  return n;
}

HRESULT CDocAutomation::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) {
  if (result) VariantInit(result);
  if (id != kApplication) return DISP_E_MEMBERNOTFOUND;
  if (flags & DISPATCH_PROPERTYPUT) return S_OK;   // the property cannot be set; writing it is ignored
  if (!(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
  // Without a result to hold it, no reference is taken, so none is left that nobody releases.
  if (result) {
    result->vt = VT_DISPATCH;
    result->pdispVal = CAppAutomation::Get().GetIDispatch(TRUE);
  }
  return S_OK;
}
