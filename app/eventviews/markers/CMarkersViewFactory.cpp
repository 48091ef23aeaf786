/*
 * Describes the markers view to the application through one shared factory object that supplies
 * its GUID, frame and view classes, icon and resource id. RegisterMapViewFactories enters that
 * object and the meter/key view's factory under their View command ids.
 */
#include "CMarkersViewFactory.h"

#include "CChildFrame.h"
#include "CMarkersView.h"
#include "CMeterKeyViewFactory.h"
#include "MapsRes.h"
#include "TarvelinRes.h"

// {14646789-F781-11CF-B2A5-00AA0061EA5D}
const GUID CMarkersViewFactory::kGuid = {0x14646789u, 0xF781, 0x11CF, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};

CMarkersViewFactory* CMarkersViewFactory::GetInstance() {
  // Built on the first call and kept until the program ends, so the registry can hold the plain
  // pointer.
  static CMarkersViewFactory factory;
  return &factory;
}

void CMarkersViewFactory::GetGUID(GUID* pGuid) { *pGuid = kGuid; }
const CRuntimeClass* CMarkersViewFactory::GetFrameClass() { return RUNTIME_CLASS(CChildFrame); }
const CRuntimeClass* CMarkersViewFactory::GetViewClass() { return RUNTIME_CLASS(CMarkersView); }
UINT CMarkersViewFactory::GetIconId() { return IDI_MARKERSVIEW; }
UINT CMarkersViewFactory::GetResourceId() const { return IDR_MARKERSVIEW; }

void RegisterMapViewFactories(CBaseAppViewFactory::Registry* pRegistry) {
  if (!pRegistry) return;
  (*pRegistry)[ID_VIEW_MARKERS] = CMarkersViewFactory::GetInstance();
  (*pRegistry)[ID_VIEW_METERKEY] = CMeterKeyViewFactory::GetInstance();
}
