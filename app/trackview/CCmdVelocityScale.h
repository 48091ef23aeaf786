// Edit > Scale Velocity: from a begin value to an end value, as values or
// percentages.
#pragma once

#include "CCommand.h"
#include "CPropPlain.h"

class CCmdVelocityScale : public CCommand {
 public:
  CCmdVelocityScale();
  UINT GetCommandId() override { return 32871; }
  LPCSTR GetKslName() override { return "EditVelocityScale40"; }

  CPropInt m_begin;
  CPropInt m_end;
  CPropBool m_bPercent;
};
