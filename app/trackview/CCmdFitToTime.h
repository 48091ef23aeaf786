// Edit > Fit to Time: makes the selection end at a new Thru, by moving the
// events or by changing the tempo map.
#pragma once

#include <climits>
#include "CCommand.h"
#include "CPropPlain.h"
#include "CPropTime.h"

class CCmdFitToTime : public CCommand {
 public:
  CCmdFitToTime();
  UINT GetCommandId() override { return 32872; }
  LPCSTR GetKslName() override { return "EditFitToTime40"; }

  CPropTime m_newThru;
  CPropBool m_bChangeEventTimes;
  CPropBool m_bStretchAudio;
};
