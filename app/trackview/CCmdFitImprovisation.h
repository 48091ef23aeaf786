// Edit > Fit Improvisation: fits the tempo map to a played reference. It has
// no dialog: the interactive execution records its script line and runs.
#pragma once

#include "CCommand.h"

class CCmdFitImprovisation : public CCommand {
 public:
  CCmdFitImprovisation();
  UINT GetCommandId() override { return 32873; }
  LPCSTR GetKslName() override { return "EditFitImprov40"; }

  BOOL Execute(CTrkEvtSelection* pSel) override;
};
