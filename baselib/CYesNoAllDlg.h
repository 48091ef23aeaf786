// One question for many items: Yes, Yes to All, No, No to All.
#pragma once

#include "Afx.h"

class CYesNoAllDlg : public CDialog {
public:
  enum { IDD = 888, IDYESALL = 26709, IDNOALL = 26710 };
  CYesNoAllDlg(LPCSTR question, LPCSTR title, CWnd* parent);
  // The button pressed: IDYES, IDYESALL, IDNO, IDNOALL, or IDCANCEL when the
  // dialog was closed otherwise. The parent is the main window.
  static int Ask(LPCSTR question, LPCSTR title);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

  CString m_strQuestion;
  CString m_strTitle;
};
