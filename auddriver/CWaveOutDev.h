// The device record of a wave-out port.
#pragma once

#include "CWaveDev.h"

class CWaveOutDev : public CWaveDev {
public:
  using CWaveDev::CWaveDev;
  DWORD GetPosition() override;
};
