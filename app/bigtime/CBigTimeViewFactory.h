// The Big Time view's kind: its GUID in window-layout streams, the plain
// song frame, the view class, its icon (421) and its bitmap and
// accelerators (507).
#pragma once

#include "CAppViewFactory.h"
#include "CBaseAppViewFactory.h"

class CBigTimeViewFactory : public CAppViewFactory {
 public:
  void GetGUID(GUID* pGuid) override;
  const CRuntimeClass* GetFrameClass() override;
  const CRuntimeClass* GetViewClass() override;
  UINT GetIconId() override;
  UINT GetResourceId() const;
  static const GUID kGuid;
};

// The one instance, made at start-up and destroyed at exit.
CBigTimeViewFactory* GetBigTimeViewFactory();
// Enters the kind under View > Big Time's id.
void RegisterBigTimeViewFactory(CBaseAppViewFactory::Registry* pRegistry);
