/*
 * Lets scripts start and stop the transport, size the main window and reach the active song
 * through one IDispatch object. The member table goes to the base class at construction, and
 * Invoke acts on the member number: it checks the call flags, then the argument count, and only
 * then touches the shell or the window. A missing shell or main window is no error; the call
 * succeeds and changes nothing.
 */
#include "CAppAutomation.h"

#include "AppViews.h"
#include "CBaseApp.h"
#include "CDocAutomation.h"
#include "CAppShell.h"

namespace {
const DISPNAME kMembers[] = {{"Play", CAppAutomation::kPlay},
                             {"Minimize", CAppAutomation::kMinimize},
                             {"GetActiveDocument", CAppAutomation::kGetActiveDocument},
                             {"Maximize", CAppAutomation::kMaximize}};

void ShowMainWindow(int how) {
  if (CWnd* main = GetThreadMainWnd()) main->ShowWindow(how);
}
}  // namespace

CAppAutomation::CAppAutomation() : CDispatchImpl(kMembers, (UINT)(sizeof kMembers / sizeof kMembers[0])) {}

CAppAutomation& CAppAutomation::Get() {
  static CAppAutomation one;
  return one;
}

IDispatch* CAppAutomation::GetIDispatch(BOOL addRef) {
  if (addRef) AddRef();
  return this;
}

ULONG CAppAutomation::AddRef() { return ++m_refs; }

// Stays at 0 instead of wrapping round: the object is a static, so the count frees nothing.
ULONG CAppAutomation::Release() { return m_refs ? --m_refs : 0; }

HRESULT CAppAutomation::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                               UINT*) {
  // Cleared before the checks, so a call that fails still leaves an empty VARIANT.
  if (result) VariantInit(result);
  const UINT args = params ? params->cArgs : 0;
  CAppShell* app = CAppShell::Get();
  switch (id) {
    case kPlay:
      if (flags & DISPATCH_PROPERTYPUT) {
        if (args != 1) return DISP_E_BADPARAMCOUNT;
        VARIANT on;
        VariantInit(&on);
        // Numbers convert too: an integer 1 arrives as VARIANT_TRUE and 0 as VARIANT_FALSE.
        if (FAILED(VariantChangeType(&on, &params->rgvarg[0], 0, VT_BOOL))) return DISP_E_TYPEMISMATCH;
        if (!app) return S_OK;
        // Play starts a stopped transport and Stop ends a running one; the
        // same state asked again does nothing.
        if (on.boolVal && !app->m_bPlaying) app->TransportPlay();
        else if (!on.boolVal && app->m_bPlaying) app->TransportStop();
        return S_OK;
      }
      if (!(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
      if (args) return DISP_E_BADPARAMCOUNT;
      if (result) {
        result->vt = VT_BOOL;
        result->boolVal = app && app->m_bPlaying ? VARIANT_TRUE : VARIANT_FALSE;
      }
      return S_OK;
    case kMinimize:
    case kMaximize:
      if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
      if (args) return DISP_E_BADPARAMCOUNT;
      ShowMainWindow(id == kMinimize ? SW_SHOWMINIMIZED : SW_SHOWMAXIMIZED);
      return S_OK;
    case kGetActiveDocument:
      if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
      if (args) return DISP_E_BADPARAMCOUNT;
      // Created only when the caller takes a result, since its one reference passes to the caller;
      // without an active song the pointer is null.
      if (result) {
        result->vt = VT_DISPATCH;
        result->pdispVal = GetActiveSeq() ? CDocAutomation::Create() : nullptr;
      }
      return S_OK;
  }
  return DISP_E_MEMBERNOTFOUND;
}
