// The song's MIDI echo (thru) options: six 32-bit values that the song file
// stores and the engine hands to the timing core. The local-on port (the
// output whose keyboard sounds its own instrument, -1 none) is one value for
// the process, kept in VNXSEQ.INI.
#pragma once

#include "win32/Win32Types.h"

struct CMidiEcho {
  enum Mode { ModeOff = 0, ModeManual = 1, ModeAuto = 2 };

  CMidiEcho();

  LONG m_nMode = ModeAuto;
  LONG m_nPort = 0;             // output port echoed to
  LONG m_nChannel = 0;          // -1 keeps each message's own channel
  LONG m_nKeyOffset = 0;
  LONG m_nVelocityOffset = 0;
  LONG m_nExcludedChannel = -1;  // an input channel neither echoed nor recorded; -1 none

  void SetMode(int n, BOOL bApply);
  void SetPort(int n, BOOL bApply);
  void SetChannel(int n, BOOL bApply);
  void SetKeyOffset(int n, BOOL bApply);
  void SetVelocityOffset(int n, BOOL bApply);
  // Stores the process-wide port and always writes "LocalOnPort".
  void SetLocalOnPort(int nPort, BOOL bApply);
  static int GetLocalOnPort();

  // Hands the options to the timing core (nothing while the engine is closed).
  void Apply() const;
};
static_assert(sizeof(CMidiEcho) == 24, "six 32-bit values");
