/*
 * Ties ID_VIEW_PANEL to one shared factory object that names the panel view's chunk, frame class
 * and view class; registration also installs the panel dialogs, even when it is given no registry.
 */
#include "CPanelViewFactory.h"

#include "AppViews.h"
#include "CPanel.h"
#include "CPanelDialogs.h"
#include "CPanelView.h"
#include "CPanelViewFrame.h"

CPanelViewFactory* CPanelViewFactory::GetInstance() {
  static CPanelViewFactory factory;
  return &factory;
}

void CPanelViewFactory::GetGUID(GUID* pGuid) { *pGuid = kPanelViewChunk; }
const CRuntimeClass* CPanelViewFactory::GetFrameClass() { return RUNTIME_CLASS(CPanelViewFrame); }
const CRuntimeClass* CPanelViewFactory::GetViewClass() { return RUNTIME_CLASS(CPanelView); }

void RegisterPanelViewFactories(CBaseAppViewFactory::Registry* pRegistry) {
  if (pRegistry) (*pRegistry)[ID_VIEW_PANEL] = CPanelViewFactory::GetInstance();
  InstallPanelDialogs();
}
