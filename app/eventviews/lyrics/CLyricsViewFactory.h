// The lyrics view's kind: its GUID in window-layout streams, the plain song
// frame, the view class, its icon and accelerators.
#pragma once

#include "CAppViewFactory.h"
#include "CBaseAppViewFactory.h"

class CLyricsViewFactory : public CAppViewFactory {
 public:
  static CLyricsViewFactory* GetInstance();
  void GetGUID(GUID* pGuid) override;
  const CRuntimeClass* GetFrameClass() override;
  const CRuntimeClass* GetViewClass() override;
  UINT GetIconId() override;
  static const GUID kGuid;
};

void RegisterLyricsViewFactories(CBaseAppViewFactory::Registry* pRegistry);
