// Dialogs driven by a dialog procedure instead of a CDialog class: the
// DialogBoxParam and CreateDialogParam shapes, EndDialog on a handle, the
// dialog's own user value (DWLP_USER) and message-filter hooks for keys
// that reach a dialog.
//
// The procedure gets WM_INITDIALOG (lParam: the caller's value) and every
// message after it; what it does not handle (returns FALSE) gets the
// dialog's default handling, except WM_COMMAND: a procedure dialog closes
// only by EndDialog. Property sheets of procedure pages: AfxPropSheet.h. WM_NEXTDLGCTL with lParam TRUE moves the focus to the
// control whose handle is wParam (an edit field's text selected whole).
#pragma once

#include "AfxFrame.h"
#include "AfxRes.h"
#include "CWnd.h"

typedef INT_PTR (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);
constexpr int DWLP_MSGRESULT = 0, DWLP_DLGPROC = 8, DWLP_USER = 16;
constexpr UINT WM_NEXTDLGCTL = 0x0028;


// The template is found by id in the module (null: any module that holds
// it). -1 when the template is missing or the dialog cannot be made; else
// the value given to EndDialog.
INT_PTR DialogBoxParam(HINSTANCE module, LPCSTR templateId, HWND parent, DLGPROC proc, LPARAM init);
// Modeless: the dialog stays until DestroyWindow; null when it cannot be made.
// A template with WS_CHILD makes a child window of the parent.
HWND CreateDialogParam(HINSTANCE module, LPCSTR templateId, HWND parent, DLGPROC proc, LPARAM init);
// Ends a modal dialog (hides a modeless one); FALSE for a window that is no dialog.
BOOL EndDialog(HWND dialog, INT_PTR result);

// The dialog's DWLP_USER value; 0 for other windows.
LONG_PTR GetDialogUserData(HWND dialog);
LONG_PTR SetDialogUserData(HWND dialog, LONG_PTR value);
// The answer of a procedure to a notification (WM_NOTIFY), as DWLP_MSGRESULT:
// the procedure sets it and returns TRUE; the previous value is returned.
LONG_PTR SetDialogMsgResult(HWND dialog, LONG_PTR value);

// Message-filter hooks (WH_MSGFILTER) of the calling thread: the procedure
// sees every key press that reaches a window of the program while the hook
// is installed, as a WM_KEYDOWN MSG (code MSGF_DIALOGBOX); a nonzero result
// swallows the key. GetKeyState reports the event's Shift and Ctrl state
// while the procedure runs.
struct HHOOK__;
typedef HHOOK__* HHOOK;
typedef LRESULT (*HOOKPROC)(int code, WPARAM w, LPARAM l);
constexpr int WH_MSGFILTER = -1;
HHOOK SetWindowsHookEx(int kind, HOOKPROC proc, HINSTANCE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM w, LPARAM l);
