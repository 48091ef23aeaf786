// The MIDI Out page of the project options: MIDI start, continue, stop and
// clock sent, start in place of continue, the song position pointer and its
// recipient's locate delay, controllers zeroed when play stops, the patch and
// controller search-back, machine control with the timecode master's unit
// id, and the sync output port (1-based). Its values are those a script sets
// with SettingsMidiOut, in that order.
#pragma once

#include "CGenPropertyPage.h"
#include "CPropPlain.h"
#include "CSeq.h"

class CMidiOutPropPage : public CGenPropertyPage {
 public:
  CMidiOutPropPage();
  // The nine values into the song's sync options (the port 0-based).
  void StoreTo(SeqMidiOutOptions& o) const;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  // Start-never-continue, the pointer and the sync port follow the clock
  // box; the locate delay needs the clock and the pointer; the unit id the
  // machine control box.
  void UpdateEnabling();

  CPropBool m_clock, m_useStart, m_spp;
  CPropInt m_locateDelay;
  CPropBool m_zeroControllers, m_searchback, m_mmc;
  CPropInt m_mmcUnit, m_port;
};
