// Property sheets whose pages are run by dialog procedures (the
// PropertySheet shape): each page is a dialog template of a module and a
// procedure; the sheet shows them on tabs with OK, Cancel, Apply (unless
// PSH_NOAPPLYNOW) and Help (with PSH_HASHELP).
//
// A page's procedure gets WM_INITDIALOG with lParam pointing to the sheet's
// copy of its PROPSHEETPAGE (the caller's lParam inside), then its messages.
// The sheet tells a page by WM_NOTIFY (lParam: a PSHNOTIFY) when it becomes
// active (PSN_SETACTIVE), is left (PSN_KILLACTIVE: answer TRUE to keep it),
// on OK or Apply (PSN_APPLY: answer PSNRET_INVALID to stay), on Cancel
// (PSN_QUERYCANCEL: TRUE refuses; then PSN_RESET to every page) and when
// Help is pressed (PSN_HELP, to the active page). A procedure answers with
// SetDialogMsgResult and returns TRUE.
#pragma once

#include "AfxDialogBox.h"
#include "AfxMsg.h"
#include "CPropertySheet.h"

struct ResDialog;
struct PSHNOTIFY {
  NMHDR hdr;
  LPARAM lParam;
};

constexpr UINT PSN_SETACTIVE = (UINT)-200, PSN_KILLACTIVE = (UINT)-201, PSN_APPLY = (UINT)-202,
               PSN_RESET = (UINT)-203, PSN_HELP = (UINT)-205, PSN_QUERYCANCEL = (UINT)-209;
constexpr LONG_PTR PSNRET_NOERROR = 0, PSNRET_INVALID = 1;

constexpr DWORD PSP_DEFAULT = 0, PSP_DLGINDIRECT = 0x1, PSP_USETITLE = 0x8, PSP_HASHELP = 0x20;
constexpr DWORD PSH_DEFAULT = 0, PSH_PROPSHEETPAGE = 0x8, PSH_USECALLBACK = 0x100;
// PSH_NOAPPLYNOW and PSH_HASHELP as for every sheet (CPropertySheet.h).
constexpr int PSCB_INITIALIZED = 1;

struct PROPSHEETPAGE {
  DWORD dwSize = sizeof(PROPSHEETPAGE);
  DWORD dwFlags = PSP_DEFAULT;
  HINSTANCE hInstance = nullptr;
  LPCSTR pszTemplate = nullptr;   // MAKEINTRESOURCE(id)
  const ResDialog* pResource = nullptr;   // with PSP_DLGINDIRECT, in place of pszTemplate
  LPCSTR pszTitle = nullptr;      // with PSP_USETITLE; else the template's caption
  DLGPROC pfnDlgProc = nullptr;
  LPARAM lParam = 0;
};

typedef int (*PFNPROPSHEETCALLBACK)(HWND sheet, UINT msg, LPARAM l);

struct PROPSHEETHEADER {
  DWORD dwSize = sizeof(PROPSHEETHEADER);
  DWORD dwFlags = PSH_PROPSHEETPAGE;
  HWND hwndParent = nullptr;
  HINSTANCE hInstance = nullptr;
  LPCSTR pszCaption = nullptr;
  UINT nPages = 0;
  UINT nStartPage = 0;
  const PROPSHEETPAGE* ppsp = nullptr;
  PFNPROPSHEETCALLBACK pfnCallback = nullptr;   // with PSH_USECALLBACK: PSCB_INITIALIZED once built
};

// Modal: 1 when the sheet closed with OK, 0 when cancelled, -1 when it
// could not be made (no pages, a template missing).
INT_PTR PropertySheet(const PROPSHEETHEADER* header);

// The page index a sheet window shows (-1 for other windows), and a change
// of page as the tabs make it (FALSE when the page left refuses).
int PropSheet_GetCurrentPageIndex(HWND sheet);
BOOL PropSheet_SetCurSel(HWND sheet, int index);
// Presses a button of the sheet (IDOK, IDCANCEL, IDHELP).
void PropSheet_PressButton(HWND sheet, int id);
// Tests drive these sheets as every sheet: CPropertySheet::SetModalHook.
