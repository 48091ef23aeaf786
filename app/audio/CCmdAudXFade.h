// Edit > Audio > Crossfade: the two parameter blocks its dialog makes (owned).
#pragma once

#include "CCmdAud.h"

class CCmdAudXFade : public CCmdAud {
 public:
  CCmdAudXFade();
  ~CCmdAudXFade() override;
  UINT GetCommandId() override { return 32863; }
  BOOL ApplyToTrack(CTrkEvtSelection*) override { return FALSE; }

  void* m_apParams[2];
};
