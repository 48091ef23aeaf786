// The audio driver's callback object that the timing core calls: a short
// MIDI message for an audio track (controllers of its mixer), and the notice
// that playback under an external clock has actually begun.
#pragma once

#include "win32/Win32Types.h"

class CAudCoreAdvise {
public:
  virtual void OnTrackMessage(WORD track, DWORD message) = 0;
  virtual void OnSyncStart() = 0;

protected:
  ~CAudCoreAdvise() = default;
};
