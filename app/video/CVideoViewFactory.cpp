/*
 * One static object describes the video view by its GUID, runtime classes and resource ids, and is
 * entered in the registry under the command id that opens the view.
 */
#include "CVideoViewFactory.h"

#include "CChildFrame.h"
#include "CVideoView.h"
#include "SongCmdRes.h"
#include "TarvelinRes.h"
#include "VideoViewRes.h"

// {010332E3-339B-11D2-9701-00E0290A0397}
const GUID CVideoViewFactory::kGuid = {0x010332E3u, 0x339B, 0x11D2, {0x97, 0x01, 0x00, 0xE0, 0x29, 0x0A, 0x03, 0x97}};

namespace {
CVideoViewFactory g_videoViewFactory;
}  // namespace

CVideoViewFactory* GetVideoViewFactory() { return &g_videoViewFactory; }

void CVideoViewFactory::GetGUID(GUID* pGuid) { *pGuid = kGuid; }
const CRuntimeClass* CVideoViewFactory::GetFrameClass() { return RUNTIME_CLASS(CChildFrame); }
const CRuntimeClass* CVideoViewFactory::GetViewClass() { return RUNTIME_CLASS(CVideoView); }
UINT CVideoViewFactory::GetIconId() { return IDI_VIDEOVIEW; }
UINT CVideoViewFactory::GetResourceId() const { return IDR_VIDEOVIEW; }

// A null registry is ignored. The registry gets a plain pointer to the static object, so it must
// not delete it.
void RegisterVideoViewFactory(CBaseAppViewFactory::Registry* pRegistry) {
  if (pRegistry) (*pRegistry)[ID_VIEW_VIDEO] = GetVideoViewFactory();
}
