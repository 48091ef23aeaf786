#include "CCmdAudReverse.h"

#include "CAudFx.h"

CCmdAudReverse::CCmdAudReverse() {}

// Each clip's part of the range is a range of its own.
BOOL CCmdAudReverse::ApplyToTrack(CTrkEvtSelection*) {
  CAudFxReverse fx;
  return ApplyPerEvent(fx);
}
