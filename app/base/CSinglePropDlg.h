// A dialog that asks for one typed value, with its caption and label.
#pragma once

#include <string>

#include "CGenDialog.h"

class CSinglePropDlg : public CGenDialog {
 public:
  CSinglePropDlg(CProperty* pValue, const std::string& caption, const std::string& label, UINT nHelpId = 0,
                 CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;

  CProperty* m_pValue;
  std::string m_strCaption, m_strLabel;
  UINT m_nHelpId;
};
