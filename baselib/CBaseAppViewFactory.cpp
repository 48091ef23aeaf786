/*
 * Opens, finds and activates views of one kind, and runs the start and end steps of the registered
 * factories. OpenView returns the document's existing view where the kind allows one, or else
 * borrows the document's template to create a frame with this kind's classes. The registry is only
 * pointed to, not owned: InitAll stores it, and AfterInitAll, ExitAll and the view destructor read
 * it later, so it must outlive them.
 */
#include "CBaseAppViewFactory.h"

#include "CBaseAppView.h"
#include "CBaseDocTemplate.h"
#include "CBaseDocument.h"
#include "CDocument.h"
#include "CMDIChildWnd.h"
#include "CMDIFrameWnd.h"

namespace {
CBaseAppViewFactory::Registry* g_pRegistry = nullptr;
}

CBaseAppViewFactory::Registry* CBaseAppViewFactory::GetRegistry() { return g_pRegistry; }

BOOL CBaseAppViewFactory::AcceptsChunk(const GUID* pGuid, DWORD) {
  GUID g;
  GetGUID(&g);
  return pGuid && *pGuid == g;
}

CBaseAppView* CBaseAppViewFactory::FindView(CBaseDocument* pDoc) const {
  auto it = m_views.find(pDoc);
  return it == m_views.end() ? nullptr : it->second;
}

CBaseAppView* CBaseAppViewFactory::OpenView(CBaseDocument* pDoc) {
  if (!pDoc) return nullptr;
  if (OnePerDocument())
    if (CBaseAppView* v = FindView(pDoc)) return ActivateView(v->GetFrame());
  auto* tmpl = dynamic_cast<CBaseDocTemplate*>(pDoc->GetDocTemplate());
  if (!tmpl) return nullptr;
  const CRuntimeClass* frameClass = GetFrameClass();
  const CRuntimeClass* viewClass = GetViewClass();
  // The swap leaves the template's own classes in the two locals, and the same call below puts
  // them back. Without that second swap, the template's next frame would be of this kind too.
  tmpl->ExchangeClasses(frameClass, viewClass);
  CWnd* frame = tmpl->CreateNewFrame(pDoc->GetDocument(), nullptr);
  if (frame) tmpl->InitialUpdateFrame(frame, pDoc->GetDocument(), TRUE);
  tmpl->ExchangeClasses(frameClass, viewClass);
  return frame ? CBaseAppView::FromWnd(frame) : nullptr;
}

CBaseAppView* CBaseAppViewFactory::ActivateView(CWnd* pWnd) {
  CBaseAppView* v = CBaseAppView::FromWnd(pWnd);
  if (!v) return nullptr;
  CWnd* frame = v->GetFrame();
  // A view whose frame has no window is still returned, just not shown.
  if (!frame || !frame->m_hWnd) return v;
  auto* child = dynamic_cast<CMDIChildWnd*>(frame);
  CMDIFrameWnd* main = child ? child->GetMDIFrame() : nullptr;
  // A minimised one comes back.
  if (!main) frame->ShowWindow(SW_SHOWNORMAL);
  else if (IsIconic(frame->m_hWnd)) main->MDIRestore(frame);
  else main->MDIActivate(frame);
  return v;
}

CBaseAppView* CBaseAppViewFactory::FindOtherView(CBaseAppView* pView) {
  // From the top of the MDI client's z-order down; views outside it (no
  // main window) newest first.
  CWnd* frame = pView ? pView->GetFrame() : nullptr;
  auto* child = dynamic_cast<CMDIChildWnd*>(frame);
  if (CMDIFrameWnd* main = child ? child->GetMDIFrame() : nullptr) {
    for (CMDIChildWnd* c : main->MDIGetChildren()) {
      CBaseAppView* v = CBaseAppView::FromWnd(c);
      if (v && v != pView && v->GetFactory() == this) return v;
    }
    // Inside an MDI client the search ends here and does not fall back to the live list.
    return nullptr;
  }
  const auto& live = CBaseAppView::LiveViews();
  for (auto it = live.rbegin(); it != live.rend(); ++it)
    if (*it != pView && (*it)->GetFactory() == this) return *it;
  return nullptr;
}

BOOL CBaseAppViewFactory::InitAll(Registry* pRegistry) {
  // Stored before the loop, so that an Init can already reach the registry through GetRegistry.
  // The first failure ends the loop, and factories later in view-id order are then not
  // initialised.
  g_pRegistry = pRegistry;
  if (!pRegistry) return TRUE;
  for (auto& [id, f] : *pRegistry)
    if (!f->Init()) return FALSE;
  return TRUE;
}

BOOL CBaseAppViewFactory::AfterInitAll() {
  if (g_pRegistry)
    for (auto& [id, f] : *g_pRegistry)
      if (!f->AfterInit()) return FALSE;
  return TRUE;
}

BOOL CBaseAppViewFactory::ExitAll() {
  if (!g_pRegistry) return TRUE;
  for (auto& [id, f] : *g_pRegistry)
    if (!f->Exit()) return FALSE;
  return TRUE;
}
