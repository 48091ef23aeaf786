// The New Project File dialog: the templates of the templates folder (each
// by its name without folder and extension), a KSL script, a play list and a
// panel, "Normal" chosen at the start (listed even without a file of that
// name). The result is the text of the chosen entry, empty when none.
#pragma once

#include "CGenDialog.h"
#include "FileNewRes.h"

class CFileNewDlg : public CGenDialog {
 public:
  explicit CFileNewDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

  CString m_strResult;
};
