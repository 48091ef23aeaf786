/*
 * Asks a modal question and returns the id of the button that closed it, so a caller working
 * through a list can tell an answer for one item from an answer for the rest.
 */
#include "CYesNoAllDlg.h"

CYesNoAllDlg::CYesNoAllDlg(LPCSTR question, LPCSTR title, CWnd* parent)
    : CDialog(IDD, parent), m_strQuestion(question), m_strTitle(title) {}

int CYesNoAllDlg::Ask(LPCSTR question, LPCSTR title) {
  CWinApp* app = AfxGetApp();
  CYesNoAllDlg dlg(question, title, app ? app->m_pMainWnd : nullptr);
  return (int)dlg.DoModal();
}

BOOL CYesNoAllDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(m_strTitle);
  SetDlgItemText(26711, m_strQuestion);
  return TRUE;
}

BOOL CYesNoAllDlg::OnCommand(WPARAM w, LPARAM l) {
  UINT id = LOWORD(w);
  if (HIWORD(w) == BN_CLICKED && (id == IDYES || id == IDNO || id == IDYESALL || id == IDNOALL)) {
    EndDialog((int)id);
    return TRUE;
  }
  // Commands other than the four answers, Cancel among them, keep the standard dialog handling.
  return CDialog::OnCommand(w, l);
}
