// The audio view's kind: its GUID in window-layout streams (and the older
// view's, whose chunks it takes too), its frame and view classes, its icon
// and its frame's tool bar and accelerators. One per song; entered in the
// view registry under View > Audio (32802).
#pragma once

#include "CAppViewFactory.h"

class CAudioViewFactory : public CAppViewFactory {
 public:
  void GetGUID(GUID* pGuid) override;
  const CRuntimeClass* GetFrameClass() override;
  const CRuntimeClass* GetViewClass() override;
  UINT GetIconId() override;
  UINT GetFrameResourceId() const;
  BOOL AcceptsChunk(const GUID* pGuid, DWORD nLength) override;

  static const GUID kGuid;
  static const GUID kOldGuid;
};

CAudioViewFactory& GetAudioViewFactory();

// Enters the audio view's factory into the registry under its menu command.
void RegisterAudioViewFactories(CBaseAppViewFactory::Registry* pRegistry);
