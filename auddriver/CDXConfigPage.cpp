/*
 * Connects a dialog object to the property sheet and turns the sheet's notifications into virtual
 * calls. MakePage stores the object's address in the page structure, PageProc digs it out of the
 * first message for the base dialog procedure, and DialogProc then answers the notifications. The
 * combo helpers go through SendItem, whose -1 stands for a missing control.
 */
#include "CDXConfigPage.h"

#include "CClassFactory.h"
#include "CDXConfig.h"
#include "afx/AfxCtrl.h"
#include "afx/AfxShell.h"
#include "afx/CWnd.h"

CDXConfigPage::CDXConfigPage(CDXConfig& cfg, UINT idTemplate, int index, int helpContext)
    : CAudConfigDialog(DXGetModule(), idTemplate, nullptr), m_cfg(cfg), m_nIndex(index), m_nHelpContext(helpContext) {}

PROPSHEETPAGE CDXConfigPage::MakePage() {
  PROPSHEETPAGE p;
  p.dwFlags = PSP_HASHELP;
  p.hInstance = m_hInst;
  p.pszTemplate = MAKEINTRESOURCE(m_idTemplate);
  p.pfnDlgProc = &PageProc;
  // The sheet holds a bare pointer to this object, which must therefore outlive the sheet.
  p.lParam = (LPARAM)this;
  return p;
}

INT_PTR CDXConfigPage::PageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A page's first message carries its PROPSHEETPAGE; the object is inside.
  if (msg == WM_INITDIALOG) lParam = reinterpret_cast<const PROPSHEETPAGE*>(lParam)->lParam;
  return StaticDialogProc(hwnd, msg, wParam, lParam);
}

HWND CDXConfigPage::GetSheet() const { return m_hWnd ? ::GetParent(m_hWnd) : nullptr; }

BOOL CDXConfigPage::OnSetActive() { return TRUE; }
BOOL CDXConfigPage::OnKillActive() { return TRUE; }

INT_PTR CDXConfigPage::DialogProc(HWND hwnd, UINT msg, WPARAM, LPARAM lParam) {
  if (msg != WM_NOTIFY || !lParam) return FALSE;
  auto* n = reinterpret_cast<const PSHNOTIFY*>(lParam);
  auto closeHelp = [&] {
    if (m_bHelpOpen) WinHelp(hwnd, m_cfg.m_strHelpFile.c_str(), HELP_QUIT, 0);
    m_bHelpOpen = FALSE;
  };
  switch (n->hdr.code) {
    case PSN_SETACTIVE:
      m_cfg.m_nLastPage = m_nIndex;
      // The answer travels through the dialog's message result, while the returned TRUE only says
      // that the message was handled. Here -1 refuses activation; for PSN_KILLACTIVE a result of
      // TRUE keeps the page.
      SetDialogMsgResult(hwnd, OnSetActive() ? 0 : -1);
      return TRUE;
    case PSN_KILLACTIVE:
      closeHelp();
      SetDialogMsgResult(hwnd, OnKillActive() ? FALSE : TRUE);
      return TRUE;
    case PSN_RESET:
      closeHelp();
      return TRUE;
    case PSN_HELP:
      m_bHelpOpen = WinHelp(hwnd, m_cfg.m_strHelpFile.c_str(), HELP_CONTEXT, (DWORD_PTR)m_nHelpContext);
      return TRUE;
    default:
      return FALSE;
  }
}

LRESULT CDXConfigPage::SendItem(int id, UINT msg, WPARAM w, LPARAM l) const {
  HWND item = GetDlgItem(id);
  // The -1 equals CB_ERR, so a missing combo box looks like a failed call: AddComboItem sets no
  // value and SelectComboValue's loop does not run.
  return item ? ::SendMessage(item, msg, w, l) : -1;
}

void CDXConfigPage::AddComboItem(int id, const std::string& text, LPARAM value) {
  LRESULT i = SendItem(id, CB_ADDSTRING, 0, (LPARAM)text.c_str());
  if (i >= 0) SendItem(id, CB_SETITEMDATA, (WPARAM)i, value);
}

BOOL CDXConfigPage::SelectComboValue(int id, LPARAM value) {
  LRESULT n = SendItem(id, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i)
    if (SendItem(id, CB_GETITEMDATA, (WPARAM)i, 0) == value) {
      SendItem(id, CB_SETCURSEL, (WPARAM)i, 0);
      return TRUE;
    }
  // When no item has the value, the selection is left as it was and the caller decides.
  return FALSE;
}

int CDXConfigPage::GetComboSel(int id) const { return (int)SendItem(id, CB_GETCURSEL, 0, 0); }
void CDXConfigPage::SetComboSel(int id, int index) { SendItem(id, CB_SETCURSEL, (WPARAM)index, 0); }

LPARAM CDXConfigPage::GetComboValue(int id, LPARAM def) const {
  int i = GetComboSel(id);
  return i < 0 ? def : (LPARAM)SendItem(id, CB_GETITEMDATA, (WPARAM)i, 0);
}

void CDXConfigPage::EnableItem(int id, BOOL enable) {
  if (HWND item = GetDlgItem(id)) CWnd::FromHandle(item)->EnableWindow(enable);
}
