// A dialog that asks for one typed value of any property kind, with its
// caption and prompt (texts, or string ids) and an optional help id in
// place of the dialog's own. It lays itself out for the value when it
// opens: the prompt as wide as its text, then the value field, 62 average
// characters wide for a text and 14 for any other kind, then the buttons.
#pragma once

#include <string>

#include "CGenDialog.h"

class CSinglePropDlg : public CGenDialog {
 public:
  CSinglePropDlg(CProperty* pValue, const std::string& caption, const std::string& label, UINT nHelpId = 0,
                 CWnd* pParent = nullptr);
  CSinglePropDlg(CProperty* pValue, UINT nCaptionId, UINT nLabelId, UINT nHelpId = 0, CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;

  // The value field's width in average character widths for the value.
  static int FieldChars(const CProperty* pValue);

  CProperty* m_pValue;
  std::string m_strCaption, m_strLabel;
  UINT m_nHelpId;

 private:
  void Layout();
};
