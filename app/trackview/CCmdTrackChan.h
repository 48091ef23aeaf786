// Track > Property > Channel: shown 0..16, stored one less (-1: each event's own).
#pragma once

#include "CCmdSetTrackProperty.h"

class CCmdTrackChan : public CCmdSetTrackProperty {
 public:
  CCmdTrackChan();
  UINT GetCommandId() override { return 32919; }
  const TrackPropDef& Def() const override;
};
