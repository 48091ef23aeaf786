#include "CFileSysxLoadDlg.h"

#include "CAppShell.h"
#include "FileDialogsRes.h"
#include "FileFilter.h"
#include "AfxRes.h"

CFileSysxLoadDlg::CFileSysxLoadDlg(CWnd* pParent)
    : CFileDialog(TRUE, AfxLoadResString(IDS_FILE_SYSX_DEFEXT).c_str(), nullptr,
                  OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_SHOWHELP | OFN_HIDEREADONLY,
                  FileFilterOfString(IDS_FILE_SYSX_FILTER).c_str(), pParent) {
  m_nIDHelp = IDH_FILE_SYSX_LOAD;
  if (CAppShell* app = CAppShell::Get()) m_strInitialDir = app->m_pathSysx.GetCurrent();
  m_ofn.lpstrInitialDir = m_strInitialDir.GetString();
}
