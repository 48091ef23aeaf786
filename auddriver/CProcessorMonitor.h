// How long the renderer's service pass takes, as a load: the mean
// of the last 16 measurements over the time one device buffer plays. One
// static instance, registered with the engine while the library is loaded.
#pragma once

#include "IAudAdvise.h"

class CProcessorMonitor : public IAudProcessorMeter {
public:
  CProcessorMonitor();
  ~CProcessorMonitor();
  void StartTiming();
  void StopTiming();
  // 1.0: the work takes as long as one device buffer plays. E_POINTER for null.
  HRESULT GetLoad(float* value);
  // The engine's meter: the load in percent.
  int GetProcessorLoad() override;

private:
  double m_dur[16] = {};   // seconds
  LONGLONG m_llStart = 0;
  int m_nIndex = 0;
};

extern CProcessorMonitor theProcessorMonitor;
