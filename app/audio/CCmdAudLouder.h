// Edit > Audio > 3dB Louder: stock fade 0.
#pragma once

#include "CCmdAudVolume.h"

class CCmdAudLouder : public CCmdAudVolume {
 public:
  CCmdAudLouder();
  UINT GetCommandId() override { return 32859; }
};
