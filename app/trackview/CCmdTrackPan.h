// Track > Property > Pan.
#pragma once

#include "CCmdSetTrackProperty.h"

class CCmdTrackPan : public CCmdSetTrackProperty {
 public:
  CCmdTrackPan();
  UINT GetCommandId() override { return 32926; }
};
