// The progress displays of long operations: the percent-done display and
// the box of an ongoing process without a percentage (Done and Cancel).
// One of each at a time; main thread only; both pump the message queue so
// that the user can cancel.
#pragma once

#include <string>

#include "CDialog.h"

class COngoingProcessDlg : public CDialog {
 public:
  // Flags bit 0: show the Done button.
  COngoingProcessDlg(LPCSTR title, LPCSTR text, UINT flags, CWnd* pParent);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  // A new text; without bNoPump the queue is pumped and the result is TRUE
  // while no button was pressed. With bNoPump, FALSE.
  BOOL Update(LPCSTR text, BOOL bNoPump);
  // Over its owner, the main window disabled, nothing else activated.
  void Place();

  int m_nResult = 0;  // 0 running, 1 Done, 2 Cancel
  UINT m_nFlags;
  std::string m_strTitle, m_strText;
  CWnd* m_pOwner;
};

// TRUE to go on, FALSE once the user cancelled (until a call with total 0
// closes the display) or when it cannot be shown. The first call with a
// total makes the display: a window over the parent, or without a parent a
// strip over the status line. Flags: kPercentDoneCanCancel gives it a Cancel
// button (and Escape).
constexpr UINT kPercentDoneCanCancel = 0x1;
BOOL ShowPercentDone(CWnd* pParent, DWORD nDone, DWORD nTotal, LPCSTR caption, UINT flags);
class CPercentDoneDlg;
// The display while it is shown, else null.
CPercentDoneDlg* GetPercentDoneDisplay();
// 0 while the process goes on, else the box's result (1 Done, 2 Cancel).
// Without a title the box closes.
int ShowOngoingProcess(CWnd* pParent, LPCSTR title, LPCSTR text, UINT flags);
