/*
 * Ties the bound values and the painted look to the life of a dialog's window: items and painter
 * are made in OnInitDialog and go in OnDestroy. Values are exchanged through the binder with the
 * dialog's own song, or the active one.
 */
#include "CGenDialog.h"

#include "CDialogPainter.h"
#include "CBaseApp.h"

void CGenDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  m_binder.Exchange(dx, m_pSong ? m_pSong : GetActiveSeq());
}

BOOL CGenDialog::OnInitDialog() {
  // The items must exist before the base call, which runs the first data exchange into them.
  m_binder.CreateItems(this, m_pSong ? m_pSong : GetActiveSeq());
  CDialog::OnInitDialog();
  m_pPainter = new CDialogPainter;
  m_pPainter->Attach(this);
  return TRUE;
}

void CGenDialog::OnCancel() {
  CDialog::OnCancel();
  DiscardEdits();
}

void CGenDialog::OnDestroy() {
  delete m_pPainter;
  m_pPainter = nullptr;
  m_binder.DeleteItems();
  CWnd::OnDestroy();
}

BOOL IsDoubleClickAsOK(WPARAM w, LPARAM l) {
  CWnd* ctl = CWnd::FromHandle((HWND)l);
  if (!ctl) return FALSE;
  char cls[129] = {};
  ctl->GetClassName(cls, sizeof cls);
  UINT code = HIWORD(w);
  // Code 2 is the double-click notification of list boxes and combo boxes alike; the class name
  // rules out other controls that send 2.
  if (code == 2 && (lstrcmpi(cls, "LISTBOX") == 0 || lstrcmpi(cls, "COMBOBOX") == 0)) return TRUE;
  DWORD kind = ctl->GetStyle() & BS_TYPEMASK;
  return code == BN_DOUBLECLICKED && lstrcmpi(cls, "BUTTON") == 0 && (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON);
}

BOOL CGenDialog::OnCommand(WPARAM w, LPARAM l) {
  if (IsDoubleClickAsOK(w, l)) {
    // Posted, so that the double-click both selects the item and then closes as OK would.
    CWnd* ok = GetDlgItem(IDOK);
    PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)(ok ? ok->m_hWnd : nullptr));
  }
  return CDialog::OnCommand(w, l);
}

CGenDialog::~CGenDialog() {
  delete m_pPainter;
  m_pPainter = nullptr;
}
