/*
 * Runs the shared removal code with the cut flag off, and offers a fixed form without a dialog
 * that records its macro line and enters the undo history itself.
 */
#include "CCmdDelete.h"

#include "CTrkEvtSelection.h"
#include "CUndoHistory.h"
#include "ISongDocument.h"
#include "MacroRecord.h"

CCmdDelete::CCmdDelete() : CCmdCutOrDelete(FALSE) {}

BOOL CCmdDelete::RunOnSelection(CTrkEvtSelection* pSel) {
  if (!pSel) return FALSE;
  CCmdDelete* p = new CCmdDelete;
  p->m_bEvents.m_bValue = TRUE;
  p->m_bSplitAudio.m_bValue = TRUE;
  p->m_bTempos.m_bValue = p->m_bMeterKeys.m_bValue = p->m_bMarkers.m_bValue = FALSE;
  p->m_bDeleteHole.m_bValue = p->m_bAlignToMeasures.m_bValue = FALSE;
  CProperty* props[7];
  p->GetList(props);
  MacroRecordCommandList(pSel->GetSeq(), p->GetKslName(), props, 7);
  ISongDocument* pDoc = pSel->GetDoc();
  // A command that ran and can be undone passes to the history; otherwise it is deleted below.
  if (pDoc && p->Do(pSel) && p->CanUndo()) {
    pDoc->GetUndoHistory().Add(p);
    return TRUE;
  }
  delete p;
  return FALSE;
}
