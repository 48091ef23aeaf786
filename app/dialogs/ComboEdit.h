// The edit field of a drop-down combo box shows its list's chosen line.
// A selection change arrives before the field follows it; code that reads
// the field then puts the line there first.
#pragma once

#include "AfxCtrl.h"

inline void ShowChosenLine(CComboBox& box) {
  const int sel = box.GetCurSel();
  if (sel < 0) return;
  CString text;
  box.GetLBText(sel, text);
  box.SetWindowText(text);
}
