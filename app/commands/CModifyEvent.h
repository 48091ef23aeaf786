// Changing one event, in place or by moving it to another time or clip,
// undoably.
#pragma once

#include <string>

#include "CEvent.h"
#include "CUndoAction.h"

class CModifyEvent : public CUndoAction {
 public:
  // bAfter: the moved event goes behind the events of its new time (else
  // before them). The new index comes back through pnNewIndex when given.
  static CModifyEvent* Create(CStream* pClip, int nIndex, CStream* pNewClip, const CEvent& newEvent, CView* pSender,
                              BOOL bAfter, int* pnNewIndex, LPCSTR pszName);
  static BOOL DoUndoable(CStream* pClip, int nIndex, CStream* pNewClip, const CEvent& newEvent, CView* pSender,
                         BOOL bAfter, int* pnNewIndex, LPCSTR pszName);

  LPCSTR GetName() override;
  BOOL CanUndo() override { return m_nState == 1; }
  BOOL CanRedo() override { return m_nState == 2; }
  BOOL Undo() override;
  BOOL Redo() override;

  int m_nState = 0;
  CStream* m_pOldClip;
  int m_nOldIndex;
  CEvent m_oldEvent;
  CStream* m_pNewClip;
  int m_nNewIndex = -1;
  CEvent m_newEvent;
  BOOL m_bAfter;
  std::string m_strName;

 private:
  CModifyEvent(CStream* pClip, int nIndex, CStream* pNewClip, const CEvent& e, BOOL bAfter, LPCSTR pszName);
  BOOL Apply(CView* pSender);
  // Takes the event at one place out and puts the other one in at the
  // other; when the insertion fails, the removed event goes back.
  static BOOL Exchange(CStream* pFromClip, int nFromIndex, const CEvent& fromEvent, CStream* pToClip, int nToIndex,
                       const CEvent& toEvent);
  void NotifyBoth(CView* pSender);
  // Undo (to the old event) or redo (to the new one).
  BOOL Flip(BOOL bToOld);
};
