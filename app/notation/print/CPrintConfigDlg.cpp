/*
 * Offers the rastral sizes in a combo box and hands the choice back in m_nRastralSize, which the
 * dialog changes only on OK.
 */
#include "CPrintConfigDlg.h"

#include "AfxCtrl.h"
#include "ResString.h"
#include "StaffPrintRes.h"

CPrintConfigDlg::CPrintConfigDlg(int nRastralSize, CWnd* pParent)
    : CGenDialog(IDD_STAFF_PRINT_CONFIG, pParent), m_nRastralSize(nRastralSize) {}

BOOL CPrintConfigDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_STAFF_PRINT_RASTRAL))) {
    // Index i stands for size i, so the combo box must not sort its strings.
    for (int i = 0; i <= 8; ++i) list->AddString(GetCachedResString(nullptr, IDS_STAFF_RASTRAL_FIRST + i));
    list->SetCurSel(m_nRastralSize >= 0 && m_nRastralSize <= 8 ? m_nRastralSize : 2);
  }
  return TRUE;
}

void CPrintConfigDlg::OnOK() {
  if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_STAFF_PRINT_RASTRAL))) {
    const int sel = list->GetCurSel();
    // With nothing selected, GetCurSel returns CB_ERR (-1), which is stored as 2.
    m_nRastralSize = sel >= 0 && sel <= 8 ? sel : 2;
  }
  CGenDialog::OnOK();
}
