// The device record of a wave-in port.
#pragma once

#include <vector>

#include "CWaveDev.h"

class CWaveInDev : public CWaveDev {
public:
  using CWaveDev::CWaveDev;
  DWORD GetPosition() override;

  // The song position of each buffer's first frame (one per buffer of the
  // device block; sized with the block, so the streaming side never allocates).
  std::vector<LONG> m_starts;
};
