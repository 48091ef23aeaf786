/*
 * Ties the lyrics view to its GUID, frame class, view class and icon through one shared factory
 * object, and enters that object in a registry under the view's command ID.
 */
#include "CLyricsViewFactory.h"

#include "CChildFrame.h"
#include "CLyricsView.h"
#include "LyricsRes.h"
#include "TarvelinRes.h"

// {14646782-F781-11CF-B2A5-00AA0061EA5D}
const GUID CLyricsViewFactory::kGuid = {0x14646782u, 0xF781, 0x11CF, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};

CLyricsViewFactory* CLyricsViewFactory::GetInstance() {
  static CLyricsViewFactory factory;
  return &factory;
}

void CLyricsViewFactory::GetGUID(GUID* pGuid) { *pGuid = kGuid; }
const CRuntimeClass* CLyricsViewFactory::GetFrameClass() { return RUNTIME_CLASS(CChildFrame); }
const CRuntimeClass* CLyricsViewFactory::GetViewClass() { return RUNTIME_CLASS(CLyricsView); }
UINT CLyricsViewFactory::GetIconId() { return IDI_LYRICSVIEW; }

void RegisterLyricsViewFactories(CBaseAppViewFactory::Registry* pRegistry) {
  // The registry gets a pointer to a function-local static, so it must not delete it.
  if (pRegistry) (*pRegistry)[ID_VIEW_LYRICS] = CLyricsViewFactory::GetInstance();
}
