#include "CCmdAudVolume.h"

#include "CAudFx.h"

CCmdAudVolume::CCmdAudVolume(int nStockFade) : m_nStockFade(nStockFade) {}

// The curve runs over the whole gathered range.
BOOL CCmdAudVolume::Process(CAudTrack* pTrack, LONG lStart, LONG lEnd) {
  const AudFadeParams* curve = AudGetStockFade(m_nStockFade);
  if (!curve) return FALSE;
  CAudFxFade fx(curve);
  return ApplyFx(fx, pTrack, FALSE, lStart, lEnd);
}
