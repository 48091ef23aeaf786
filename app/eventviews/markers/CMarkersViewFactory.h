// The markers view's kind: its GUID in window-layout streams, the plain
// song frame, the view class, its icon and its resources (tool bar and
// accelerators 398).
#pragma once

#include "CAppViewFactory.h"
#include "CBaseAppViewFactory.h"

class CMarkersViewFactory : public CAppViewFactory {
 public:
  static CMarkersViewFactory* GetInstance();
  void GetGUID(GUID* pGuid) override;
  const CRuntimeClass* GetFrameClass() override;
  const CRuntimeClass* GetViewClass() override;
  UINT GetIconId() override;
  UINT GetResourceId() const;
  static const GUID kGuid;
};
