// Edit > Audio > Reverse.
#pragma once

#include "CCmdAud.h"

// Reverses the selected audio through ApplyToTrack, event by event within the range.
class CCmdAudReverse : public CCmdAud {
 public:
  CCmdAudReverse();
  BOOL ApplyToTrack(CTrkEvtSelection* pSel) override;
  UINT GetCommandId() override { return 32864; }
};
