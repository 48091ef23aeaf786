// The panel view's kind: its GUID (the chunk of a panel in window-layout
// streams and panel files), its frame and view classes. Any number of
// panels may be open on one song.
#pragma once

#include "CAppViewFactory.h"
#include "CBaseAppViewFactory.h"

class CPanelViewFactory : public CAppViewFactory {
 public:
  static CPanelViewFactory* GetInstance();
  void GetGUID(GUID* pGuid) override;
  const CRuntimeClass* GetFrameClass() override;
  const CRuntimeClass* GetViewClass() override;
  BOOL OnePerDocument() override { return FALSE; }
  BOOL MayOpen(int) override { return TRUE; }
};

void RegisterPanelViewFactories(CBaseAppViewFactory::Registry* pRegistry);
