/*
 * Runs a list of owned actions as one step, using a part's opposite operation to roll back when
 * another part fails. DeleteAll and the destructor both free the parts, but only DeleteAll undoes
 * them first.
 */
#include "CUndoComposite.h"

#include "ResString.h"

CUndoComposite::~CUndoComposite() {
  for (int i = 0; i < m_parts.GetSize(); i++) delete m_parts[i];
  m_parts.RemoveAll();
}

BOOL CUndoComposite::Add(CUndoAction* pAction) {
  m_parts.Add(pAction);
  return TRUE;
}

void CUndoComposite::DeleteAll() {
  for (int i = m_parts.GetSize() - 1; i >= 0; i--) {
    m_parts[i]->Undo();
    delete m_parts[i];
  }
  m_parts.RemoveAll();
}

LPCSTR CUndoComposite::GetName() { return GetCachedResString(nullptr, m_nNameId); }

BOOL CUndoComposite::Undo() {
  for (int i = m_parts.GetSize() - 1; i >= 0; i--) {
    if (m_parts[i]->Undo()) continue;
    // With four parts and a failure at index 1, parts 2 and 3 are redone in that order.
    for (int k = i + 1; k < m_parts.GetSize(); k++) m_parts[k]->Redo();
    return FALSE;
  }
  m_bUndone = TRUE;
  return TRUE;
}

BOOL CUndoComposite::Redo() {
  for (int i = 0; i < m_parts.GetSize(); i++) {
    if (m_parts[i]->Redo()) continue;
    for (int k = i - 1; k >= 0; k--) m_parts[k]->Undo();
    return FALSE;
  }
  m_bUndone = FALSE;
  return TRUE;
}
