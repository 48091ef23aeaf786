// Hairpin Properties: a hairpin's time, its direction (radio index 0
// "< Crescendo", 1 "> Diminuendo") and its duration. The staff view fills
// the values, runs the dialog and reads them after OK.
#pragma once

#include "CGenDialog.h"
#include "CPropPlain.h"
#include "CPropTime.h"

class CHairpinPropsDlg : public CGenDialog {
 public:
  explicit CHairpinPropsDlg(CWnd* pParent = nullptr);

  CPropTime m_time{0, 0, 2147483647};
  CPropInt m_direction{0};
  CPropDur m_duration{0};
};
