// A recording take as one undo step: undo moves the clips the take recorded
// out of the song into a holding song of the action's own, redo moves them
// back onto the tracks of the same numbers.
#pragma once

#include "CSet.h"
#include "CUndoAction.h"
#include "CWArray.h"

class ISongDocument;

class CUndoRecording : public CUndoAction {
 public:
  CUndoRecording(ISongDocument* pDoc, const CWArray<CStream*>& clips);
  ~CUndoRecording() override;

  LPCSTR GetName() override;
  BOOL CanUndo() override { return !m_bUndone; }
  BOOL CanRedo() override { return m_bUndone; }
  // Every track a clip needs is found or made before any clip moves: a step
  // that cannot be made moves nothing.
  BOOL Undo() override;
  BOOL Redo() override;

  BOOL m_bUndone = FALSE;
  ISongDocument* m_pDoc;
  CSeq* m_pHolding = nullptr;  // owned, made at the first undo
  CSet<CStream*> m_clips;
};
