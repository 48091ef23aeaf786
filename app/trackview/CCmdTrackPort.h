// Track > Property > Port: the output port (audio outputs below 0).
#pragma once

#include "CCmdSetTrackProperty.h"

class CCmdTrackPort : public CCmdSetTrackProperty {
 public:
  CCmdTrackPort();
  UINT GetCommandId() override { return 32918; }
  const TrackPropDef& Def() const override;
};
