// Track > Property > Status: its interactive execution toggles (value -1).
#pragma once

#include "CCmdSetTrackProperty.h"

class CCmdTrackMute : public CCmdSetTrackProperty {
 public:
  CCmdTrackMute();
  UINT GetCommandId() override { return 32916; }

  BOOL Execute(CTrkEvtSelection* pSel) override;
};
