/*
 * Draws and keeps the choice of bank-select method. Fill adds the methods in ascending order so
 * that a list index equals the method's value, which SetMethod and GetMethod rely on. m_nMethod
 * carries the value while there is no window, and the port and channel stored by Fill tell
 * GetEntryText which instrument's method to mark.
 */
#include "CBankSelMethodCombo.h"

#include "AfxGdi.h"
#include "CDC.h"
#include "CInstrument.h"
#include "CMenu.h"

CBankSelMethodCombo::CBankSelMethodCombo() {
  // Every entry is one character of the dialog's font high.
  OnMessage(OCM_MEASUREITEM, [this](WPARAM, LPARAM l) -> LRESULT {
    auto* mis = (LPMEASUREITEMSTRUCT)l;
    CWnd* owner = GetParent();
    CClientDC dc(owner ? owner : this);
    CFont* font = owner ? owner->GetFont() : nullptr;
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    TEXTMETRIC tm{};
    if (dc.GetTextMetrics(&tm)) mis->itemHeight = (UINT)tm.tmHeight;
    // The old font goes back before dc is destroyed, as the dialog's font must not stay selected
    // in it.
    if (old) dc.SelectObject(old);
    return TRUE;
  });
}

void CBankSelMethodCombo::Fill(int nPort, int nChannel) {
  m_nPort = nPort;
  m_nChannel = nChannel;
  ResetContent();
  for (int m = CInstrument::bsNormal; m <= CInstrument::bsPatch100; ++m)
    SetItemData(AddString(SeqGetBankSelMethodName(m)), (DWORD_PTR)m);
  SetMethod(m_nMethod);
}

void CBankSelMethodCombo::SetMethod(int nMethod) {
  m_nMethod = nMethod;
  if (m_hWnd) SetCurSel(nMethod);
}

int CBankSelMethodCombo::GetMethod() {
  if (m_hWnd) m_nMethod = GetCurSel();
  return m_nMethod;
}

CString CBankSelMethodCombo::GetEntryText(int nItem) const {
  CString text;
  if (nItem < 0 || nItem >= GetCount()) return text;
  GetLBText(nItem, text);
  // The instrument is looked up whenever the text is asked for, so the mark follows its current
  // method.
  const CInstrument* inst = SeqGetInstrument(m_nPort, m_nChannel);
  if (inst && (int)inst->GetBankSelMethod() == (int)GetItemData(nItem)) text += "*";
  return text;
}

void CBankSelMethodCombo::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (!dc) return;
  const BOOL selected = (dis->itemState & ODS_SELECTED) != 0;
  CRect r(dis->rcItem);
  dc->FillSolidRect(&r, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  // An item of -1 stands for an empty box: background and focus frame are drawn, but no text.
  if (dis->itemID != (UINT)-1) {
    const CString text = GetEntryText((int)dis->itemID);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    CRect t = r;
    dc->DrawText(text, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (dis->itemState & ODS_FOCUS) dc->DrawFocusRect(&r);
}

void CBankSelMethodCombo::OnDestroy() {
  GetMethod();
  CComboBox::OnDestroy();
}
