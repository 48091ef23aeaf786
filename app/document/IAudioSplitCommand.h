// The two-time entry of the audio Split command, for the waveform view's
// Scissors tool (the view makes the command through the command factory).
#pragma once

#include "win32/Win32Types.h"

class CTrkEvtSelection;

class IAudioSplitCommand {
 public:
  // Cuts the selected audio events at both times (in either order), as one
  // run of the command; TRUE when it succeeded.
  virtual BOOL SplitAt(CTrkEvtSelection* pSel, LONG lTimeA, LONG lTimeB) = 0;

 protected:
  ~IAudioSplitCommand() = default;
};
