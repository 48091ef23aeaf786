// Edit > Audio > Reverse.
#pragma once

#include "CCmdAud.h"

class CCmdAudReverse : public CCmdAud {
 public:
  CCmdAudReverse();
  BOOL Process(CAudTrack* pTrack, LONG lStart, LONG lEnd) override;
  UINT GetCommandId() override { return 32864; }
};
