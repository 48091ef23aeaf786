// Edit > Tempo Change: changes the tempo over the selection.
#pragma once

#include "CCommand.h"
#include "win32/Guid.h"

class CCmdTempoChange : public CCommand {
 public:
  CCmdTempoChange();
  UINT GetCommandId() override { return 33276; }

  // The class identifier of the tempo change (the command's presets are
  // those of the tempo dialog).
  virtual GUID GetTempoChangeClassId();
  int m_nMode;
};
