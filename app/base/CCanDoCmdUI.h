// Whether a command can run now: the command's update handlers are asked
// as for a menu item; without any, the answer is whether the command has a
// handler at all.
#pragma once

#include "CCmdTarget.h"

class CCanDoCmdUI : public CCmdUI {
 public:
  void Enable(BOOL on = TRUE) override {
    m_bEnableChanged = TRUE;
    m_bAnswer = on;
  }
  void SetCheck(int) override {}
  void SetText(LPCSTR) override {}
  // Asks the target (null: the main window) about the command.
  BOOL CanDo(UINT nID, CCmdTarget* pTarget = nullptr);

  BOOL m_bAnswer = FALSE;
};
