// Edit > Audio > Reverse.
#pragma once

#include "CCmdAud.h"

class CCmdAudReverse : public CCmdAud {
 public:
  CCmdAudReverse();
  UINT GetCommandId() override { return 32864; }
};
