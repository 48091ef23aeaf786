// The track console's kind: its GUID in window-layout streams (and that of
// older files), its child frame and view, icon and accelerators; one view
// per song, entered in the view registry under View > Console.
#pragma once

#include "CAppViewFactory.h"

class CTarvConsoleViewFactory : public CAppViewFactory {
public:
  void GetGUID(GUID* pGuid) override;
  const CRuntimeClass* GetFrameClass() override;
  const CRuntimeClass* GetViewClass() override;
  UINT GetIconId() override;
  UINT GetAcceleratorId() const;
  BOOL OnePerDocument() override { return TRUE; }
  BOOL AcceptsChunk(const GUID* pGuid, DWORD nLength) override;
  BOOL MayOpen(int nMode) override { return nMode == 0 || nMode == 2; }
  // The meters run on the shared scheduling thread.
  BOOL Init() override;
};

CTarvConsoleViewFactory& GetTarvConsoleViewFactory();

void RegisterConsoleViewFactories(CBaseAppViewFactory::Registry* pRegistry);
