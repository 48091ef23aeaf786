#include "CEffectPropsViewFactory.h"

#include "AppViews.h"
#include "CChildFrame.h"
#include "CEffectPropsView.h"
#include "CMDIChildWnd.h"
#include "CMDIFrameWnd.h"
#include "CTarvelinDoc.h"
#include "EffectViewRes.h"

// {0A8A0C00-C30F-11D1-A8E0-0000A0090DAF}
const GUID CEffectPropsViewFactory::kGuid = {0x0A8A0C00, 0xC30F, 0x11D1, {0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0D, 0xAF}};
// {55383100-57FE-11D0-B2A5-00AA0061EA5D}
const GUID CEffectPropsViewFactory::kOldGuid = {0x55383100, 0x57FE, 0x11D0, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};

IUnknown* CEffectPropsViewFactory::Identity(IUnknown* p) {
  IUnknown* u = nullptr;
  if (!p || FAILED(p->QueryInterface(IID_IUnknown, (void**)&u)) || !u) return p;
  u->Release();
  return u;
}

CEffectPropsViewFactory& CEffectPropsViewFactory::GetInstance() {
  static CEffectPropsViewFactory factory;
  return factory;
}

void CEffectPropsViewFactory::GetGUID(GUID* pGuid) { *pGuid = kGuid; }
const CRuntimeClass* CEffectPropsViewFactory::GetFrameClass() { return RUNTIME_CLASS(CChildFrame); }
const CRuntimeClass* CEffectPropsViewFactory::GetViewClass() { return RUNTIME_CLASS(CEffectPropsView); }
UINT CEffectPropsViewFactory::GetIconId() { return IDI_EFFECTPROPSVIEW; }

BOOL CEffectPropsViewFactory::AcceptsChunk(const GUID* pGuid, DWORD nLength) {
  return pGuid && (*pGuid == kGuid || *pGuid == kOldGuid) && nLength == sizeof(EffectViewLayout);
}

CEffectPropsView* CEffectPropsViewFactory::FindEffectView(IUnknown* pEffect) const {
  CEffectPropsView* v = nullptr;
  return pEffect && m_views.Lookup(Identity(pEffect), &v) ? v : nullptr;
}

CAppView* CEffectPropsViewFactory::ShowEffect(CTarvelinDoc* pDoc, IUnknown* pEffect, const FxInfo& info,
                                              int nOwnerKind) {
  if (!pEffect) return nullptr;
  if (CEffectPropsView* v = FindEffectView(pEffect)) {
    pEffect->Release();
    ActivateView(v->GetParentFrame());
    return v;
  }
  if (!pDoc) {
    pEffect->Release();
    return nullptr;
  }
  auto* main = dynamic_cast<CMDIFrameWnd*>(GetThreadMainWnd());
  BOOL maximized = FALSE;
  if (main) main->MDIGetActive(&maximized);
  const BOOL locked = main && main->m_hWnd && main->LockWindowUpdate();
  CBaseAppView* opened = OpenView(pDoc);
  auto* view = opened ? dynamic_cast<CEffectPropsView*>(opened->GetView()) : nullptr;
  if (!view) {
    if (locked) main->UnlockWindowUpdate();
    pEffect->Release();
    return nullptr;
  }
  if (!view->Attach(pEffect, info, nOwnerKind)) {
    // The view let the effect go; its frame goes with it.
    if (CWnd* frame = view->GetParentFrame(); frame && frame->m_hWnd) frame->DestroyWindow();
    if (locked) main->UnlockWindowUpdate();
    return nullptr;
  }
  if (locked) main->UnlockWindowUpdate();
  view->ShowFrame(maximized ? 3 : 1);
  return view;
}

void CEffectPropsViewFactory::CloseEffect(IUnknown* pEffect) {
  if (CEffectPropsView* v = FindEffectView(pEffect))
    if (CWnd* frame = v->GetParentFrame(); frame && frame->m_hWnd) frame->PostMessage(WM_CLOSE);
}

void RegisterEffectPropsViewFactory(CBaseAppViewFactory::Registry* pRegistry) {
  if (pRegistry) (*pRegistry)[ID_VIEW_EFFECT_PROPS] = &CEffectPropsViewFactory::GetInstance();
}
