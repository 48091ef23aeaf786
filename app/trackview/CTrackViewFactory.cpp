/*
 * Names the frame and view classes of the track view and tells by GUID which saved layout chunks
 * belong to it.
 */
#include "CTrackViewFactory.h"

#include "CTrackView.h"
#include "CTrackViewFrame.h"

const GUID CTrackViewFactory::kGuid = {0x8EA627E0, 0x304B, 0x11D2, {0xAF, 0x6A, 0x00, 0x10, 0x4B, 0xC9, 0x20, 0x0C}};
const GUID CTrackViewFactory::kOldGuid = {0x14646780, 0xF781, 0x11CF, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};

CTrackViewFactory& CTrackViewFactory::GetInstance() {
  static CTrackViewFactory factory;
  return factory;
}

void CTrackViewFactory::GetGUID(GUID* pGuid) { *pGuid = kGuid; }
const CRuntimeClass* CTrackViewFactory::GetFrameClass() { return RUNTIME_CLASS(CTrackViewFrame); }
const CRuntimeClass* CTrackViewFactory::GetViewClass() { return RUNTIME_CLASS(CTrackView); }

BOOL CTrackViewFactory::AcceptsChunk(const GUID* pGuid, DWORD) {
  // A null id is refused; the length is not looked at, so LoadLayout checks for a short read
  // itself.
  return pGuid && (*pGuid == kGuid || *pGuid == kOldGuid);
}
