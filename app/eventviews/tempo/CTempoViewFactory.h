// The tempo view's kind: its GUID in window-layout streams, its frame and
// graph classes, its icon and its frame's resources (tool bar, bitmap and
// accelerators 371).
#pragma once

#include "CAppViewFactory.h"
#include "CBaseAppViewFactory.h"

class CTempoViewFactory : public CAppViewFactory {
 public:
  static CTempoViewFactory* GetInstance();
  void GetGUID(GUID* pGuid) override;
  const CRuntimeClass* GetFrameClass() override;
  const CRuntimeClass* GetViewClass() override;
  UINT GetIconId() override;
  UINT GetResourceId() const;
  static const GUID kGuid;
};

// Enters the tempo view's factory under View > Tempo.
void RegisterTempoViewFactories(CBaseAppViewFactory::Registry* pRegistry);
