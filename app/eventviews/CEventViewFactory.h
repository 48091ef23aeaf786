// The event list's kind of view: its GUID in window-layout streams, its frame
// and view classes, its icon and its frame's accelerators.
#pragma once

#include "CAppViewFactory.h"
#include "CBaseAppViewFactory.h"

class CEventViewFactory : public CAppViewFactory {
 public:
  static CEventViewFactory* GetInstance();
  void GetGUID(GUID* pGuid) override;
  const CRuntimeClass* GetFrameClass() override;
  const CRuntimeClass* GetViewClass() override;
  UINT GetIconId() override;
  UINT GetAccelId() const;
};

// Enters the event list's factory under its menu command (View > Event List).
void RegisterEventViewFactories(CBaseAppViewFactory::Registry* pRegistry);
