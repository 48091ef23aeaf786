// The video view's kind: its GUID in window-layout streams, the plain song
// frame, the view class, its icon (551) and accelerators (550). One video
// view per song, opened from the song's block or a layout file.
#pragma once

#include "CAppViewFactory.h"
#include "CBaseAppViewFactory.h"

class CVideoViewFactory : public CAppViewFactory {
 public:
  void GetGUID(GUID* pGuid) override;
  const CRuntimeClass* GetFrameClass() override;
  const CRuntimeClass* GetViewClass() override;
  UINT GetIconId() override;
  UINT GetResourceId() const;
  BOOL OnePerDocument() override { return TRUE; }
  BOOL MayOpen(int nMode) override { return nMode == 0 || nMode == 2; }
  static const GUID kGuid;
};

// The one instance, made at start-up and destroyed at exit.
CVideoViewFactory* GetVideoViewFactory();
// Enters the kind under View > Video's id.
void RegisterVideoViewFactory(CBaseAppViewFactory::Registry* pRegistry);
