/*
 * Holds two plain process-wide values, the last error and a track limit.
 */
#include "Aud.h"

HRESULT theAudHR = S_OK;

namespace {
LONG s_lMaxTracks = 2147483647;
}

LONG AudGetMaxTracks() { return s_lMaxTracks; }

void AudSetMaxTracks(LONG lMaxTracks) { s_lMaxTracks = lMaxTracks; }
