// The staff view's kind of view: its GUID in window-layout streams (and the
// older one whose records it still reads), its frame and view classes, its
// icon and its tool-bar resource; it refuses to open a staff view on a song
// whose meters it cannot show.
#pragma once

#include "CAppViewFactory.h"
#include "CBaseAppViewFactory.h"

class CStaffViewFactory : public CAppViewFactory {
 public:
  static CStaffViewFactory* GetInstance();
  void GetGUID(GUID* pGuid) override;
  const CRuntimeClass* GetFrameClass() override;
  const CRuntimeClass* GetViewClass() override;
  UINT GetIconId() override;
  UINT GetResourceId() const;
  BOOL AcceptsChunk(const GUID* pGuid, DWORD nLength) override;
  BOOL Init() override;
  // Null, after message 16538, when a meter of the song reaches 16 quarters.
  CBaseAppView* OpenView(CBaseDocument* pDoc) override;
  // The identity of the older records (version 1).
  static void GetOldGUID(GUID* pGuid);
};

// Enters the staff view's factory under View > Staff.
void RegisterStaffViewFactories(CBaseAppViewFactory::Registry* pRegistry);
