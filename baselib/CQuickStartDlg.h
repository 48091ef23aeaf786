// The quick-start dialog: open a project, open a recent one chosen from the
// list, create a new one, or get started with the help; and whether the
// dialog shows at start-up. Each picture button closes the dialog and posts
// its command to the main window.
#pragma once

#include <memory>
#include <vector>

#include "AfxFrame.h"
#include "CGenDialog.h"

class CQuickStartDlg : public CGenDialog {
public:
  enum { IDD = 889 };
  CQuickStartDlg(UINT newCommand, DWORD helpContext, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  // Close keeps the show-at-start-up choice: it is a setting, not data the
  // dialog could take back.
  void OnCancel() override;

  int m_bShowAtStartup = TRUE;   // set by the caller before, read after
  UINT m_nNewCommand;
  DWORD m_nHelpContext;
  int m_nRecent = -1;            // the selected recent project

private:
  std::vector<std::unique_ptr<CBitmap>> m_bitmaps;   // the buttons' pictures, while the dialog lives
};

// The main window's messages the buttons post.
constexpr UINT WM_QS_OPENDOCUMENTPATH = WM_APP + 0x71;   // lParam: the path (owned by the recent-file list)
