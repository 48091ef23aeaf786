// An audio command that applies a gain curve: one of the audio engine's
// stock fades, named by its number.
#pragma once

#include "CCmdAud.h"

class CCmdAudVolume : public CCmdAud {
 public:
  explicit CCmdAudVolume(int nStockFade);
  BOOL Process(CAudTrack* pTrack, LONG lStart, LONG lEnd) override;
  int m_nStockFade;
};
