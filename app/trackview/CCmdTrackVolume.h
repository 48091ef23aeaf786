// Track > Property > Volume (-1: not set).
#pragma once

#include "CCmdSetTrackProperty.h"

class CCmdTrackVolume : public CCmdSetTrackProperty {
 public:
  CCmdTrackVolume();
  UINT GetCommandId() override { return 32925; }
  const TrackPropDef& Def() const override;
};
