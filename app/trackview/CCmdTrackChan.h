// Track > Property > Channel.
#pragma once

#include "CCmdSetTrackProperty.h"

class CCmdTrackChan : public CCmdSetTrackProperty {
 public:
  CCmdTrackChan();
  UINT GetCommandId() override { return 32919; }
};
