// A page of the driver's configuration sheet: a settings dialog run as a
// property page of the sheet. It remembers itself as the sheet's last page
// when it becomes active, opens the help file at its context, closes the
// help window when it is left or the sheet is cancelled, and offers the
// list helpers the pages share.
#pragma once

#include <string>

#include "CAudConfigDialog.h"
#include "afx/AfxPropSheet.h"

class CDXConfig;

class CDXConfigPage : public CAudConfigDialog {
public:
  CDXConfigPage(CDXConfig& cfg, UINT idTemplate, int index, int helpContext);

  // The page as the sheet takes it (this object is its lParam).
  PROPSHEETPAGE MakePage();

  // The page is shown; it is left (FALSE keeps it: a value is refused).
  virtual BOOL OnSetActive();
  virtual BOOL OnKillActive();
  INT_PTR DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

  // The sheet window around the page.
  HWND GetSheet() const;

protected:
  static INT_PTR PageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  // Combo boxes with item values.
  void AddComboItem(int id, const std::string& text, LPARAM value);
  BOOL SelectComboValue(int id, LPARAM value);
  int GetComboSel(int id) const;
  void SetComboSel(int id, int index);
  // The selected item's value; def when nothing is selected.
  LPARAM GetComboValue(int id, LPARAM def) const;
  void EnableItem(int id, BOOL enable);
  LRESULT SendItem(int id, UINT msg, WPARAM w, LPARAM l) const;

  CDXConfig& m_cfg;
  int m_nIndex;
  int m_nHelpContext;
  BOOL m_bHelpOpen = FALSE;
};
