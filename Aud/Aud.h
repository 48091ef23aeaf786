// Library-wide state of the audio engine that every part of it reads: the
// last error and the track limit the engine was opened with.
#pragma once

#include "win32/Win32Types.h"

// The last failing HRESULT of any engine function, 0 when none. A plain
// shared value: the last writer wins.
extern HRESULT theAudHR;

// The track limit given when the engine was opened; 2147483647 (no limit)
// while it is not open.
LONG AudGetMaxTracks();
void AudSetMaxTracks(LONG lMaxTracks);
