// The piano roll's kind of view: its GUIDs in window-layout streams (the
// current 100-byte record and the older 96-byte one), its frame and view
// classes, its icon and its frame's resources (tool bar, bitmap and
// accelerators 198).
#pragma once

#include "CAppViewFactory.h"
#include "CBaseAppViewFactory.h"

class CPianoRollViewFactory : public CAppViewFactory {
 public:
  static CPianoRollViewFactory* GetInstance();
  void GetGUID(GUID* pGuid) override;
  const CRuntimeClass* GetFrameClass() override;
  const CRuntimeClass* GetViewClass() override;
  UINT GetIconId() override;
  UINT GetResourceId() const;
  BOOL AcceptsChunk(const GUID* pGuid, DWORD nLength) override;

  static const GUID kGuid;
  static const GUID kOldGuid;
};

// Enters the piano roll's factory under View > Piano Roll.
void RegisterPianoRollViewFactories(CBaseAppViewFactory::Registry* pRegistry);

// A new piano roll on the active song that edits one controller of one
// track (the consoles' way in); the note row is collapsed. Returns 1.
int OpenPianoRollForTracks(CPianoRollViewFactory* pFactory, int nTrack, int nController, int nChannel);
