/*
 * Offers the key bindings' command targets to the panels and runs the chosen one. A target travels
 * as a DWORD: kept as item data in the combo box, read back from the selection and passed to the
 * bindings object. Install publishes the shared instance through which the panels' hosts get here.
 */
#include "CPanelCommandCatalogue.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "CKeyBindings.h"

void CPanelCommandCatalogue::FillList(CComboBox* combo, DWORD current) {
  if (!combo) return;
  std::vector<std::pair<CString, DWORD>> targets;
  CKeyBindings::GetCommandTargets(targets, TRUE);
  for (auto& [text, value] : targets) {
    int i = combo->AddString(text);
    if (i >= 0) combo->SetItemData(i, value);
  }
  // Selecting waits for a second pass because a sorted combo box can shift earlier entries while
  // later ones are added. Of duplicate values the first wins; with no match, -1 leaves nothing
  // selected.
  int select = -1;
  for (int i = 0; i < combo->GetCount() && select < 0; ++i)
    if ((DWORD)combo->GetItemData(i) == current) select = i;
  combo->SetCurSel(select);
}

void CPanelCommandCatalogue::GetSelected(CComboBox* combo, DWORD* value) {
  if (!value) return;
  int sel = combo ? combo->GetCurSel() : -1;
  *value = sel >= 0 ? (DWORD)combo->GetItemData(sel) : CKeyBindings::kUnbound;
}

void CPanelCommandCatalogue::Install() {
  // Static storage keeps the published pointer valid after this returns.
  static CPanelCommandCatalogue catalogue;
  CDialvaneHostApp::s_pCatalogue = &catalogue;
}

BOOL CPanelCommandCatalogue::IsCatalogued(DWORD dwValue) {
  if (dwValue == CKeyBindings::kUnbound) return FALSE;
  if (CKeyBindings::IsFileBinding(dwValue)) {
    // A file only when the user bound it to a key.
    CKeyBindings* b = GetKeyBindings();
    if (!b) return FALSE;
    return std::find(std::begin(b->m_aComputerKeys), std::end(b->m_aComputerKeys), dwValue) !=
               std::end(b->m_aComputerKeys) ||
           std::find(std::begin(b->m_aMidiKeys), std::end(b->m_aMidiKeys), dwValue) != std::end(b->m_aMidiKeys);
  }
  std::vector<std::pair<CString, DWORD>> targets;
  CKeyBindings::GetCommandTargets(targets, FALSE);
  for (auto& [text, value] : targets)
    if (value == dwValue) return TRUE;
  return FALSE;
}

void CPanelCommandCatalogue::GetTargets(std::vector<std::pair<CString, DWORD>>& out) {
  out.clear();
  CKeyBindings::GetCommandTargets(out, FALSE);
}

int CPanelCommandCatalogue::Run(DWORD dwValue) {
  CKeyBindings* b = GetKeyBindings();
  return b ? b->RunBinding(dwValue) : 0;
}
