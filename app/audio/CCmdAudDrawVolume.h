// The Line tool's volume drawing: one straight gain ramp over the selected
// range (one curve across every event in it), as an undoable step named
// "Draw Audio Volume" that no menu or script reaches.
#pragma once

#include "CCmdAudVolume.h"

class CCmdAudDrawVolume : public CCmdAudVolume {
 public:
  explicit CCmdAudDrawVolume(const AudFadeParams* pSegments);
  // The ramp from one gain to the other (16384 is unity); null when memory
  // runs out.
  static CCmdAudDrawVolume* ForLine(LONG lStartGain, LONG lEndGain);

  LPCSTR GetName() override;
  LPCSTR GetKslName() override { return ""; }
  UINT GetCommandId() override { return (UINT)-1; }
};
