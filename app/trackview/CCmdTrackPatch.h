// Track > Property > Patch.
#pragma once

#include "CCmdSetTrackProperty.h"

class CCmdTrackPatch : public CCmdSetTrackProperty {
 public:
  CCmdTrackPatch();
  UINT GetCommandId() override { return 32924; }
};
