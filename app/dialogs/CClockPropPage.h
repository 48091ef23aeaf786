// The Clock page of the project options: the song's clock source, its
// timebase (one of twelve ticks-per-quarter values), the SMPTE/MTC format
// and the SMPTE offset in frames (shown as hours:minutes:seconds:frames).
#pragma once

#include "CGenPropertyPage.h"
#include "CPropPlain.h"
#include "CPropTime.h"

class CClockPropPage : public CGenPropertyPage {
public:
  enum ETimebase {
    TB48, TB72, TB96, TB120, TB144, TB168, TB192, TB216, TB240, TB360, TB384, TB480, TimebaseCount
  };
  // Ticks per quarter of an index (120 outside the table), and the index of
  // a timebase (TB120 when the table lacks it).
  static int TimebaseOf(int index);
  static int IndexOf(int ticks);
  static bool InTable(int ticks);

  CClockPropPage();
  BOOL OnCommand(WPARAM w, LPARAM l) override;

  CPropEnum m_clock, m_timebase, m_format;
  CPropFrames m_offset;
  // Set when the user clicked one of the timebase buttons: a timebase that
  // is not in the table is replaced only then.
  bool m_bTimebaseChosen = false;
};
