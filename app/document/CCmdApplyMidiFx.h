// The tool-bar button "Apply MIDI Effects": renders the MIDI effect chains
// of the selected tracks into their events.
#pragma once

#include "CCommand.h"

class CTarvelinDoc;

class CCmdApplyMidiFx : public CCommand {
 public:
  CCmdApplyMidiFx();
  UINT GetCommandId() override { return 33154; }
  // A selected track has a MIDI effect chain and the transport does not play.
  static BOOL CanApply(CTarvelinDoc* pDoc);
};
