// Edit > Groove Quantize: its parameters come from its dialog or its script
// form.
#pragma once

#include "CCommand.h"
#include "win32/Guid.h"

class CCmdGrooveQuantize : public CCommand {
 public:
  CCmdGrooveQuantize();
  UINT GetCommandId() override { return 32866; }
  LPCSTR GetKslName() override { return "EditGrooveQuantize40"; }
  GUID GetPresetClassId() override;
};
