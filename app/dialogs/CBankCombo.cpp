/*
 * Fills and reads an editable bank list in which the text, not the selection, decides the bank:
 * GetBank parses it and SetBank writes it. m_nBank carries the value while there is no window, and
 * Fill ends by showing it again.
 */
#include "CBankCombo.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "CInstrument.h"

namespace {
const char kNoBank[] = "---";
}

// A line such as "12-Drums" gives 12, "20000" is cut to 16383, and a text with a leading space
// gives -1.
int CBankCombo::BankFromText(LPCSTR psz) {
  if (!psz || !std::isdigit((unsigned char)*psz)) return -1;
  const long long n = std::strtoll(psz, nullptr, 10);
  return (int)std::clamp<long long>(n, 0, kMaxBank);
}

void CBankCombo::Fill(int nPort, int nChannel) {
  SetRedraw(FALSE);
  ResetContent();
  SetItemData(AddString(kNoBank), (DWORD_PTR)(LONG_PTR)-1);
  // Patch entries come in ascending bank order, "any bank" last; that one
  // is no bank to choose.
  if (const CInstrument* inst = SeqGetInstrument(nPort, nChannel)) {
    for (int i = 0; i < inst->GetPatchEntryCount(); ++i) {
      int bank = -1;
      CNameList* list = nullptr;
      if (!inst->GetPatchEntry(i, &bank, &list) || bank < 0) continue;
      CString line;
      line.Format("%u-%s", (unsigned)bank, list ? list->GetListName() : "");
      SetItemData(AddString(line), (DWORD_PTR)(LONG_PTR)bank);
    }
  }
  SetRedraw(TRUE);
  SetBank(m_nBank);
}

void CBankCombo::SetBank(int nBank) {
  m_nBank = nBank;
  if (!m_hWnd) return;
  for (int i = 0; i < GetCount(); ++i) {
    if ((int)(LONG_PTR)GetItemData(i) != nBank) continue;
    SetCurSel(i);
    CString text;
    GetLBText(i, text);
    SetWindowText(text);
    return;
  }
  // A bank the instrument does not name, say 300, is shown as a bare number that GetBank can read
  // back.
  SetCurSel(-1);
  CString text;
  text.Format("%u", (unsigned)nBank);
  SetWindowText(text);
}

int CBankCombo::GetBank() {
  if (m_hWnd) {
    CString text;
    GetWindowText(text);
    m_nBank = BankFromText(text);
  }
  return m_nBank;
}

void CBankCombo::OnDestroy() {
  // The text has to be read while the window still exists.
  GetBank();
  CComboBox::OnDestroy();
}
