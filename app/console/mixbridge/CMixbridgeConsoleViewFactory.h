// The Mixbridge console's view kind: its GUID in window layouts, its child
// frame and view, icon and accelerators, under View > Mixbridge Console.
#pragma once

#include "CAppViewFactory.h"

class CMixbridgeConsoleViewFactory : public CAppViewFactory {
public:
  void GetGUID(GUID* pGuid) override;
  const CRuntimeClass* GetFrameClass() override;
  const CRuntimeClass* GetViewClass() override;
  UINT GetIconId() override;
  UINT GetAcceleratorId() const;
  BOOL AcceptsChunk(const GUID* pGuid, DWORD nLength) override;
  // The meters run on the shared scheduling thread.
  BOOL Init() override;
};

CMixbridgeConsoleViewFactory& GetMixbridgeConsoleViewFactory();

void RegisterMixbridgeViewFactory(CBaseAppViewFactory::Registry* pRegistry);
