/*
 * Constructing the static meter registers it with the engine; destroying it withdraws it.
 */
#include "CProcessorMonitor.h"

#include "AudLibrary.h"

CProcessorMonitor theProcessorMonitor;

CProcessorMonitor::CProcessorMonitor() { AudSetProcessorMeter(this); }
CProcessorMonitor::~CProcessorMonitor() { AudSetProcessorMeter(nullptr); }
