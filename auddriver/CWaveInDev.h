// The device record of a wave-in port.
#pragma once

#include "CWaveDev.h"

class CWaveInDev : public CWaveDev {
public:
  using CWaveDev::CWaveDev;
  DWORD GetPosition() override;
};
