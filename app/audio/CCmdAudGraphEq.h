// Edit > Audio > Graphic EQ.
#pragma once

#include "CCmdAud.h"
#include "win32/Guid.h"

class CCmdAudGraphEq : public CCmdAud {
 public:
  CCmdAudGraphEq();
  UINT GetCommandId() override { return 32857; }
  GUID GetPresetClassId() override;
};
