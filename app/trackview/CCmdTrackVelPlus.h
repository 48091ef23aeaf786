// Track > Property > Vel+.
#pragma once

#include "CCmdSetTrackProperty.h"

class CCmdTrackVelPlus : public CCmdSetTrackProperty {
 public:
  CCmdTrackVelPlus();
  UINT GetCommandId() override { return 32921; }
};
