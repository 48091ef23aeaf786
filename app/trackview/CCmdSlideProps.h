// The options of Slide: the amount and its unit, and what moves (events in
// tracks, markers).
#pragma once

#include "CPropPlain.h"

class CCmdSlideProps {
 public:
  CCmdSlideProps();
  enum Units { Measures = 0, Ticks = 1, Seconds = 2, Frames = 3 };
  // The unit as a typed value: an integer 0..3 (Units).
  using UnitsProp = CPropEnum;

  CPropInt m_amount;
  UnitsProp m_units;
  CPropBool m_bEvents;
  CPropBool m_bMarkers;
};

// Copies the value, minimum and maximum of one enumeration into another,
// leaving the other's kind (its class) as it is.
void AssignValueFields(CPropEnum& dst, const CPropEnum& src);
