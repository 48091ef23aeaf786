// Track > Property > Key+.
#pragma once

#include "CCmdSetTrackProperty.h"

class CCmdTrackKeyPlus : public CCmdSetTrackProperty {
 public:
  CCmdTrackKeyPlus();
  UINT GetCommandId() override { return 32920; }
};
