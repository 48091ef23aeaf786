// Edit > Audio > 3dB Quieter: stock fade 1.
#pragma once

#include "CCmdAudVolume.h"

class CCmdAudSofter : public CCmdAudVolume {
 public:
  CCmdAudSofter();
  UINT GetCommandId() override { return 32860; }
};
