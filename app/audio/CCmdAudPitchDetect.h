// Edit > Audio > Pitch Detection: it asks nothing in the first dialog step.
#pragma once

#include "CCmdAudBase.h"
#include "win32/Guid.h"

class CCmdAudPitchDetect : public CCmdAudBase {
 public:
  CCmdAudPitchDetect();
  UINT GetCommandId() override { return 32856; }
  GUID GetPresetClassId() override;

  BOOL DoParamDialog() override { return FALSE; }
};
