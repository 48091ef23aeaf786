// The tool tips the program's views, dialogs and bars make for their own
// controls. Every live one is registered, so that the "ToolTips" setting
// switches them all on and off together; one made while the switch is off
// starts inactive.
#pragma once

#include "Afx.h"
#include "CToolTipCtrl.h"

class COurToolTipCtrl : public CToolTipCtrl {
public:
  COurToolTipCtrl();
  ~COurToolTipCtrl() override;

  BOOL Create(CWnd* parent, DWORD style = 0);
  static BOOL IsActiveAll();
  static void ActivateAll(BOOL active);
  // The tip of a string resource: a menu prompt holds the status-line text,
  // a line feed and the tip, so only the part after the first line feed is
  // used; a string without one is the whole tip.
  BOOL AddTool(CWnd* control, UINT stringId);
  BOOL AddToolText(CWnd* control, LPCSTR text);
};
