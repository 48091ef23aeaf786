// Track > Property > Patch (-1: none).
#pragma once

#include "CCmdSetTrackProperty.h"

// Adds only a command id, a start value and a property record.
class CCmdTrackPatch : public CCmdSetTrackProperty {
 public:
  CCmdTrackPatch();
  UINT GetCommandId() override { return 32924; }
  const TrackPropDef& Def() const override;
};
