// A clock that the audio engine reads: the engine's or the timing core's.
#pragma once

#include "win32/Win32Types.h"

class CAudTimeMaster {
public:
  virtual DWORD GetClockCount() = 0;
  virtual DWORD GetClockPeriod() = 0;
  virtual DWORD GetClocksPerSec() = 0;
  virtual DWORD GetSampleTime() = 0;
  virtual DWORD GetAbsoluteMsecTime() = 0;

protected:
  ~CAudTimeMaster() = default;
};
