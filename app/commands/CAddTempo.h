// Adding a tempo entry, undoably. An entry at the same tick is replaced;
// undo puts the replaced entry back.
#pragma once

#include "CTempoMap.h"
#include "CUndoAction.h"

class CAddTempo : public CUndoAction {
 public:
  // Refused (FALSE) while recording.
  static BOOL DoUndoable(CSeq* pSeq, const CTempoEntry& entry, CView* pSender);

  LPCSTR GetName() override;
  BOOL CanUndo() override { return m_nState == 1; }
  BOOL CanRedo() override { return m_nState == 2; }
  BOOL Undo() override;
  BOOL Redo() override { return Apply(nullptr); }

  int m_nState = 0;
  CSeq* m_pSeq;
  int m_nIndex = -1;
  CTempoEntry m_entry;
  BOOL m_bReplaced = FALSE;
  CTempoEntry m_replaced{};  // the entry that stood at the tick

 private:
  CAddTempo(CSeq* pSeq, const CTempoEntry& e) : m_pSeq(pSeq), m_entry(e) {}
  BOOL Apply(CView* pSender);
};
