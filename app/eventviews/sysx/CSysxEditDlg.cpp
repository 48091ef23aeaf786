/*
 * Shows one bank's bytes as hex text in a modal dialog and, on OK, parses the text back into that
 * bank. The edit control's modify flag links the two halves: filling the control clears it, and OK
 * parses only when typing has set it again. The bank is looked up by number both times, so OK also
 * works for a number that has no bank yet.
 */
#include "CSysxEditDlg.h"

#include "AfxMsgBox.h"
#include "CSeq.h"
#include "CSysxBank.h"
#include "CTarvelinDoc.h"
#include "CWaitCursor.h"
#include "ResString.h"
#include "SysxRes.h"

namespace {
void Message(UINT id) { AfxMessageBox(AfxLoadResString(id).c_str(), MB_OK | MB_ICONEXCLAMATION); }
}  // namespace

CSysxEditDlg::CSysxEditDlg(CSeq* pSeq, int nBank, CWnd* pParent)
    : CGenDialog(IDD_SYSX_EDIT, pParent), m_nBank(nBank), m_pSeq(pSeq) {
  m_pSong = pSeq;
}

BOOL CSysxEditDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  CSysxBank* bank = nullptr;
  std::string text;
  if (m_pSeq && m_pSeq->m_SysxBanks.Lookup(m_nBank, bank) && bank) {
    CWaitCursor wait;
    // At three characters per byte, 10531 bytes already make 31593 characters before line breaks.
    // A larger bank is refused here, before any text is built.
    if (bank->GetLength() > kMaxEditBytes) {
      Message(IDS_SYSX_TOO_LARGE_TO_EDIT);
      EndDialog(IDCANCEL);
      return TRUE;
    }
    text = bank->FormatHex(kBytesPerLine);
  }
  if (CWnd* edit = GetDlgItem(IDC_SYSX_HEX)) {
    edit->SetWindowText(text.c_str());
    // Must follow SetWindowText; a flag left set would make OK parse text nobody touched.
    edit->SendMessage(EM_SETMODIFY, FALSE);
    edit->SendMessage(EM_SETSEL, 0, 0);
    edit->SendMessage(EM_SCROLLCARET);
    if (CFont* fixed = CFont::FromHandle((HFONT)GetStockObject(SYSTEM_FIXED_FONT))) edit->SetFont(fixed);
  }
  return TRUE;
}

void CSysxEditDlg::OnOK() {
  CWnd* edit = GetDlgItem(IDC_SYSX_HEX);
  if (!edit || !edit->SendMessage(EM_GETMODIFY)) {
    EndDialog(IDOK);
    return;
  }
  CWaitCursor wait;
  CString text;
  edit->GetWindowText(text);
  CSysxBank* bank = nullptr;
  BOOL created = FALSE;
  if (!m_pSeq->m_SysxBanks.Lookup(m_nBank, bank) || !bank) {
    bank = CSysxBank::Create(m_pSeq, m_nBank);
    if (!bank) {
      Message(IDS_SYSX_OUT_OF_MEMORY);
      EndDialog(IDCANCEL);
      return;
    }
    created = TRUE;
  }
  int at = 0;
  // On a bad character, at receives its position, which the default case uses to select exactly
  // that character. Cases 1, 2 and the default leave the dialog open for another try.
  const int r = bank->ParseHex(text.GetString(), &at);
  switch (r) {
    case 0:
      if (CTarvelinDoc* doc = CTarvelinDoc::FromSeq(m_pSeq)) doc->SetModifiedFlag(TRUE);
      EndDialog(IDOK);
      return;
    case 1:
      Message(IDS_SYSX_MUST_START);
      edit->SendMessage(EM_SETSEL, 0, 0);
      break;
    case 2:
      Message(IDS_SYSX_MUST_END);
      edit->SendMessage(EM_SETSEL, 32767, 32767);
      break;
    case 3:
      Message(IDS_SYSX_OUT_OF_MEMORY);
      EndDialog(IDCANCEL);
      break;
    default:
      // The character that is not a digit is selected.
      Message(IDS_SYSX_BAD_CHARACTER);
      edit->SendMessage(EM_SETSEL, (WPARAM)at, (LPARAM)(at + 1));
      break;
  }
  // A bank made for this try and left without bytes goes again.
  if (created && bank->GetLength() == 0) CSysxBank::Destroy(bank);
  edit->SetFocus();
}

BOOL EditSysxBank(CWnd* pView, CSeq* pSeq, int nBank) {
  CSysxEditDlg dlg(pSeq, nBank, pView);
  return dlg.DoModal() == IDOK;
}
