// "Enter Script": a JScript or VBScript text the user types is run against
// the application's automation object. OK runs it; the dialog closes only
// when the text ran without a failure, so that a faulty text can be mended.
#pragma once

#include "CDialog.h"
#include "CString.h"

class CScriptDialog : public CDialog {
public:
  explicit CScriptDialog(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

  CString m_strScript;   // the text, kept from one OK to the next
};

// The command: the dialog on the main window.
void RunScriptDialog();
