#include "CCmdAudReverse.h"

#include "CAudFx.h"

CCmdAudReverse::CCmdAudReverse() {}

// Each clip's part of the range is a range of its own.
BOOL CCmdAudReverse::Process(CAudTrack* pTrack, LONG lStart, LONG lEnd) {
  CAudFxReverse fx;
  return ApplyFx(fx, pTrack, 1, lStart, lEnd);
}
