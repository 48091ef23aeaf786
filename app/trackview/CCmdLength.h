// Edit > Length: scales start times and durations by a percentage.
#pragma once

#include <climits>
#include "CCommand.h"
#include "CPropPlain.h"

class CCmdLength : public CCommand {
 public:
  CCmdLength();
  UINT GetCommandId() override { return 32868; }
  LPCSTR GetKslName() override { return "EditLength40"; }

  CPropInt m_percent;
  CPropBool m_bStartTimes;
  CPropBool m_bDurations;
  CPropBool m_bStretchAudio;
};
