// An audio command that applies a fixed gain curve (a fade segment list,
// copied into its own fade effect) to the selected audio: the base of 3dB
// Louder and Quieter and of the Line tool's volume drawing.
#pragma once

#include "CAudFx.h"
#include "CCmdAud.h"

class CCmdAudVolume : public CCmdAud {
 public:
  // The list ends with a segment of length 0; the fade keeps its own copy.
  explicit CCmdAudVolume(const AudFadeParams* pSegments);
  BOOL ApplyToTrack(CTrkEvtSelection* pSel) override;

  CAudFxFade m_fade;
  // 1: every event's part of the range is faded as a range of its own (the
  // curve restarts in each event); 0: one curve over the whole range.
  int m_perEvent;
};
