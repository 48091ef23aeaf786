/*
 * Asks the wave core for the output position; 0 while closed or without a core.
 */
#include "CWaveOutDev.h"

#include "IDXWaveCore.h"

DWORD CWaveOutDev::GetPosition() { return IsOpen() && theWaveCore ? theWaveCore->OutPosition(m_pBlock) : 0; }
