// Edit > Quantize: its parameters come from its dialog or its script form.
#pragma once

#include "CCommand.h"
#include "win32/Guid.h"

class CCmdQuantize : public CCommand {
 public:
  CCmdQuantize();
  UINT GetCommandId() override { return 32865; }
  LPCSTR GetKslName() override { return "EditQuantize40"; }
  GUID GetPresetClassId() override;
};
