/*
 * Puts one marker into a song's list and takes it out again, notifying the song's views each time.
 * DoUndoable applies first and offers the action to the history only on success; Redo runs the
 * same Apply without a sender.
 */
#include "CAddMarker.h"

#include "CCommand.h"
#include "CSeq.h"
#include "DocHints.h"
#include "ISongDocument.h"
#include "ResString.h"
#include "UndoRes.h"

BOOL CAddMarker::DoUndoable(CSeq* pSeq, const CMarkerEntry& marker, CView* pSender) {
  if (!pSeq || CCommand::RefuseWhileAuditioning()) return FALSE;
  CAddMarker* p = new CAddMarker(pSeq, marker);
  if (!p->Apply(pSender)) {
    delete p;
    return FALSE;
  }
  // If the history declines the action, the marker stays and only its undo is lost.
  if (!AddToHistory(pSeq, p)) delete p;
  return TRUE;
}

LPCSTR CAddMarker::GetName() { return GetCachedResString(nullptr, IDS_ADD_MARKER); }

BOOL CAddMarker::Apply(CView* pSender) {
  CMarkerList* l = m_pSeq->GetMarkers();
  if (!l->Add(m_marker)) return FALSE;
  l->Sort();
  if (ISongDocument* d = ISongDocument::FromSeq(m_pSeq)) d->NotifyViews(pSender, HINT_MARKERS, l->GetTicks(m_marker));
  m_nState = 1;
  return TRUE;
}

BOOL CAddMarker::Undo() {
  CMarkerList* l = m_pSeq->GetMarkers();
  int i = l->Find(m_marker);
  if (i < 0) return FALSE;
  l->RemoveAt(i);
  NotifySong(m_pSeq, HINT_MARKERS, l->GetTicks(m_marker));
  m_nState = 2;
  return TRUE;
}
