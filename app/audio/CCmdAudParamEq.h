// Edit > Audio > Parametric EQ.
#pragma once

#include "CCmdAud.h"
#include "win32/Guid.h"

class CCmdAudParamEq : public CCmdAud {
 public:
  CCmdAudParamEq();
  UINT GetCommandId() override { return 32858; }
  GUID GetPresetClassId() override;
};
