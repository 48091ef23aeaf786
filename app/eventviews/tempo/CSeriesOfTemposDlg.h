// The Insert Series of Tempos dialog: the time range From..Thru, the begin
// and end tempos, the step (hundredths of a BPM) and the Stretch Audio
// choice, which stays hidden and as the command set it.
#pragma once

#include "CGenDialog.h"
#include "CPropPlain.h"
#include "CPropTime.h"

class CSeriesOfTemposDlg : public CGenDialog {
 public:
  CSeriesOfTemposDlg(CPropTime* pFrom, CPropTime* pThru, CPropIntFix100* pBegin, CPropIntFix100* pEnd,
                     CPropIntFix100* pStep, CPropBool* pStretch, CSeq* pSeq, CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
};
