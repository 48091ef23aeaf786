// How long the track source's disk reading takes (CLoadMonitor). One static
// instance, registered with the engine while the library is loaded.
#pragma once

#include "CLoadMonitor.h"
#include "IAudAdvise.h"

class CDiskMonitor : public IAudDiskMeter, public CLoadMonitor {
public:
  CDiskMonitor();
  ~CDiskMonitor();
  int GetDiskLoad() override { return GetPercent(); }
};

extern CDiskMonitor theDiskMonitor;
