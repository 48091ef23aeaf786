// The panel library's own dialog kit: a dialog is a template of the
// program's resources and a table of items, one per control, naming the
// kind of value it shows and where the value lives. The runner fills the
// controls from the table, gives every numeric field a spin window and
// keyboard stepping, checks every field at OK and writes the values back
// into the table only when all of them are valid. A dialog may add its own
// procedure for what the table does not cover; that procedure hands what
// it does not handle to ItemDialogDefaultProc.
#pragma once

#include <cstdint>

#include "AfxDialogBox.h"
#include "win32/Win32Types.h"

// The value kinds of an item.
enum : int {
  kItemText = 0,    // value: a text buffer; param 2 its size, terminator included
  kItemInt = 1,     // a range-checked integer, param 1 .. param 2 (both included)
  kItemLong = 2,    // any 32-bit integer
  kItemCheck = 17,  // a check box, 0 or 1
  kItemRadio = 18,  // a run of radio buttons, ids param 1 .. param 2; the index of the checked one
  kItemNone = 21,   // a control the dialog's own procedure fills and reads
};

struct PANELDLGITEM {
  int nId;
  int nKind;
  // The value, or for a text the caller's buffer.
  intptr_t value;
  int nParam1;
  int nParam2;

  static PANELDLGITEM Text(int id, char* buffer, int size) { return {id, kItemText, (intptr_t)buffer, 0, size}; }
  static PANELDLGITEM Int(int id, int v, int lo, int hi) { return {id, kItemInt, v, lo, hi}; }
  static PANELDLGITEM Long(int id, int v) { return {id, kItemLong, v, 0, 0}; }
  static PANELDLGITEM Check(int id, int v) { return {id, kItemCheck, v, 0, 0}; }
  static PANELDLGITEM Radio(int first, int last, int v) { return {first, kItemRadio, v, first, last}; }
  static PANELDLGITEM None(int id) { return {id, kItemNone, 0, 0, 0}; }
  int Int() const { return (int)value; }
};

// The templates of the panel dialogs, by name.
UINT PanelDialogTemplateId(LPCSTR name);

// Runs the dialog modally: 1 after OK (the table holds the new values), 0
// after Cancel or when the dialog cannot be made ("Out of memory." is shown
// then).
int RunItemDialog(HWND parent, LPCSTR templateName, PANELDLGITEM* items, int count, DLGPROC ownProc = nullptr);

// Reads at most 64 characters of the control's text by the kind; the value,
// 0 when the text does not parse, and whether it parsed.
int ReadTypedField(HWND dlg, int id, int kind, int param1, int param2, BOOL* parsed);
// Prints the value by the kind as the control's text.
void WriteTypedField(HWND dlg, int id, int value, int kind, int param1);
// The kit's handling of OK, Cancel and Help; FALSE for what it leaves to
// the dialog's default handling.
INT_PTR ItemDialogDefaultProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// The items of the dialog being run (its own procedure reads and changes
// them), null outside a kit dialog.
PANELDLGITEM* ItemDialogItems(HWND dlg, int* count);

// How the kit parses a field's text (exposed for the dialogs that read
// fields while the user types): atoi-like, leading blanks and a sign
// allowed; *valid by the kind's rule.
int ParseTypedText(const char* text, int kind, int param1, int param2, BOOL* valid);

// The two texts of a field refused at OK, for a message.
constexpr UINT kStrOutOfMemory = 29001, kStrNumberRange = 29023, kStrTryAgain = 29026, kStrInvalidValue = 29030;
constexpr int kPanelHelpButton = 9162;
constexpr UINT kPanelHelpCommand = 57670;
