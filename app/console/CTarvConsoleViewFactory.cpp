/*
 * Describes the track console to the view framework: one shared factory object names the frame,
 * view, icon and accelerators and is entered in the registry under the console's command id. The
 * GUID it hands out is the one SaveConsoleChunks writes as a song's layout version.
 */
#include "CTarvConsoleViewFactory.h"

#include "CChildFrame.h"
#include "CScheduleThread.h"
#include "CTarvConsoleView.h"
#include "ConsoleRes.h"
#include "TarvelinRes.h"

// Made on the first call and kept until the program ends, so the pointer stored in the registry
// stays valid.
CTarvConsoleViewFactory& GetTarvConsoleViewFactory() {
  static CTarvConsoleViewFactory factory;
  return factory;
}

void CTarvConsoleViewFactory::GetGUID(GUID* pGuid) { *pGuid = CTarvConsoleView::kGuid; }
const CRuntimeClass* CTarvConsoleViewFactory::GetFrameClass() { return RUNTIME_CLASS(CChildFrame); }
const CRuntimeClass* CTarvConsoleViewFactory::GetViewClass() { return RUNTIME_CLASS(CTarvConsoleView); }
UINT CTarvConsoleViewFactory::GetIconId() { return IDI_TARV_CONSOLE; }
UINT CTarvConsoleViewFactory::GetAcceleratorId() const { return IDR_TARV_CONSOLE_ACCEL; }

BOOL CTarvConsoleViewFactory::AcceptsChunk(const GUID* pGuid, DWORD) {
  return pGuid && (*pGuid == CTarvConsoleView::kGuid || *pGuid == CTarvConsoleView::kOldGuid);
}

BOOL CTarvConsoleViewFactory::Init() {
  CScheduleThread& t = GetScheduleThread();
  // Another kind may have started it already.
  return t.Start(THREAD_PRIORITY_NORMAL) || t.GetThreadId() != 0;
}

void RegisterConsoleViewFactories(CBaseAppViewFactory::Registry* pRegistry) {
  if (pRegistry) (*pRegistry)[ID_VIEW_CONSOLE] = &GetTarvConsoleViewFactory();
}
