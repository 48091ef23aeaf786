#include "CMixbridgeConsoleViewFactory.h"

#include "AppViews.h"
#include "CChildFrame.h"
#include "CMixbridgeConsoleView.h"
#include "CScheduleThread.h"
#include "Mixbridge.h"
#include "MixbridgeRes.h"

CMixbridgeConsoleViewFactory& GetMixbridgeConsoleViewFactory() {
  static CMixbridgeConsoleViewFactory factory;
  return factory;
}

void CMixbridgeConsoleViewFactory::GetGUID(GUID* pGuid) { *pGuid = CMixbridgeConsoleView::kGuid; }
const CRuntimeClass* CMixbridgeConsoleViewFactory::GetFrameClass() { return RUNTIME_CLASS(CChildFrame); }
const CRuntimeClass* CMixbridgeConsoleViewFactory::GetViewClass() { return RUNTIME_CLASS(CMixbridgeConsoleView); }
UINT CMixbridgeConsoleViewFactory::GetIconId() { return IDI_MIXBRIDGE_CONSOLE; }
UINT CMixbridgeConsoleViewFactory::GetAcceleratorId() const { return IDR_MIXBRIDGE_CONSOLE_ACCEL; }

BOOL CMixbridgeConsoleViewFactory::AcceptsChunk(const GUID* pGuid, DWORD) {
  return pGuid && *pGuid == CMixbridgeConsoleView::kGuid;
}

BOOL CMixbridgeConsoleViewFactory::Init() {
  // The built-in drivers enter the registry before any console asks.
  MixbridgeRegisterBuiltIns();
  // Another kind may have started the thread already; a console without
  // it only has no meters.
  GetScheduleThread().Start(THREAD_PRIORITY_NORMAL);
  return TRUE;
}

void RegisterMixbridgeViewFactory(CBaseAppViewFactory::Registry* pRegistry) {
  if (pRegistry) (*pRegistry)[ID_VIEW_MIXBRIDGE] = &GetMixbridgeConsoleViewFactory();
}
