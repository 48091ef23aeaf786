// What the processor and disk monitors share: a ring of the last 16 measured
// durations and their mean as a fraction of one device buffer's play time.
// One thread measures at a time; GetLoad takes no lock.
#pragma once

#include "win32/Win32Types.h"

class CLoadMonitor {
public:
  void StartTiming();
  void StopTiming();
  // 1.0: the work takes as long as one device buffer plays. E_POINTER for null.
  HRESULT GetLoad(float* value);
  // The load in percent, for the engine's meters.
  int GetPercent();

private:
  double m_dur[16] = {};   // seconds
  LONGLONG m_llStart = 0;
  int m_nIndex = 0;
};
