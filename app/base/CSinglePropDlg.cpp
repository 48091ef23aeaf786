#include "CSinglePropDlg.h"

#include "TransportRes.h"

CSinglePropDlg::CSinglePropDlg(CProperty* pValue, const std::string& caption, const std::string& label, UINT nHelpId,
                               CWnd* pParent)
    : CGenDialog(IDD_SINGLE_VALUE, pParent), m_pValue(pValue), m_strCaption(caption), m_strLabel(label),
      m_nHelpId(nHelpId) {
  BindProperty(IDC_SINGLE_VALUE, pValue);
}

BOOL CSinglePropDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  SetWindowText(m_strCaption.c_str());
  SetDlgItemText(IDC_SINGLE_LABEL, m_strLabel.c_str());
  return TRUE;
}
