/*
 * Binds the bank number to its input control before the dialog opens.
 */
#include "CBankNumberDlg.h"

#include "InstrMgrRes.h"

CBankNumberDlg::CBankNumberDlg(CWnd* pParent) : CGenDialog(IDD_BANK_NUMBER, pParent), m_nBank(-1, -1, 16383) {
  BindProperty(IDC_BANKNUMBER_VALUE, &m_nBank);
}
