// Edit > Interpolate.
#pragma once

#include "CCommand.h"
#include "win32/Guid.h"

class CCmdInterpolate : public CCommand {
 public:
  CCmdInterpolate();
  UINT GetCommandId() override { return 32867; }
  LPCSTR GetKslName() override { return "EditInterpolate"; }
  GUID GetPresetClassId() override;
};
