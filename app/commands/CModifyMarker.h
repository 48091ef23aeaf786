// Changing a marker, undoably. Undo and redo find the marker by its
// contents when the list was sorted meanwhile.
#pragma once

#include "CMarkerList.h"
#include "CUndoAction.h"

class CModifyMarker : public CUndoAction {
 public:
  static CModifyMarker* Create(CSeq* pSeq, int nIndex, const CMarkerEntry& marker, CView* pSender);
  static BOOL DoUndoable(CSeq* pSeq, int nIndex, const CMarkerEntry& marker, CView* pSender);

  LPCSTR GetName() override;
  BOOL CanUndo() override { return m_nState == 1; }
  BOOL CanRedo() override { return m_nState == 2; }
  BOOL Undo() override;
  BOOL Redo() override;

  int m_nState = 0;
  CSeq* m_pSeq;
  int m_nIndex;
  CMarkerEntry m_new;
  CMarkerEntry m_old;  // filled when applied

 private:
  CModifyMarker(CSeq* pSeq, int nIndex, const CMarkerEntry& m) : m_pSeq(pSeq), m_nIndex(nIndex), m_new(m) {}
  // The index of a marker, found by contents when it is not at m_nIndex.
  int Locate(const CMarkerEntry& m) const;
};
