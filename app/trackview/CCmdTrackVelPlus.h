// Track > Property > Vel+: an offset added to every velocity.
#pragma once

#include "CCmdSetTrackProperty.h"

class CCmdTrackVelPlus : public CCmdSetTrackProperty {
 public:
  CCmdTrackVelPlus();
  UINT GetCommandId() override { return 32921; }
  const TrackPropDef& Def() const override;
};
