// Edit > Audio > Parametric EQ.
#pragma once

#include "CCmdAud.h"
#include "win32/Guid.h"

class CCmdAudParamEq : public CCmdAud {
 public:
  CCmdAudParamEq();
  UINT GetCommandId() override { return 32858; }
  // The band list and its run are not built: the command stays disabled.
  BOOL ApplyToTrack(CTrkEvtSelection*) override { return FALSE; }
  GUID GetPresetClassId() override;
};
