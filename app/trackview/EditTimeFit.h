// The guard of the edit commands that move events: an event record holds
// its time in 24 bits (CEvent::MaxTime), so a move past that fails the
// command with one message rather than letting the time wrap and the event
// jump somewhere else.
#pragma once

#include "CEvent.h"

inline BOOL EditTimeFits(LONGLONG nTime) { return nTime >= 0 && nTime <= CEvent::MaxTime; }

// Tells the user that a move went out of range (the command fails).
void ReportEditTimeOutOfRange();
