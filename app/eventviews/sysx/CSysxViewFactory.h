// The system-exclusive bank view's kind: its GUID in window-layout streams,
// the plain song frame, the view class and its icon.
#pragma once

#include "CAppViewFactory.h"
#include "CBaseAppViewFactory.h"

class CSysxViewFactory : public CAppViewFactory {
 public:
  static CSysxViewFactory* GetInstance();
  void GetGUID(GUID* pGuid) override;
  const CRuntimeClass* GetFrameClass() override;
  const CRuntimeClass* GetViewClass() override;
  UINT GetIconId() override;
  static const GUID kGuid;
};

void RegisterSysxViewFactories(CBaseAppViewFactory::Registry* pRegistry);
