// Several undo actions done as one step under one name: parts are undone
// last first and redone first to last.
#pragma once

#include "CUndoAction.h"
#include "CWArray.h"

class CUndoComposite : public CUndoAction {
 public:
  explicit CUndoComposite(int nNameId) : m_nNameId(nNameId) {}
  ~CUndoComposite() override;

  // Takes an action that has already been applied. Always TRUE.
  BOOL Add(CUndoAction* pAction);
  // Abandons a composite that cannot be finished: undoes every part, last
  // first, and deletes them; the song is as before the first part.
  void DeleteAll();

  LPCSTR GetName() override;
  BOOL CanUndo() override { return !m_bUndone; }
  BOOL CanRedo() override { return m_bUndone; }
  // A part that fails stops the step: the parts already handled are taken
  // back, and the result is FALSE with the composite as it was.
  BOOL Undo() override;
  BOOL Redo() override;

  BOOL m_bUndone = FALSE;
  int m_nNameId;
  CWArray<CUndoAction*> m_parts;  // owned, in the order they were done
};
