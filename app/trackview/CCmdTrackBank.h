// Track > Property > Bank.
#pragma once

#include "CCmdSetTrackProperty.h"

class CCmdTrackBank : public CCmdSetTrackProperty {
 public:
  CCmdTrackBank();
  UINT GetCommandId() override { return 32923; }
};
