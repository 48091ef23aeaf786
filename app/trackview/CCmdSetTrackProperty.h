// The base of the track-property commands: the track to change (-1: the
// selected tracks, or the current track when none is selected) and the
// value to set. The command id is the derived class's.
#pragma once

#include "CCommand.h"
#include "IForEach.h"

class CCmdSetTrackProperty : public CCommand, public IForEachTrack {
 public:
  explicit CCmdSetTrackProperty(int nValue = 0);
  int OnTrack(CTrkEvtSelection* pSel, CTrack* pTrack) override { return FOREACH_NEXT; }
  int m_nTrack;
  int m_nValue;
};
