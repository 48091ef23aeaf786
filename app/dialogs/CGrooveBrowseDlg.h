// The groove file open dialog: "Open Groove File" on the groove folder's
// current folder, for an existing ".grv" file, with the folder's buttons
// below the file list: "&Set Default" makes the folder shown the configured
// groove folder, "Go to &Default" ends the dialog to go back to it.
#pragma once

#include "CFileDialog.h"

class CGrooveBrowseDlg : public CFileDialog {
 public:
  explicit CGrooveBrowseDlg(CWnd* pParent = nullptr);

  void OnInitChild() override;
  BOOL OnChildCommand(UINT nId, UINT nCode) override;

  // TRUE when "Go to &Default" ended the dialog.
  BOOL EndedByGoToDefault() const { return m_bGoToDefault; }

 private:
  std::string m_strTitle, m_strFilter, m_strFolder;
  BOOL m_bGoToDefault = FALSE;
};
