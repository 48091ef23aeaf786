// Edit > Audio > Normalize.
#pragma once

#include "CCmdAud.h"

class CCmdAudNormalize : public CCmdAud {
 public:
  CCmdAudNormalize();
  BOOL Process(CAudTrack* pTrack, LONG lStart, LONG lEnd) override;
  UINT GetCommandId() override { return 32861; }
};
