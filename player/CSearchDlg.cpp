/*
 * Loads the saved switches when the box opens, exchanges them with the check boxes as integers,
 * and saves them on OK; the caller then reads m_strText and m_options.
 */
#include "CSearchDlg.h"

#include "resource.h"

CSearchDlg::CSearchDlg(CWnd* owner, const std::string& text) : CDialog(IDD_SEARCH, owner) {
  m_strText = text.substr(0, 256).c_str();
}

BOOL CSearchDlg::OnInitDialog() {
  m_options = CCarousetOptions::ReadSearch();
  // Set before the base class call, which fills the controls through DoDataExchange.
  m_nIncludePath = m_options.bIncludePath ? 1 : 0;
  m_nCaseSensitive = m_options.bCaseSensitive ? 1 : 0;
  m_nBackwards = m_options.bBackwards ? 1 : 0;
  CDialog::OnInitDialog();
  CenterWindow(m_pParentWnd);
  return TRUE;
}

void CSearchDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_SEARCH_TEXT, m_strText);
  DDX_Check(dx, IDC_SEARCH_PATH, m_nIncludePath);
  DDX_Check(dx, IDC_SEARCH_CASE, m_nCaseSensitive);
  DDX_Check(dx, IDC_SEARCH_BACK, m_nBackwards);
}

void CSearchDlg::OnOK() {
  // If the exchange fails, the box stays open and nothing is saved.
  if (!UpdateData(TRUE)) return;
  if (m_strText.GetLength() > 256) m_strText = std::string(m_strText.GetString()).substr(0, 256).c_str();
  m_options.bIncludePath = m_nIncludePath != 0;
  m_options.bCaseSensitive = m_nCaseSensitive != 0;
  m_options.bBackwards = m_nBackwards != 0;
  CCarousetOptions::SaveSearch(m_options);
  EndDialog(IDOK);
}
