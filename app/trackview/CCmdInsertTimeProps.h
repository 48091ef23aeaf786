// The options of Insert Time/Measures: where, how much in which unit, and what
// moves to make room (events in tracks, markers, meter/key changes, tempo
// changes).
#pragma once

#include <climits>
#include "CPropPlain.h"
#include "CPropTime.h"

class CCmdInsertTimeProps {
 public:
  CCmdInsertTimeProps();
  enum Units { Measures = 0, Ticks = 1, Seconds = 2, Frames = 3 };
  // The unit as a typed value: an integer 0..3 (Units).
  using UnitsProp = CPropEnum;

  CPropTime m_at;
  CPropInt m_amount;
  UnitsProp m_units;
  CPropBool m_bEvents;
  CPropBool m_bMarkers;
  CPropBool m_bMeterKeys;
  CPropBool m_bTempos;
  int m_nReserved;
};
