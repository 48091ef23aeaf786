// Removing one event from a clip, undoably.
#pragma once

#include "CEvent.h"
#include "CUndoAction.h"

class CRemoveEvent : public CUndoAction {
 public:
  static BOOL DoUndoable(CStream* pClip, int nIndex, CView* pSender);

  LPCSTR GetName() override;
  BOOL CanUndo() override { return m_nState == 1; }
  BOOL CanRedo() override { return m_nState == 2; }
  BOOL Undo() override;
  BOOL Redo() override { return Apply(nullptr); }

  int m_nState = 0;
  CStream* m_pClip;
  int m_nIndex;
  CEvent m_event;  // the removed event, filled when applied

 private:
  CRemoveEvent(CStream* pClip, int nIndex) : m_pClip(pClip), m_nIndex(nIndex) {}
  BOOL Apply(CView* pSender);
};
