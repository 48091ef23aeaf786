// Initialization File Settings: a raw editor of the program's profile
// section (WINTARV of TARVELIN.INI). Every key is a line "key=value" of a
// sorted list; a key is set to the Value field's text, or deleted.
#pragma once

#include "CGenDialog.h"
#include "SettingsRes.h"

class CListBox;

class CIniFilesDlg : public CGenDialog {
public:
  explicit CIniFilesDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

  // The section's keys as lines of the list; what the section read leaves
  // out (more than 8192 bytes of names) does not appear.
  void FillList();
  // The selected line split at its first "=": the value to the Value field,
  // and with bShowKey the key to the Option field; emptied when there is no
  // selection or no "=".
  void ShowSelection(BOOL bShowKey);
  void OnOptionKillFocus();
  void OnSet();
  void OnDelete();

  CListBox* List() const;
};

// Options > Initialization File: the dialog, modally.
void RunIniFilesDialog(CWnd* pParent = nullptr);
