// Track > Property > Time+.
#pragma once

#include "CCmdSetTrackProperty.h"

class CCmdTrackTimePlus : public CCmdSetTrackProperty {
 public:
  CCmdTrackTimePlus();
  UINT GetCommandId() override { return 32922; }
};
