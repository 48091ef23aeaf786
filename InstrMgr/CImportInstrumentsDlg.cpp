/*
 * Fills a multiple-selection list box from the caller's array and, on OK, replaces the array's
 * content with the chosen names. The array changes only in OnOK, and OK is enabled only while
 * something is selected.
 */
#include "CImportInstrumentsDlg.h"

#include <vector>

#include "AfxCtrl.h"
#include "CWaitCursor.h"
#include "InstrMgrRes.h"

CImportInstrumentsDlg::CImportInstrumentsDlg(CNameStringArray* pNames, CWnd* pParent)
    : CGenDialog(IDD_IMPORT_INSTRUMENTS, pParent), m_pNames(pNames) {}

BOOL CImportInstrumentsDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  // The manager's help pages are not written yet.
  if (CWnd* help = GetDlgItem(IDC_IMPORTINSTR_HELP)) help->EnableWindow(FALSE);
  if (auto* list = (CListBox*)GetDlgItem(IDC_IMPORTINSTR_LIST)) {
    CWaitCursor wait;
    for (int i = 0; i < m_pNames->GetSize(); ++i) list->AddString(m_pNames->GetAt(i));
    list->SetTopIndex(0);
  }
  EnableOk();
  return TRUE;
}

void CImportInstrumentsDlg::EnableOk() {
  auto* list = (CListBox*)GetDlgItem(IDC_IMPORTINSTR_LIST);
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(list && list->GetSelCount() > 0);
}

BOOL CImportInstrumentsDlg::OnCommand(WPARAM w, LPARAM l) {
  if (LOWORD(w) == IDC_IMPORTINSTR_LIST && HIWORD(w) == LBN_SELCHANGE) EnableOk();
  return CGenDialog::OnCommand(w, l);
}

void CImportInstrumentsDlg::OnOK() {
  auto* list = (CListBox*)GetDlgItem(IDC_IMPORTINSTR_LIST);
  const int count = list ? list->GetSelCount() : 0;
  // Nothing chosen is no answer: OK waits for a choice.
  if (count <= 0) return;
  std::vector<int> chosen((size_t)count);
  list->GetSelItems(count, chosen.data());
  // The indices are the list box's own and need not match the array's, so the names are read back
  // from the box; emptying the array first therefore loses nothing.
  m_pNames->RemoveAll();
  for (int i : chosen) {
    CString text;
    list->GetText(i, text);
    m_pNames->Add(text);
  }
  CGenDialog::OnOK();
}
