// Track > Kill: removes the selected tracks (or the current track).
#pragma once

#include "CCommand.h"
#include "IForEach.h"

class CCmdTrackKill : public CCommand, public IForEachTrack {
 public:
  CCmdTrackKill();
  UINT GetCommandId() override { return 32930; }

  int OnTrack(CTrkEvtSelection* pSel, CTrack* pTrack) override { return FOREACH_NEXT; }
};
