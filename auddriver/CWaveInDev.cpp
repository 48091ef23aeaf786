/*
 * Asks the wave core for the input position; 0 while closed or without a core.
 */
#include "CWaveInDev.h"

#include "IDXWaveCore.h"

DWORD CWaveInDev::GetPosition() { return IsOpen() && theWaveCore ? theWaveCore->InPosition(m_pBlock) : 0; }
