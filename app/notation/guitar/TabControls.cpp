/*
 * Ties each method to its combo item through the item data, so the box can be filled and searched
 * without relying on item order or wording. The chosen method decides which controls take input.
 * Numbers typed there are read strictly, with a flag for text that is not wholly a number.
 */
#include "TabControls.h"

#include <cstdlib>

#include "AfxCtrl.h"
#include "CFretBoxCtl.h"
#include "CString.h"
#include "CTabLayout.h"
#include "GuitarRes.h"

void FillTabMethods(CComboBox* pCombo) {
  if (!pCombo) return;
  const struct {
    UINT nName;
    int nMethod;
  } items[] = {{IDS_TAB_FIXED, CTabLayout::Fixed},
               {IDS_TAB_FLOATING, CTabLayout::Floating},
               {IDS_TAB_MIDI_CHANNEL, CTabLayout::MidiChannel}};
  for (const auto& it : items) {
    CString s;
    s.LoadString(it.nName);
    // AddString returns where the item landed, so the method reaches the right item even in a
    // sorted box.
    pCombo->SetItemData(pCombo->AddString(s), (DWORD_PTR)it.nMethod);
  }
}

void SelectTabMethod(CComboBox* pCombo, int nMethod) {
  if (!pCombo) return;
  int sel = -1;
  for (int i = 0; i < pCombo->GetCount(); i++)
    if ((int)pCombo->GetItemData(i) == nMethod) sel = i;
  pCombo->SetCurSel(sel);
}

void EnableTabControls(CWnd* pDialog, int nMethod, CFretBoxCtl& box) {
  const BOOL bFixed = nMethod == CTabLayout::Fixed, bChannel = nMethod == CTabLayout::MidiChannel;
  for (int id : {IDC_TAB_FINGER_SPAN, IDC_TAB_LOWEST_FRET})
    if (CWnd* w = pDialog->GetDlgItem(id)) w->EnableWindow(bFixed);
  for (int id : {IDC_TAB_FIRST_CHANNEL, IDC_TAB_SKIP_CHANNEL10})
    if (CWnd* w = pDialog->GetDlgItem(id)) w->EnableWindow(bChannel);
  box.SetWindowActive(bFixed);
}

int TabEditNumber(const CWnd* pDialog, int nId, BOOL* pOk) {
  CString text;
  pDialog->GetDlgItemText(nId, text);
  char* end = nullptr;
  // strtol skips leading blanks but not trailing ones: " 12" passes, while "12 " fails although 12
  // is still returned.
  const long v = std::strtol(text, &end, 10);
  *pOk = end && end != (const char*)text && *end == 0;
  return (int)v;
}
