// Staff View Print Configure: the rastral size (0 .. 8) the score prints at.
#pragma once

#include "CGenDialog.h"

class CPrintConfigDlg : public CGenDialog {
 public:
  explicit CPrintConfigDlg(int nRastralSize, CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  int m_nRastralSize;
};
