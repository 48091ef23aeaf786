// Edit > Audio > Graphic EQ.
#pragma once

#include "CCmdAud.h"
#include "win32/Guid.h"

class CCmdAudGraphEq : public CCmdAud {
 public:
  CCmdAudGraphEq();
  UINT GetCommandId() override { return 32857; }
  // The band list and its run are not built: the command stays disabled.
  BOOL ApplyToTrack(CTrkEvtSelection*) override { return FALSE; }
  GUID GetPresetClassId() override;
};
