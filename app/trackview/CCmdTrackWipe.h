// Track > Wipe: empties the selected tracks (or the current track) of clips
// and keeps their settings.
#pragma once

#include "CCommand.h"
#include "IForEach.h"

class CCmdTrackWipe : public CCommand, public IForEachTrack {
 public:
  CCmdTrackWipe();
  UINT GetCommandId() override { return 32931; }

  BOOL Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int OnTrack(CTrkEvtSelection* pSel, CTrack* pTrack) override;
};
