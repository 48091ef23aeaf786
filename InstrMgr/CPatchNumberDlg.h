// "Patch Number": the patch under which a dropped note-name list is filed
// (-1 for any patch). The caller sets it before and reads it after OK.
#pragma once

#include "CGenDialog.h"
#include "CPropPlain.h"

class CPatchNumberDlg : public CGenDialog {
 public:
  explicit CPatchNumberDlg(CWnd* pParent = nullptr);
  CPropInt m_nPatch;
};
