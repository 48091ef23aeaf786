// Adding a marker, undoably. Undo finds the marker by its contents, since
// the list may have been sorted meanwhile.
#pragma once

#include "CMarkerList.h"
#include "CUndoAction.h"

class CAddMarker : public CUndoAction {
 public:
  static BOOL DoUndoable(CSeq* pSeq, const CMarkerEntry& marker, CView* pSender);

  LPCSTR GetName() override;
  BOOL CanUndo() override { return m_nState == 1; }
  BOOL CanRedo() override { return m_nState == 2; }
  BOOL Undo() override;
  BOOL Redo() override { return Apply(nullptr); }

  int m_nState = 0;
  CSeq* m_pSeq;
  CMarkerEntry m_marker;

 private:
  CAddMarker(CSeq* pSeq, const CMarkerEntry& m) : m_pSeq(pSeq), m_marker(m) {}
  BOOL Apply(CView* pSender);
};
