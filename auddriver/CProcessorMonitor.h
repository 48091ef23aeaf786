// How long the renderer's service pass takes (CLoadMonitor). One static
// instance, registered with the engine while the library is loaded.
#pragma once

#include "CLoadMonitor.h"
#include "IAudAdvise.h"

class CProcessorMonitor : public IAudProcessorMeter, public CLoadMonitor {
public:
  CProcessorMonitor();
  ~CProcessorMonitor();
  int GetProcessorLoad() override { return GetPercent(); }
};

extern CProcessorMonitor theProcessorMonitor;
