/*
 * Constructing the static object makes it the engine's disk meter; destroying it clears that with
 * null.
 */
#include "CDiskMonitor.h"

#include "AudLibrary.h"

CDiskMonitor theDiskMonitor;

CDiskMonitor::CDiskMonitor() { AudSetDiskMeter(this); }
CDiskMonitor::~CDiskMonitor() { AudSetDiskMeter(nullptr); }
