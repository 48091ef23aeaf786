// Edit > Retrograde: reverses the selected events in time. It has no dialog:
// the interactive execution records its script line and runs.
#pragma once

#include "CCommand.h"

class CCmdRetrograde : public CCommand {
 public:
  CCmdRetrograde();
  UINT GetCommandId() override { return 32869; }
  LPCSTR GetKslName() override { return "EditRetrograde40"; }

  BOOL Execute(CTrkEvtSelection* pSel) override;
};
