// Track > Property > Volume.
#pragma once

#include "CCmdSetTrackProperty.h"

class CCmdTrackVolume : public CCmdSetTrackProperty {
 public:
  CCmdTrackVolume();
  UINT GetCommandId() override { return 32925; }
};
