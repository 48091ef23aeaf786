// The Length dialog: the percentage (1..5000; 25..400 while audio is
// stretched) and whether start times and durations change. One dialog
// lives from its first use to the end of the program, so the values of one
// use are offered in the next. "Stretch Audio" is hidden.
#pragma once

#include "CGenDialog.h"
#include "CPropPlain.h"

class CLengthDlg : public CGenDialog {
 public:
  CLengthDlg();
  static CLengthDlg& Get();
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void SetPercentRange();

  CPropBool m_bStartTimes;
  CPropBool m_bDurations;
  CPropBool m_bStretchAudio;
  CPropInt m_percent;
};
