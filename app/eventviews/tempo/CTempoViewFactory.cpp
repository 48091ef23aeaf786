/*
 * One shared factory object, entered in the registry under ID_VIEW_TEMPO, answers with the GUID,
 * runtime classes and resource ids from which a tempo view is built.
 */
#include "CTempoViewFactory.h"

#include "CTempoView.h"
#include "CTempoViewFrame.h"
#include "TarvelinRes.h"
#include "TempoRes.h"

// {604AF580-6980-11D0-9D8D-00AA00A351BE}
const GUID CTempoViewFactory::kGuid = {0x604AF580u, 0x6980, 0x11D0, {0x9D, 0x8D, 0x00, 0xAA, 0x00, 0xA3, 0x51, 0xBE}};

CTempoViewFactory* CTempoViewFactory::GetInstance() {
  static CTempoViewFactory factory;
  return &factory;
}

void CTempoViewFactory::GetGUID(GUID* pGuid) { *pGuid = kGuid; }
const CRuntimeClass* CTempoViewFactory::GetFrameClass() { return RUNTIME_CLASS(CTempoViewFrame); }
const CRuntimeClass* CTempoViewFactory::GetViewClass() { return RUNTIME_CLASS(CTempoView); }
UINT CTempoViewFactory::GetIconId() { return IDI_TEMPOVIEW; }
UINT CTempoViewFactory::GetResourceId() const { return IDR_TEMPOVIEW; }

void RegisterTempoViewFactories(CBaseAppViewFactory::Registry* pRegistry) {
  // A null registry is ignored. The stored pointer leads to a function-local static, so nothing
  // may delete it.
  if (pRegistry) (*pRegistry)[ID_VIEW_TEMPO] = CTempoViewFactory::GetInstance();
}
