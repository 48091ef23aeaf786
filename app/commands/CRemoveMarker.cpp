/*
 * Removes one marker from a song and keeps a copy for undo. The first removal goes by index, while
 * Redo checks the contents too, because the marker may stand elsewhere after it was added back.
 */
#include "CRemoveMarker.h"

#include "CCommand.h"
#include "CSeq.h"
#include "DocHints.h"
#include "ISongDocument.h"
#include "ResString.h"
#include "UndoRes.h"

CRemoveMarker* CRemoveMarker::Create(CSeq* pSeq, int nIndex, CView* pSender) {
  if (!pSeq || CCommand::RefuseWhileAuditioning()) return nullptr;
  CRemoveMarker* p = new CRemoveMarker(pSeq, nIndex);
  if (!p->Apply(pSender)) {
    delete p;
    return nullptr;
  }
  return p;
}

BOOL CRemoveMarker::DoUndoable(CSeq* pSeq, int nIndex, CView* pSender) {
  CRemoveMarker* p = Create(pSeq, nIndex, pSender);
  if (!p) return FALSE;
  if (!AddToHistory(pSeq, p)) delete p;
  return TRUE;
}

LPCSTR CRemoveMarker::GetName() { return GetCachedResString(nullptr, IDS_DELETE_MARKER); }

BOOL CRemoveMarker::Apply(CView* pSender) {
  CMarkerList* l = m_pSeq->GetMarkers();
  if (m_nIndex < 0 || m_nIndex >= l->GetCount()) return FALSE;
  // Copied by value before RemoveAt, since the list's own entry is gone afterwards.
  m_marker = *l->GetAt(m_nIndex);
  l->RemoveAt(m_nIndex);
  if (ISongDocument* d = ISongDocument::FromSeq(m_pSeq)) d->NotifyViews(pSender, HINT_MARKERS, -1);
  m_nState = 1;
  return TRUE;
}

BOOL CRemoveMarker::Undo() {
  // No index is given, so the list decides where the marker goes and m_nIndex may no longer fit.
  if (!m_pSeq->GetMarkers()->Add(m_marker)) return FALSE;
  NotifySong(m_pSeq, HINT_MARKERS, -1);
  m_nState = 2;
  return TRUE;
}

BOOL CRemoveMarker::Redo() {
  CMarkerList* l = m_pSeq->GetMarkers();
  int i = m_nIndex;
  const CMarkerEntry* at = i >= 0 && i < l->GetCount() ? l->GetAt(i) : nullptr;
  // Say the marker was removed at 2 and stands at 3 after the undo: the entry at 2 differs, Find
  // gives 3, and m_nIndex becomes 3.
  if (!at || at->nTime != m_marker.nTime || at->nTimeBase != m_marker.nTimeBase || at->strName != m_marker.strName)
    i = l->Find(m_marker);
  if (i < 0) return FALSE;
  m_nIndex = i;
  l->RemoveAt(i);
  NotifySong(m_pSeq, HINT_MARKERS, -1);
  m_nState = 1;
  return TRUE;
}
