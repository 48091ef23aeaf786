// Removing a marker, undoably.
#pragma once

#include "CMarkerList.h"
#include "CUndoAction.h"

// Holds what it takes to undo and redo the removal of a marker: the song, the last known index and
// a copy. m_nState is 0 before the removal, 1 after it and 2 once undone.
class CRemoveMarker : public CUndoAction {
 public:
  static CRemoveMarker* Create(CSeq* pSeq, int nIndex, CView* pSender);
  static BOOL DoUndoable(CSeq* pSeq, int nIndex, CView* pSender);

  LPCSTR GetName() override;
  BOOL CanUndo() override { return m_nState == 1; }
  BOOL CanRedo() override { return m_nState == 2; }
  BOOL Undo() override;
  BOOL Redo() override;

  int m_nState = 0;
  CSeq* m_pSeq;
  int m_nIndex;
  CMarkerEntry m_marker;  // filled when applied

 private:
  CRemoveMarker(CSeq* pSeq, int nIndex) : m_pSeq(pSeq), m_nIndex(nIndex) {}
  BOOL Apply(CView* pSender);
};
