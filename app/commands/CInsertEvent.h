// Inserting one event into a clip, undoably.
#pragma once

#include "CEvent.h"
#include "CUndoAction.h"

class CInsertEvent : public CUndoAction {
 public:
  // Makes and applies the action; null (nothing changed) on failure.
  static CInsertEvent* Create(CStream* pClip, int nIndex, const CEvent& event, CView* pSender);
  // The same, and the action enters the history of the song's document.
  static BOOL DoUndoable(CStream* pClip, int nIndex, const CEvent& event, CView* pSender);

  LPCSTR GetName() override;
  BOOL CanUndo() override { return m_nState == 1; }
  BOOL CanRedo() override { return m_nState == 2; }
  BOOL Undo() override;
  BOOL Redo() override;

  int m_nState = 0;
  CStream* m_pClip;
  int m_nIndex;
  CEvent m_event;  // owns its payload

 private:
  CInsertEvent(CStream* pClip, int nIndex, const CEvent& event) : m_pClip(pClip), m_nIndex(nIndex), m_event(event) {}
  BOOL Apply(CView* pSender);
};
