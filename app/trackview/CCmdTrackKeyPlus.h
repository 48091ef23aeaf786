// Track > Property > Key+: a transposition in semitones.
#pragma once

#include "CCmdSetTrackProperty.h"

class CCmdTrackKeyPlus : public CCmdSetTrackProperty {
 public:
  CCmdTrackKeyPlus();
  UINT GetCommandId() override { return 32920; }
  const TrackPropDef& Def() const override;
};
