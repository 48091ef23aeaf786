/*
 * Shows the history as a list and only records what the user chose in m_nSel, m_maximum and
 * m_bClear. CUndoHistory::RunDialog fills these in beforehand and applies them after IDOK.
 */
#include "CUndoHistoryDlg.h"

#include "AfxMsgBox.h"
#include "CUndoAction.h"
#include "CUndoHistory.h"
#include "UndoRes.h"
#include "win32/Win32Beep.h"

CUndoHistoryDlg::CUndoHistoryDlg(CUndoHistory* pHistory, CWnd* pParent)
    : CGenDialog(IDD_UNDO_HISTORY, pParent), m_pHistory(pHistory), m_nSel(-1), m_bClear(FALSE), m_maximum(128, 1, 0x7fffffff) {
  BindProperty(IDC_UNDO_MAXIMUM, &m_maximum);
}

BOOL CUndoHistoryDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  CListBox* list = static_cast<CListBox*>(GetDlgItem(IDC_UNDO_LIST));
  if (list) {
    for (int i = m_pHistory->GetSize() - 1; i >= 0; i--) list->AddString(m_pHistory->GetAt(i)->GetName());
    list->AddString("<start>");
    list->SetCurSel(m_nSel);
  }
  return TRUE;
}

void CUndoHistoryDlg::OnOK() {
  if (CListBox* list = static_cast<CListBox*>(GetDlgItem(IDC_UNDO_LIST))) {
    int sel = list->GetCurSel();
    if (sel >= 0) m_nSel = sel;
  }
  CGenDialog::OnOK();
}

BOOL CUndoHistoryDlg::OnCommand(WPARAM w, LPARAM l) {
  if (LOWORD(w) == IDC_UNDO_CLEAR && HIWORD(w) == BN_CLICKED) {
    MessageBeep(MB_ICONEXCLAMATION);
    if (AfxMessageBox(IDS_CLEAR_UNDO_HISTORY, MB_OKCANCEL | MB_ICONEXCLAMATION, ID_EDIT_HISTORY) == IDOK) {
      m_bClear = TRUE;
      // Confirming closes the dialog through OnOK, so the clear request reaches the history by the
      // normal path.
      OnOK();
    }
    return TRUE;
  }
  return CGenDialog::OnCommand(w, l);
}
