// The meter/key view's kind: its GUID in window-layout streams, the plain
// song frame, the view class, its icon and its resources (accelerators 400).
#pragma once

#include "CAppViewFactory.h"
#include "CBaseAppViewFactory.h"

class CMeterKeyViewFactory : public CAppViewFactory {
 public:
  static CMeterKeyViewFactory* GetInstance();
  void GetGUID(GUID* pGuid) override;
  const CRuntimeClass* GetFrameClass() override;
  const CRuntimeClass* GetViewClass() override;
  UINT GetIconId() override;
  UINT GetResourceId() const;
  static const GUID kGuid;
};

// Enters the markers view's and the meter/key view's factories under View >
// Markers and View > Meter/Key.
void RegisterMapViewFactories(CBaseAppViewFactory::Registry* pRegistry);
