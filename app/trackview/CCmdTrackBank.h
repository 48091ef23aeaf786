// Track > Property > Bank (-1: none).
#pragma once

#include "CCmdSetTrackProperty.h"

class CCmdTrackBank : public CCmdSetTrackProperty {
 public:
  CCmdTrackBank();
  UINT GetCommandId() override { return 32923; }
  // The returned reference stays valid, because the definition is a function-local static.
  const TrackPropDef& Def() const override;
};
