#include "CCmdAudNormalize.h"

#include "CAudFx.h"

CCmdAudNormalize::CCmdAudNormalize() {}

// Each clip's part of the range is a range of its own.
BOOL CCmdAudNormalize::ApplyToTrack(CTrkEvtSelection*) {
  CAudFxNormalize fx;
  return ApplyPerEvent(fx);
}
