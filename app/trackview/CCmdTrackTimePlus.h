// Track > Property > Time+: an offset in ticks.
#pragma once

#include "CCmdSetTrackProperty.h"

class CCmdTrackTimePlus : public CCmdSetTrackProperty {
 public:
  CCmdTrackTimePlus();
  UINT GetCommandId() override { return 32922; }
  const TrackPropDef& Def() const override;
};
