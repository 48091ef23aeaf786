#include "CFileNewDlg.h"

#include <string>

#include "AfxCtrl.h"
#include "CAppShell.h"
#include "CUserPath.h"
#include "DocRes.h"
#include "KslRes.h"
#include "ResString.h"

CFileNewDlg::CFileNewDlg(CWnd* pParent) : CGenDialog(IDD_FILE_NEW, pParent) {}

BOOL CFileNewDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_FILE_NEW_LIST));
  if (!list) return TRUE;
  CAppShell* app = CAppShell::Get();
  const std::string ext = GetCachedResString(nullptr, IDS_EXT_TPL);
  if (app)
    for (const std::string& file : CUserPath::FilesOf(app->m_pathTemplates.GetFolder(), ext.c_str()))
      list->AddString(file.substr(0, file.size() - ext.size()).c_str());
  for (UINT id : {IDS_NEW_KSL_SCRIPT, IDS_NEW_PLAY_LIST, IDS_NEW_PANEL}) list->AddString(GetCachedResString(nullptr, (int)id));
  LPCSTR normal = GetCachedResString(nullptr, IDS_KSL_NORMAL_TEMPLATE);
  int at = list->FindStringExact(-1, normal);
  if (at < 0) at = list->AddString(normal);
  list->SetCurSel(at);
  return TRUE;
}

void CFileNewDlg::OnOK() {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_FILE_NEW_LIST));
  int sel = list ? list->GetCurSel() : -1;
  m_strResult.Empty();
  if (sel >= 0) list->GetText(sel, m_strResult);
  CGenDialog::OnOK();
}

BOOL CFileNewDlg::OnCommand(WPARAM w, LPARAM l) {
  if (LOWORD(w) == IDC_FILE_NEW_LIST && HIWORD(w) == LBN_DBLCLK) {
    OnOK();
    return TRUE;
  }
  return CGenDialog::OnCommand(w, l);
}
