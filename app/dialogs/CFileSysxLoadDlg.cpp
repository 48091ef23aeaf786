#include "CFileSysxLoadDlg.h"

#include "AfxFrame.h"
#include "CAppShell.h"
#include "FileDialogsRes.h"
#include "FileDialogSupport.h"
#include "AfxRes.h"

CFileSysxLoadDlg::CFileSysxLoadDlg(CWnd* pParent)
    : CFileDialog(TRUE, AfxLoadResString(IDS_FILE_SYSX_DEFEXT).c_str(), nullptr,
                  OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_SHOWHELP | OFN_HIDEREADONLY,
                  FileFilterOfString(IDS_FILE_SYSX_FILTER).c_str(), pParent) {
  m_nIDHelp = IDH_FILE_SYSX_LOAD;
  if (CAppShell* app = CAppShell::Get()) m_strInitialDir = app->m_pathSysx.GetCurrent();
  m_ofn.lpstrInitialDir = m_strInitialDir.GetString();
}

BOOL CFileSysxLoadDlg::OnChildCommand(UINT nId, UINT nCode) {
  if (nId != ID_HELP || nCode != BN_CLICKED) return FALSE;
  ShowFileDialogHelp(m_hWnd, m_nIDHelp);
  return TRUE;
}
