// Edit > Deglitch: removes notes shorter, higher or softer than the
// thresholds. The measured values are filled when the dialog scans the
// selection (-1 until then).
#pragma once

#include "CCommand.h"
#include "CPropPlain.h"

class CCmdDeglitch : public CCommand {
 public:
  CCmdDeglitch();
  UINT GetCommandId() override { return 33261; }
  LPCSTR GetKslName() override { return "EditDeglitch"; }

  CPropInt m_duration;
  CPropPitch m_pitch;
  CPropInt m_velocity;
  int m_anMeasured[3];
  int m_anReserved[3];
};
