// Edit > Audio > Fade/Envelope: the fade parameters its dialog makes (owned).
#pragma once

#include "CCmdAud.h"

class CCmdAudFade : public CCmdAud {
 public:
  CCmdAudFade();
  ~CCmdAudFade() override;
  UINT GetCommandId() override { return 32862; }
  BOOL ApplyToTrack(CTrkEvtSelection*) override { return FALSE; }

  void* m_pFadeParams;
};
