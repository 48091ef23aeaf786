// What the panel library asks of the program about bindings: a combo box of
// everything a panel widget can run (the dialog buttons and the bindable
// menu commands), and the binding the user chose in it.
#pragma once

#include "Afx.h"

class CComboBox;

class CDialvaneHostApp {
 public:
  // Fills the combo box and selects the entry of the current value (none
  // when it is not listed).
  static void FillCommandList(CComboBox* combo, DWORD current);
  // The value of the selected entry; unbound when none is selected.
  static void GetSelectedCommand(CComboBox* combo, DWORD* value);
};
