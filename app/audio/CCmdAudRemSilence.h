// Edit > Audio > Remove Silence.
#pragma once

#include "CCmdAudBase.h"
#include "win32/Guid.h"

class CCmdAudRemSilence : public CCmdAudBase {
 public:
  CCmdAudRemSilence();
  UINT GetCommandId() override { return 32854; }
  GUID GetPresetClassId() override;
};
