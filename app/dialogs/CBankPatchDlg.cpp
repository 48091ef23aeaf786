/*
 * Lets the user choose a bank-select method, bank and patch through three combos, rebuilding the
 * patch list when the bank changes. FillPatches takes the bank from m_bank, so that box must hold
 * its new value first. The browser sets bank and patch together.
 */
#include "CBankPatchDlg.h"

#include "AfxCtrl.h"
#include "BankPatchRes.h"
#include "CInstrument.h"
#include "CPatchBrowserDlg.h"
#include "ComboEdit.h"

CBankPatchDlg::CBankPatchDlg(CWnd* pParent, int nFocus) : CGenDialog(IDD_BANKPATCH, pParent), m_nFocus(nFocus) {}

void CBankPatchDlg::FillPatches() { m_patch.Fill(m_nPort, m_nChannel, m_bank.GetBank()); }

BOOL CBankPatchDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  // A box that already has a window is left alone, so that it is not subclassed twice.
  for (auto [id, box] : {std::pair<int, CComboBox*>{IDC_BANKPATCH_METHOD, &m_method}, {IDC_BANKPATCH_BANK, &m_bank},
                         {IDC_BANKPATCH_PATCH, &m_patch}})
    if (!box->m_hWnd) box->SubclassDlgItem(id, this);
  CString text;
  text.Format("%d", m_nPort + 1);
  SetDlgItemText(IDC_BANKPATCH_PORT, text);
  text.Format("%d", m_nChannel + 1);
  SetDlgItemText(IDC_BANKPATCH_CHANNEL, text);
  m_method.Fill(m_nPort, m_nChannel);
  m_bank.Fill(m_nPort, m_nChannel);
  // The patches come last because their list depends on the bank that m_bank.Fill has just shown.
  FillPatches();
  if (CWnd* browse = GetDlgItem(IDC_BANKPATCH_BROWSE))
    if (m_browseBitmap.m_hObject || m_browseBitmap.LoadBitmap((UINT)IDB_BANKPATCH_BROWSE))
      browse->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)m_browseBitmap.m_hObject);
  CWnd* focus = m_nFocus == kFocusBank ? (CWnd*)&m_bank : m_nFocus == kFocusPatch ? (CWnd*)&m_patch : &m_method;
  GotoDlgCtrl(focus);
  return FALSE;  // the focus is set
}

void CBankPatchDlg::DoDataExchange(CDataExchange* dx) {
  CGenDialog::DoDataExchange(dx);
  if (!dx->m_bSaveAndValidate) return;
  // The combos remember what was chosen for the caller.
  m_method.GetMethod();
  m_bank.GetBank();
  m_patch.GetPatch();
}

void CBankPatchDlg::OnBrowse() {
  GotoDlgCtrl(&m_patch);
  CPatchBrowserDlg browser(SeqGetInstrument(m_nPort, m_nChannel), nullptr, this);
  if (browser.DoModal() != IDOK) return;
  // The order matters: the list is built for the new bank before the patch is set in it.
  m_bank.SetBank(browser.m_nBank);
  FillPatches();
  m_patch.SetPatch(browser.m_nPatch);
}

BOOL CBankPatchDlg::OnCommand(WPARAM w, LPARAM l) {
  const int id = LOWORD(w), code = HIWORD(w);
  if (id == IDC_BANKPATCH_BANK && code == CBN_SELCHANGE) {
    // At CBN_SELCHANGE the edit field still holds the old text, so the chosen line is put there
    // before FillPatches reads it.
    ShowChosenLine(m_bank);
    FillPatches();
  } else if (id == IDC_BANKPATCH_BANK && code == CBN_EDITCHANGE) {
    FillPatches();
  } else if (id == IDC_BANKPATCH_BROWSE && code == BN_CLICKED) {
    OnBrowse();
    return TRUE;
  }
  return CGenDialog::OnCommand(w, l);
}
