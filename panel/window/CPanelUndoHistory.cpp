/*
 * Steps back and forth through an owned list of edits by moving one position: Undo runs the record
 * just below it, Redo the one at it, and the position moves only when that record reports success.
 * The panel's two flags travel with each record, read when it is made and again at Finish, and
 * RestoreFlags puts back either pair.
 */
#include "CPanelUndoHistory.h"

#include <algorithm>

#include "CPanel.h"

// A setting of 0 or less still leaves one step.
int CPanelUndoHistory::GetDepth() { return std::max(1, CPanel::s_nMaxUndoSteps); }

CPanelUndoAction::CPanelUndoAction(CPanel* panel) : m_pPanel(panel) {
  m_bModifiedBefore = m_bModifiedAfter = panel ? panel->IsModified() : FALSE;
  m_bCustomizedBefore = m_bCustomizedAfter = panel ? panel->IsCustomized() : FALSE;
}

void CPanelUndoAction::Finish() {
  if (!m_pPanel) return;
  m_bModifiedAfter = m_pPanel->IsModified();
  m_bCustomizedAfter = m_pPanel->IsCustomized();
}

void CPanelUndoAction::RestoreFlags(bool after) {
  if (!m_pPanel) return;
  const BOOL modified = after ? m_bModifiedAfter : m_bModifiedBefore;
  const BOOL customized = after ? m_bCustomizedAfter : m_bCustomizedBefore;
  // MarkModified serves for either flag, so it comes first and the clears after it take off
  // whichever is to be down.
  if (modified || customized) m_pPanel->MarkModified();
  if (!modified) m_pPanel->ClearModified();
  if (!customized) m_pPanel->ClearCustomized();
}

BOOL CPanelUndoHistory::AddUndo(CPanelUndoAction* record) {
  std::unique_ptr<CPanelUndoAction> owned(record);
  if (!owned) return TRUE;
  // With 5 records and position 3, the two undone ones go, since they followed a state the new
  // edit replaces.
  if (m_nPosition < (int)m_records.size()) m_records.resize((size_t)m_nPosition);
  if ((int)m_records.size() >= GetDepth() && !m_records.empty()) {
    m_records.erase(m_records.begin());
    // Losing the front record shifts the others down by one, and the position with them.
    if (m_nPosition >= 1) --m_nPosition;
  }
  m_records.push_back(std::move(owned));
  ++m_nPosition;
  return TRUE;
}

BOOL CPanelUndoHistory::CanUndo() const { return m_nPosition >= 1 && m_records[(size_t)m_nPosition - 1]->CanUndo(); }

BOOL CPanelUndoHistory::CanRedo() const {
  return m_nPosition < (int)m_records.size() && m_records[(size_t)m_nPosition]->CanRedo();
}

BOOL CPanelUndoHistory::Undo() {
  if (!CanUndo() || !m_records[(size_t)m_nPosition - 1]->Undo()) return FALSE;
  --m_nPosition;
  return TRUE;
}

BOOL CPanelUndoHistory::Redo() {
  if (!CanRedo() || !m_records[(size_t)m_nPosition]->Redo()) return FALSE;
  ++m_nPosition;
  return TRUE;
}

void CPanelUndoHistory::DeleteAll() {
  while (!m_records.empty()) m_records.erase(m_records.begin());
  m_nPosition = 0;
}

std::string CPanelUndoHistory::GetUndoMenuText() const {
  std::string s = "&Undo ";
  if (m_nPosition >= 1) s += m_records[(size_t)m_nPosition - 1]->GetName();
  return s + "\tCtrl+Z";
}

std::string CPanelUndoHistory::GetRedoMenuText() const {
  std::string s = "&Redo ";
  if (m_nPosition < (int)m_records.size()) s += m_records[(size_t)m_nPosition]->GetName();
  return s + "\tCtrl+A";
}
