// The tool-bar button "Apply Audio Effects": renders the audio effect chains
// of the selected tracks into their audio.
#pragma once

#include "CCommand.h"

class CTarvelinDoc;

class CCmdApplyAudioFx : public CCommand {
 public:
  CCmdApplyAudioFx();
  UINT GetCommandId() override { return 33286; }
  // A selected track has an audio effect chain. Tracks carry no audio
  // effect chains in this build (the song keeps them unread), so none does.
  static BOOL CanApply(CTarvelinDoc* pDoc);
};
