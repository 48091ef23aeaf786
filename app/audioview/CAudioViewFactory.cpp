/*
 * Tells the view framework which GUIDs, window classes and resources belong to the audio view, and
 * enters one shared factory object in the registry.
 */
#include "CAudioViewFactory.h"

#include "AppViews.h"
#include "AudioViewRes.h"
#include "CAudioView.h"
#include "CAudioViewFrame.h"

const GUID CAudioViewFactory::kGuid = {0xAFA04700, 0xF97D, 0x11D1, {0x81, 0x1D, 0x00, 0x60, 0x08, 0x17, 0xC3, 0xC9}};
const GUID CAudioViewFactory::kOldGuid = {0x388C04E0, 0x5458, 0x11D0, {0x9D, 0x8D, 0x00, 0xAA, 0x00, 0xA3, 0x51, 0xBE}};

CAudioViewFactory& GetAudioViewFactory() {
  // The registry stores this object's address, which stays valid because a local static lives
  // until the program ends.
  static CAudioViewFactory factory;
  return factory;
}

void CAudioViewFactory::GetGUID(GUID* pGuid) { *pGuid = kGuid; }
const CRuntimeClass* CAudioViewFactory::GetFrameClass() { return RUNTIME_CLASS(CAudioViewFrame); }
const CRuntimeClass* CAudioViewFactory::GetViewClass() { return RUNTIME_CLASS(CAudioView); }
UINT CAudioViewFactory::GetIconId() { return IDI_AUDIOVIEW; }
UINT CAudioViewFactory::GetFrameResourceId() const { return IDR_AUDIOVIEW; }

BOOL CAudioViewFactory::AcceptsChunk(const GUID* pGuid, DWORD) {
  // A null GUID is refused before it is read.
  return pGuid && (*pGuid == kGuid || *pGuid == kOldGuid);
}

void RegisterAudioViewFactories(CBaseAppViewFactory::Registry* pRegistry) {
  if (pRegistry) (*pRegistry)[ID_VIEW_AUDIO] = &GetAudioViewFactory();
}
