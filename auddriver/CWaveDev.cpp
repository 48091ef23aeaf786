/*
 * Destroying a record frees its block while the wave core exists.
 */
#include "CWaveDev.h"

#include "IDXWaveCore.h"

CWaveDev::~CWaveDev() {
  if (m_pBlock && theWaveCore) theWaveCore->FreeDeviceBlock(m_pBlock);
}
