// Track > Property > Pan (-1: not set).
#pragma once

#include "CCmdSetTrackProperty.h"

class CCmdTrackPan : public CCmdSetTrackProperty {
 public:
  CCmdTrackPan();
  UINT GetCommandId() override { return 32926; }
  const TrackPropDef& Def() const override;
};
