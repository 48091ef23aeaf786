// Track > Wipe: empties the selected tracks (or the current track) of events.
#pragma once

#include "CCommand.h"
#include "IForEach.h"

class CCmdTrackWipe : public CCommand, public IForEachTrack {
 public:
  CCmdTrackWipe();
  UINT GetCommandId() override { return 32931; }

  int OnTrack(CTrkEvtSelection* pSel, CTrack* pTrack) override { return FOREACH_NEXT; }
};
