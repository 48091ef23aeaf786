// The Undo History dialog: the actions newest first, then "<start>"; the
// selected line is the state to reach (its index is the number of actions
// left undone). It also edits the bound and can clear the history.
#pragma once

#include "CGenDialog.h"
#include "CPropPlain.h"

class CUndoHistory;

class CUndoHistoryDlg : public CGenDialog {
 public:
  explicit CUndoHistoryDlg(CUndoHistory* pHistory, CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

  CUndoHistory* m_pHistory;
  int m_nSel;       // -1 until set
  BOOL m_bClear;
  CPropInt m_maximum;
};
