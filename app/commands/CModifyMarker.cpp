/*
 * Replaces one marker of a song and keeps both its old and its new contents, so the change can be
 * taken back and made again. The list is already changed when the action is offered to the
 * history. Undo and Redo then write one of the two contents over the other and move m_nState
 * between 1 (applied) and 2 (undone).
 */
#include "CModifyMarker.h"

#include "CCommand.h"
#include "CSeq.h"
#include "DocHints.h"
#include "ISongDocument.h"
#include "ResString.h"
#include "UndoRes.h"

CModifyMarker* CModifyMarker::Create(CSeq* pSeq, int nIndex, const CMarkerEntry& marker, CView* pSender) {
  if (!pSeq || CCommand::RefuseWhileAuditioning()) return nullptr;
  CMarkerList* l = pSeq->GetMarkers();
  if (nIndex < 0 || nIndex >= l->GetCount()) return nullptr;
  CModifyMarker* p = new CModifyMarker(pSeq, nIndex, marker);
  // The old entry has to be copied before SetAt overwrites it, because Undo writes this copy back.
  p->m_old = *l->GetAt(nIndex);
  l->SetAt(nIndex, marker, TRUE);
  if (ISongDocument* d = ISongDocument::FromSeq(pSeq)) d->NotifyViews(pSender, HINT_MARKERS, -1);
  p->m_nState = 1;
  return p;
}

BOOL CModifyMarker::DoUndoable(CSeq* pSeq, int nIndex, const CMarkerEntry& marker, CView* pSender) {
  CModifyMarker* p = Create(pSeq, nIndex, marker, pSender);
  if (!p) return FALSE;
  // An action the history does not take is deleted here, but the marker stays changed, so the
  // result is still TRUE.
  if (!AddToHistory(pSeq, p)) delete p;
  return TRUE;
}

LPCSTR CModifyMarker::GetName() { return GetCachedResString(nullptr, IDS_CHANGE_MARKER); }

int CModifyMarker::Locate(const CMarkerEntry& m) const {
  const CMarkerList* l = m_pSeq->GetMarkers();
  // The remembered index is tried first, so that of several equal markers the one at that place is
  // preferred to whichever Find returns.
  if (m_nIndex >= 0 && m_nIndex < l->GetCount()) {
    const CMarkerEntry* at = l->GetAt(m_nIndex);
    if (at->nTime == m.nTime && at->nTimeBase == m.nTimeBase && at->strName == m.strName) return m_nIndex;
  }
  return l->Find(m);
}

BOOL CModifyMarker::Undo() {
  if (m_nState != 1) return FALSE;
  // After the change the list holds m_new, so that is what is looked for; Redo looks for m_old for
  // the same reason.
  int i = Locate(m_new);
  if (i < 0) return FALSE;
  m_nIndex = i;
  m_pSeq->GetMarkers()->SetAt(i, m_old, TRUE);
  NotifySong(m_pSeq, HINT_MARKERS, -1);
  m_nState = 2;
  return TRUE;
}

BOOL CModifyMarker::Redo() {
  if (m_nState != 2) return FALSE;
  int i = Locate(m_old);
  if (i < 0) return FALSE;
  m_nIndex = i;
  m_pSeq->GetMarkers()->SetAt(i, m_new, TRUE);
  NotifySong(m_pSeq, HINT_MARKERS, -1);
  m_nState = 1;
  return TRUE;
}
