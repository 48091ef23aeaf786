// The speaker beep: a tone of a frequency for a duration, or (duration
// 0xFFFFFFFF) until the next Beep. The tone goes to a sink; the device layer
// installs one that plays it through the default sound output, and a test
// may install its own to see the tones.
#pragma once

#include "Win32Types.h"

class IBeepSink {
public:
  virtual ~IBeepSink() = default;
  // freq 0: silence. durationMs 0xFFFFFFFF: until the next tone.
  virtual void Tone(DWORD freq, DWORD durationMs) = 0;
};

// Installs a sink (nullptr: none, beeps are silent); returns the previous one.
IBeepSink* SetBeepSink(IBeepSink* sink);

// freq 37..32767 Hz; a duration of 0 stops the tone. FALSE for a frequency out
// of range.
BOOL Beep(DWORD freq, DWORD durationMs);

// The system's alert sound for a message-box type (MB_OK, MB_ICONHAND ...):
// a short tone through the same sink. TRUE.
BOOL MessageBeep(UINT type);
