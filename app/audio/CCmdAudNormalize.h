// Edit > Audio > Normalize.
#pragma once

#include "CCmdAud.h"

class CCmdAudNormalize : public CCmdAud {
 public:
  CCmdAudNormalize();
  UINT GetCommandId() override { return 32861; }
};
