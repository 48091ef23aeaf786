// Track > Property > Port.
#pragma once

#include "CCmdSetTrackProperty.h"

class CCmdTrackPort : public CCmdSetTrackProperty {
 public:
  CCmdTrackPort();
  UINT GetCommandId() override { return 32918; }
};
