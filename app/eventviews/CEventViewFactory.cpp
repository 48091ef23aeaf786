/*
 * Hands the framework one shared factory object that answers with the identifiers, classes and
 * resources of this window kind, and enters that object in a registry keyed by menu command.
 */
#include "CEventViewFactory.h"

#include "CEventView.h"
#include "CEventViewFrame.h"
#include "EventListRes.h"
#include "TarvelinRes.h"

CEventViewFactory* CEventViewFactory::GetInstance() {
  // Built on the first call and alive until the program ends, so the registry can keep the plain
  // pointer.
  static CEventViewFactory factory;
  return &factory;
}

void CEventViewFactory::GetGUID(GUID* pGuid) {
  // {14646781-F781-11CF-B2A5-00AA0061EA5D}
  *pGuid = {0x14646781u, 0xF781, 0x11CF, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};
}

const CRuntimeClass* CEventViewFactory::GetFrameClass() { return RUNTIME_CLASS(CEventViewFrame); }
const CRuntimeClass* CEventViewFactory::GetViewClass() { return RUNTIME_CLASS(CEventView); }
UINT CEventViewFactory::GetIconId() { return IDI_EVENTLIST; }
UINT CEventViewFactory::GetAccelId() const { return IDR_EVENTLIST_ACCEL; }

void RegisterEventViewFactories(CBaseAppViewFactory::Registry* pRegistry) {
  if (pRegistry) (*pRegistry)[ID_VIEW_EVENTLIST] = CEventViewFactory::GetInstance();
}
