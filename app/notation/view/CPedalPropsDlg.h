// Pedal Properties: a sustain pedal event's time, channel (1..16) and
// value (0 off .. 127 on). The staff view fills the values, runs the dialog
// and reads them after OK.
#pragma once

#include "CGenDialog.h"
#include "CPropPlain.h"
#include "CPropTime.h"

class CPedalPropsDlg : public CGenDialog {
 public:
  explicit CPedalPropsDlg(CWnd* pParent = nullptr);

  CPropTime m_time{0, 0, 2147483647};
  CPropInt m_channel{1, 1, 16};
  CPropInt m_value{64, 0, 127};
};
