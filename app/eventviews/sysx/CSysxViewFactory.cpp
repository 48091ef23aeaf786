/*
 * Describes the bank view to the framework through one shared factory object, which is registered
 * under the view's command id and names the classes to create.
 */
#include "CSysxViewFactory.h"

#include "CChildFrame.h"
#include "CSysxView.h"
#include "SysxRes.h"
#include "TarvelinRes.h"

// {1464678E-F781-11CF-B2A5-00AA0061EA5D}
const GUID CSysxViewFactory::kGuid = {0x1464678Eu, 0xF781, 0x11CF, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};

// Built on the first call and kept until the program ends, so the pointer stored in the registry
// stays valid.
CSysxViewFactory* CSysxViewFactory::GetInstance() {
  static CSysxViewFactory factory;
  return &factory;
}

void CSysxViewFactory::GetGUID(GUID* pGuid) { *pGuid = kGuid; }
const CRuntimeClass* CSysxViewFactory::GetFrameClass() { return RUNTIME_CLASS(CChildFrame); }
const CRuntimeClass* CSysxViewFactory::GetViewClass() { return RUNTIME_CLASS(CSysxView); }
UINT CSysxViewFactory::GetIconId() { return IDI_SYSXVIEW; }

void RegisterSysxViewFactories(CBaseAppViewFactory::Registry* pRegistry) {
  // Registering again just writes the same pointer to the same entry.
  if (pRegistry) (*pRegistry)[ID_VIEW_SYSX] = CSysxViewFactory::GetInstance();
}
