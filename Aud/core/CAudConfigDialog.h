// A small dialog base for the configuration pages of wave-device drivers,
// written on the dialog-procedure calls (no CDialog class): it binds a
// dialog template of the caller's module to an object, routes the dialog's
// messages to virtual operations, catches the help key, centres the dialog
// on the work area and offers typed access to edit fields, combo and list
// boxes, check boxes and radio groups.
#pragma once

#include "afx/AfxDialogBox.h"

class CAudConfigDialog {
 public:
  CAudConfigDialog(HINSTANCE hInst, UINT idTemplate, HWND hwndParent);
  virtual ~CAudConfigDialog();

  // Modal; with bHelp, F1 (without Ctrl or Shift) in the dialog reaches OnHelpKey.
  INT_PTR DoModal(BOOL bHelp);
  // Modeless; the dialog window, null when it cannot be made.
  HWND Create();

  virtual BOOL OnInitDialog();
  virtual void OnCommand(int id, HWND hwndCtl, UINT code);
  virtual void OnHelpKey();
  virtual INT_PTR DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  void SetEditLong(int id, LONG value);
  void SetEditInt(int id, int value);
  // The field's text must be optional blanks, an optional sign and at least
  // one digit, nothing after, and low <= value < high; else OnBadData.
  // GetEditLong stores a well-formed value even out of range, GetEditInt
  // only in range.
  BOOL GetEditLong(int id, LONG* pValue, LONG low, LONG high);
  BOOL GetEditInt(int id, int* pValue, int low, int high);
  // Beeps, puts the focus on the field with its text selected; FALSE.
  BOOL OnBadData(int id);

  // The first character of text separates the items; empty items are skipped.
  void FillComboBox(int id, LPCSTR text);
  void FillListBox(int id, LPCSTR text);
  // The offset of the first checked button from first; -1 when none is.
  int GetRadioGroup(int first, int last);
  void SetRadioGroup(int first, int last, int offset);

  HWND GetHWnd() const { return m_hWnd; }
  HWND GetHWndParent() const { return m_hWndParent; }
  HWND GetDlgItem(int id) const;
  void SetEditText(int id, LPCSTR text);
  int GetEditText(int id, LPSTR buffer, int size);
  void SetCheck(int id, int check);
  int GetCheck(int id) const;
  void EndDialog(INT_PTR result);

  // The command a help key posts to the current dialog.
  static constexpr int ID_HELP_KEY = 11024;

 protected:
  static INT_PTR StaticDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT HelpHookProc(int code, WPARAM wParam, LPARAM lParam);
  void CenterOnWorkArea();

  HINSTANCE m_hInst;
  UINT m_idTemplate;
  HWND m_hWnd = nullptr;
  HWND m_hWndParent;
};
