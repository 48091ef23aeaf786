/*
 * Fills a combo box with bindable commands and reads the choice back. The value travels in each
 * row's item data, so neither side depends on row positions.
 */
#include "CDialvaneHostApp.h"

#include <utility>
#include <vector>

#include "CKeyBindings.h"

void CDialvaneHostApp::FillCommandList(CComboBox* combo, DWORD current) {
  if (!combo) return;
  auto add = [&](const CString& text, DWORD value) {
    int i = combo->AddString(text);
    if (i >= 0) combo->SetItemData(i, value);
  };
  add("--- Standard Buttons ---", CKeyBindings::kUnbound);
  add("OK", CKeyBindings::kRowOK);
  add("Yes", CKeyBindings::kRowYes);
  add("No", CKeyBindings::kRowNo);
  add("Cancel", CKeyBindings::kRowCancel);
  add("--- Menu Commands ----", CKeyBindings::kUnbound);
  std::vector<std::pair<CString, DWORD>> commands;
  CKeyBindings::GetMenuCommands(commands, TRUE);
  for (auto& [text, value] : commands) add(text, value);
  int select = -1;
  // The first match wins. The headings carry kUnbound, so an unbound current value selects a
  // heading; a value found nowhere leaves -1, which clears the selection.
  for (int i = 0; i < combo->GetCount() && select < 0; ++i)
    if ((DWORD)combo->GetItemData(i) == current) select = i;
  combo->SetCurSel(select);
}

void CDialvaneHostApp::GetSelectedCommand(CComboBox* combo, DWORD* value) {
  if (!value) return;
  int sel = combo ? combo->GetCurSel() : -1;
  *value = sel >= 0 ? (DWORD)combo->GetItemData(sel) : CKeyBindings::kUnbound;
}
