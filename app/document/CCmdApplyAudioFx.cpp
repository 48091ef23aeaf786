/*
 * Refuses to apply audio effects for every document it is given.
 */
#include "CCmdApplyAudioFx.h"

CCmdApplyAudioFx::CCmdApplyAudioFx() {}

BOOL CCmdApplyAudioFx::CanApply(CTarvelinDoc*) { return FALSE; }
