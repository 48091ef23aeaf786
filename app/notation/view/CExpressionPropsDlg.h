// Expression Text Properties: an expression text's time and text. The
// staff view fills the values, runs the dialog and reads them after OK.
#pragma once

#include "CGenDialog.h"
#include "CPropPlain.h"
#include "CPropTime.h"

class CExpressionPropsDlg : public CGenDialog {
 public:
  explicit CExpressionPropsDlg(CWnd* pParent = nullptr);

  CPropTime m_time{0, 0, 2147483647};
  CPropText m_text{"", 2147483647};
};
