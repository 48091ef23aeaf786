/*
 * Answers the framework's questions about one kind of view from constants and runtime classes,
 * through a single static instance that both the accessor and the registry entry hand out. The
 * registry gets a plain pointer to that static object and must never delete it.
 */
#include "CBigTimeViewFactory.h"

#include "BigTimeRes.h"
#include "CBigTimeView.h"
#include "CChildFrame.h"
#include "TarvelinRes.h"

// {1464678B-F781-11CF-B2A5-00AA0061EA5D}
const GUID CBigTimeViewFactory::kGuid = {0x1464678Bu, 0xF781, 0x11CF, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};

namespace {
CBigTimeViewFactory g_bigTimeViewFactory;
}  // namespace

CBigTimeViewFactory* GetBigTimeViewFactory() { return &g_bigTimeViewFactory; }

void CBigTimeViewFactory::GetGUID(GUID* pGuid) { *pGuid = kGuid; }
const CRuntimeClass* CBigTimeViewFactory::GetFrameClass() { return RUNTIME_CLASS(CChildFrame); }
const CRuntimeClass* CBigTimeViewFactory::GetViewClass() { return RUNTIME_CLASS(CBigTimeView); }
UINT CBigTimeViewFactory::GetIconId() { return IDI_BIGTIMEVIEW; }
UINT CBigTimeViewFactory::GetResourceId() const { return IDR_BIGTIMEVIEW; }

void RegisterBigTimeViewFactory(CBaseAppViewFactory::Registry* pRegistry) {
  // A null registry is ignored.
  if (pRegistry) (*pRegistry)[ID_VIEW_BIGTIME] = GetBigTimeViewFactory();
}
