// The open dialog of system-exclusive bank files: "Sysx Binary" files from
// the current folder of the system-exclusive folder setting.
#pragma once

#include "CFileDialog.h"

class CFileSysxLoadDlg : public CFileDialog {
 public:
  explicit CFileSysxLoadDlg(CWnd* pParent = nullptr);
  BOOL OnChildCommand(UINT nId, UINT nCode) override;

 private:
  CString m_strInitialDir;
};
