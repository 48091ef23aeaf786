#include "CCmdAudNormalize.h"

#include "CAudFx.h"

CCmdAudNormalize::CCmdAudNormalize() {}

// Each clip's part of the range is a range of its own.
BOOL CCmdAudNormalize::Process(CAudTrack* pTrack, LONG lStart, LONG lEnd) {
  CAudFxNormalize fx;
  return ApplyFx(fx, pTrack, 1, lStart, lEnd);
}
