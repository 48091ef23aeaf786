// The engine's clock as the audio engine reads it while the engine, not the
// audio device, is the master of song time. One static instance for the
// process; called on the audio engine's streaming threads, so nothing here
// takes a lock or blocks: the play song pointer and the core are read as
// they stand.
#pragma once

#include "CAudTimeMaster.h"

class CTimeMaster : public CAudTimeMaster {
public:
  DWORD GetClockCount() override;
  DWORD GetClockPeriod() override;
  DWORD GetClocksPerSec() override;
  DWORD GetSampleTime() override;
  DWORD GetAbsoluteMsecTime() override;

  static CTimeMaster* Get();

  // A time-code position in quarter frames as milliseconds at a rate in
  // frames per 100 seconds. The position is signed: a source that runs
  // before time 0 gives negative positions, truncated toward zero.
  static LONG QuarterFramesToMsec(LONG quarterFrames, int framesPer100Sec);
};
