/*
 * Lists the bindable commands in a combo box with their values as item data, and reads the choice
 * back from there, so the order of the entries does not matter.
 */
#include "CDialvaneHostApp.h"

#include <utility>
#include <vector>

#include "CKeyBindings.h"

void CDialvaneHostApp::FillCommandList(CComboBox* combo, DWORD current) {
  if (!combo) return;
  std::vector<std::pair<CString, DWORD>> targets;
  CKeyBindings::GetCommandTargets(targets, TRUE);
  for (auto& [text, value] : targets) {
    int i = combo->AddString(text);
    if (i >= 0) combo->SetItemData(i, value);
  }
  // Searched after filling, because a sorting box can shift indexes while entries are added.
  int select = -1;
  for (int i = 0; i < combo->GetCount() && select < 0; ++i)
    if ((DWORD)combo->GetItemData(i) == current) select = i;
  combo->SetCurSel(select);
}

void CDialvaneHostApp::GetSelectedCommand(CComboBox* combo, DWORD* value) {
  if (!value) return;
  int sel = combo ? combo->GetCurSel() : -1;
  *value = sel >= 0 ? (DWORD)combo->GetItemData(sel) : CKeyBindings::kUnbound;
}
