// Edit > Audio > Normalize.
#pragma once

#include "CCmdAud.h"

// Overrides ApplyToTrack to run one normalizing effect over each event separately.
class CCmdAudNormalize : public CCmdAud {
 public:
  CCmdAudNormalize();
  BOOL ApplyToTrack(CTrkEvtSelection* pSel) override;
  UINT GetCommandId() override { return 32861; }
};
