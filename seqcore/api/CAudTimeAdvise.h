// Told by the audio driver where its sample position stands.
#pragma once

#include "win32/Win32Types.h"

class CAudTimeAdvise {
public:
  virtual void OnStart(DWORD samplePosition) = 0;
  virtual void OnNewTime(DWORD samplePosition, DWORD value) = 0;
  virtual void OnStop() = 0;

protected:
  ~CAudTimeAdvise() = default;
};
