/*
 * Describes the meter/key view to the application through one shared factory object that supplies
 * its GUID, frame and view classes, icon and resource id.
 */
#include "CMeterKeyViewFactory.h"

#include "CChildFrame.h"
#include "CMeterKeyView.h"
#include "MapsRes.h"

// {14646785-F781-11CF-B2A5-00AA0061EA5D}
const GUID CMeterKeyViewFactory::kGuid = {0x14646785u, 0xF781, 0x11CF, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};

CMeterKeyViewFactory* CMeterKeyViewFactory::GetInstance() {
  // Created on first use; later calls return the same object.
  static CMeterKeyViewFactory factory;
  return &factory;
}

void CMeterKeyViewFactory::GetGUID(GUID* pGuid) { *pGuid = kGuid; }
const CRuntimeClass* CMeterKeyViewFactory::GetFrameClass() { return RUNTIME_CLASS(CChildFrame); }
const CRuntimeClass* CMeterKeyViewFactory::GetViewClass() { return RUNTIME_CLASS(CMeterKeyView); }
UINT CMeterKeyViewFactory::GetIconId() { return IDI_METERKEYVIEW; }
UINT CMeterKeyViewFactory::GetResourceId() const { return IDR_METERKEYVIEW; }
