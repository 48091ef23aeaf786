// The Select by Time dialog: From and Thru of the selection typed in, each a
// time in ticks from 0 to 2147483647 shown in the song's time format. The
// caller says which field has the focus first (From, or else Thru).
#pragma once

#include "CGenDialog.h"
#include "CPropTime.h"
#include "SelectByTimeRes.h"

class CSelectByTimeDlg : public CGenDialog {
 public:
  CSelectByTimeDlg(LONG nFrom, LONG nThru, CWnd* pParent = nullptr, BOOL bFocusFrom = TRUE);
  BOOL OnInitDialog() override;

  CPropTime m_from;
  CPropTime m_thru;
  BOOL m_bFocusFrom;
};
