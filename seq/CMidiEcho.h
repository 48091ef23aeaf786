// The song's MIDI echo (thru) options: six 32-bit values that the song file
// stores and the engine hands to the timing core.
#pragma once

#include "win32/Win32Types.h"

struct CMidiEcho {
  enum Mode { ModeOff = 0, ModeManual = 1, ModeAuto = 2 };

  LONG m_nMode = ModeAuto;
  LONG m_nPort = 0;             // output port echoed to
  LONG m_nChannel = 0;          // -1 keeps each message's own channel
  LONG m_nKeyOffset = 0;
  LONG m_nVelocityOffset = 0;
  LONG m_nExcludedChannel = -1;  // an input channel neither echoed nor recorded; -1 none
};
static_assert(sizeof(CMidiEcho) == 24, "six 32-bit values");
