/*
 * Inserts one tempo entry and reverses it, with playback suspended around each change to the map.
 * Apply records the index and any displaced entry, and Undo relies on both. Redo runs Apply again
 * and so records them afresh.
 */
#include "CAddTempo.h"

#include "CCommand.h"
#include "CPlaybackSuspend.h"
#include "CSeq.h"
#include "DocHints.h"
#include "ISongDocument.h"
#include "ResString.h"
#include "SeqEngine.h"
#include "UndoRes.h"

BOOL CAddTempo::DoUndoable(CSeq* pSeq, const CTempoEntry& entry, CView* pSender) {
  if (!pSeq || g_SeqEngine.bRecording || CCommand::RefuseWhileAuditioning()) return FALSE;
  CAddTempo* p = new CAddTempo(pSeq, entry);
  if (!p->Apply(pSender)) {
    delete p;
    return FALSE;
  }
  if (!AddToHistory(pSeq, p)) delete p;
  return TRUE;
}

LPCSTR CAddTempo::GetName() { return GetCachedResString(nullptr, IDS_ADD_TEMPO); }

BOOL CAddTempo::Apply(CView* pSender) {
  CTempoMap* m = m_pSeq->GetTempoMap();
  CPlaybackSuspend suspend(m_pSeq);
  int at = m->FindIndex(m_entry.nTick);
  // Only an exact tick counts as a replacement: with an entry at 960, adding at 960 saves the old
  // one, while adding at 1000 leaves m_bReplaced FALSE. This must be read before Insert overwrites
  // it.
  m_bReplaced = at >= 0 && at < m->GetCount() && m->GetEntry(at)->nTick == m_entry.nTick;
  if (m_bReplaced) m_replaced = *m->GetEntry(at);
  if (!m->Insert(m_entry, &m_nIndex)) return FALSE;
  if (ISongDocument* d = ISongDocument::FromSeq(m_pSeq)) d->NotifyViews(pSender, HINT_TEMPO, m_entry.nTick);
  m_nState = 1;
  return TRUE;
}

BOOL CAddTempo::Undo() {
  CTempoMap* m = m_pSeq->GetTempoMap();
  if (m_nIndex < 0 || m_nIndex >= m->GetCount()) return FALSE;
  CPlaybackSuspend suspend(m_pSeq);
  if (m_bReplaced) {
    if (!m->SetEntry(m_nIndex, m_replaced, TRUE)) return FALSE;
  } else {
    m->RemoveAt(m_nIndex);
  }
  NotifySong(m_pSeq, HINT_TEMPO, m_entry.nTick);
  m_nState = 2;
  return TRUE;
}
