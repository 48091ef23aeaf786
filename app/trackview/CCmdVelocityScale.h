// Edit > Scale Velocity: sets the velocities of the selected notes and wave
// events along a straight line over the selection's time range, from a
// begin value at From to an end value at Thru, as velocities or as
// percentages of each event's own.
#pragma once

#include "CCommand.h"
#include "CPropPlain.h"
#include "IForEach.h"

class CCmdVelocityScale : public CCommand, public IForEachEvent {
 public:
  CCmdVelocityScale();
  UINT GetCommandId() override { return 32871; }
  LPCSTR GetKslName() override { return "EditVelocityScale40"; }

  BOOL Execute(CTrkEvtSelection* pSel) override;
  int GetScriptProperties(CProperty** ppOut, int nMax) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) override;

  // The value of the line at a time (ticks), in 64 bits: huge begin and end
  // values from a script do not overflow.
  LONGLONG ValueAt(LONG t) const;

  CPropInt m_begin;
  CPropInt m_end;
  CPropBool m_bPercent;
  LONG m_nFrom, m_nThru;  // ticks, taken by Body
};
