// "Bank Number": the bank under which a dropped patch-name list is filed
// (-1 for any bank). The caller sets it before and reads it after OK.
#pragma once

#include "CGenDialog.h"
#include "CPropPlain.h"

class CBankNumberDlg : public CGenDialog {
 public:
  explicit CBankNumberDlg(CWnd* pParent = nullptr);
  CPropInt m_nBank;
};
