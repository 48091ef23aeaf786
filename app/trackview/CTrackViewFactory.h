// The kind of the track view: one per song, opened by the document code and
// from saved layouts, found through the song's track grid. Entered in the
// view registry under 0x7FFFFFFE (no menu command opens it).
#pragma once

#include "CAppViewFactory.h"

class CTrackViewFactory : public CAppViewFactory {
 public:
  static CTrackViewFactory& GetInstance();

  void GetGUID(GUID* pGuid) override;
  const CRuntimeClass* GetFrameClass() override;
  const CRuntimeClass* GetViewClass() override;
  BOOL OnePerDocument() override { return TRUE; }
  // Its own chunks and those of the older track view.
  BOOL AcceptsChunk(const GUID* pGuid, DWORD nLength) override;

  static const GUID kGuid;
  static const GUID kOldGuid;
};
