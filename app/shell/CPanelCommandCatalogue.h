// The key bindings' catalogue for the panels: a combo box of everything a
// panel widget can run (the dialog buttons and the bindable menu commands),
// the binding the user chose in it, and running an entry.
#pragma once

#include "Afx.h"
#include "CDialvaneHostApp.h"

class CComboBox;

class CPanelCommandCatalogue : public IPanelCommandCatalogue {
 public:
  // Fills the combo box and selects the entry of the current value (none
  // when it is not listed).
  static void FillList(CComboBox* combo, DWORD current);
  // The value of the selected entry; unbound when none is selected.
  static void GetSelected(CComboBox* combo, DWORD* value);
  // Makes the program's catalogue the one the panels' hosts use.
  static void Install();

  void FillCommandList(CComboBox* pList, DWORD dwCurrent) override { FillList(pList, dwCurrent); }
  void GetSelectedCommand(CComboBox* pList, DWORD* pValue) override { GetSelected(pList, pValue); }
  BOOL IsCatalogued(DWORD dwValue) override;
  int Run(DWORD dwValue) override;
  void GetTargets(std::vector<std::pair<CString, DWORD>>& out) override;
};
