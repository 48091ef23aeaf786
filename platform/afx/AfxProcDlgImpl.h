// Inside the layer: what dialogs run by a dialog procedure share (plain
// dialogs and the pages of procedure property sheets): the procedure, its
// user value, the result it gives a notification, and how a message of the
// dialog reaches it.
#pragma once

#include "AfxDialogBox.h"

class CDialog;

class AfxProcDlg {
public:
  AfxProcDlg(DLGPROC proc, LPARAM init) : m_proc(proc), m_init(init) {}
  virtual ~AfxProcDlg() = default;

  // Routes a message of d to the procedure; TRUE when it was handled and
  // *result holds the answer (FALSE: the dialog's own handling follows).
  BOOL Route(CDialog* d, UINT msg, WPARAM w, LPARAM l, LRESULT* result);

  DLGPROC m_proc;
  LPARAM m_init;            // WM_INITDIALOG's lParam
  LONG_PTR m_user = 0;      // DWLP_USER
  LONG_PTR m_msgResult = 0; // DWLP_MSGRESULT: set by the procedure for a notification
};

// The procedure dialog or page of a window; null for other windows.
AfxProcDlg* AfxProcDlgOf(HWND h);
