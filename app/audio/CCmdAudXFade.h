// Edit > Audio > Crossfade: every selected event that overlaps the next one
// (within the range) fades out over the overlap while the next fades in,
// with the curve of its dialog and its mirror image. One display of
// progress runs over all the pairs. Without an overlapping pair it says so
// and leaves no undo entry; run without its dialog it fails without change.
#pragma once

#include <vector>

#include "CAudFx.h"
#include "CCmdAud.h"

class CCmdAudXFade : public CCmdAud {
 public:
  CCmdAudXFade();
  UINT GetCommandId() override { return 32863; }
  BOOL Execute(CTrkEvtSelection* pSel) override;
  // A counting pass over the scratch track's pairs, then the applying pass.
  BOOL ApplyToTrack(CTrkEvtSelection* pSel) override;

  // The last crossfade curve of this run of the program ("Linear
  // Crossfade" at first).
  static int s_nLastCurve;

  std::vector<AudFadeParams> m_fadeOut, m_fadeIn;  // during Execute only
  BOOL m_bAnyPair;

 private:
  // Walks the pairs: counts two steps for each, and with bApply fades them.
  BOOL WalkPairs(BOOL bApply, int* pnSteps);
};
