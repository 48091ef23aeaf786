// The Search for title box: the text to find and the find's three switches,
// which OK writes to the key Search.
#pragma once

#include <string>

#include "Afx.h"
#include "CCarousetOptions.h"
#include "CDialog.h"

class CSearchDlg : public CDialog {
public:
  // The text of the last search, shown at first.
  CSearchDlg(CWnd* owner, const std::string& text);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  CString m_strText;
  CCarousetSearchOptions m_options;

private:
  int m_nIncludePath = 0, m_nCaseSensitive = 0, m_nBackwards = 0;
};
