// The panel's own small dialogs, shown for the panel document through its
// hooks: the design password ("Dialvane Password") and saving the panel
// as a panel file under a name with an optional password ("Save Dialvane").
#pragma once

#include <string>

#include "CDialog.h"

class CPanelTextDlg : public CDialog {
public:
  // The template and the texts edit controls 9006 and (when given) 9007
  // start from and are written back into on OK, each cut to the length of
  // its buffer (nFirstChars for the first field, 255 for a password).
  CPanelTextDlg(UINT nTemplate, std::string* pFirst, int nFirstChars, std::string* pPassword, CWnd* pParent);
  BOOL OnInitDialog() override;
  void OnOK() override;

private:
  std::string* m_pFirst;
  int m_nFirstChars;
  std::string* m_pPassword;
};

// Installs the dialogs as the panel document's password and save hooks.
void InstallPanelDialogs();
