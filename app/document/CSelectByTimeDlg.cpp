/*
 * Binds the two time fields to properties that the caller can read after the dialog closes, and
 * places the first focus.
 */
#include "CSelectByTimeDlg.h"

#include <climits>

CSelectByTimeDlg::CSelectByTimeDlg(LONG nFrom, LONG nThru, CWnd* pParent, BOOL bFocusFrom)
    : CGenDialog(IDD_SELECT_BY_TIME, pParent),
      m_from((int)nFrom, 0, INT_MAX),
      m_thru((int)nThru, 0, INT_MAX),
      m_bFocusFrom(bFocusFrom) {
  BindProperty(IDC_SELECT_FROM, &m_from);
  BindProperty(IDC_SELECT_THRU, &m_thru);
}

BOOL CSelectByTimeDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  GotoDlgCtrl(GetDlgItem(m_bFocusFrom ? IDC_SELECT_FROM : IDC_SELECT_THRU));
  // FALSE tells the dialog manager to keep the focus set here.
  return FALSE;
}
