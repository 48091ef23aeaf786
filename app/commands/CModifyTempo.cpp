/*
 * Replaces one entry of a song's tempo map, with undo and redo. The first change and both later
 * directions go through Store, which puts one entry in and hands back the one it displaced. Unlike
 * a marker, the entry is found by its index alone.
 */
#include "CModifyTempo.h"

#include <optional>

#include "CCommand.h"
#include "CPlaybackSuspend.h"
#include "CSeq.h"
#include "DocHints.h"
#include "ISongDocument.h"
#include "ResString.h"
#include "SeqEngine.h"
#include "UndoRes.h"

BOOL CModifyTempo::DoUndoable(CSeq* pSeq, int nIndex, const CTempoEntry& entry, CView* pSender) {
  if (!pSeq || CCommand::RefuseWhileAuditioning()) return FALSE;
  if (pSeq->m_eClock != CSeq::ClockInternal && g_SeqEngine.bRecording) return FALSE;
  CModifyTempo* p = new CModifyTempo(pSeq, nIndex, entry);
  if (!p->Store(p->m_new, &p->m_old, pSender)) {
    delete p;
    return FALSE;
  }
  p->m_nState = 1;
  if (!AddToHistory(pSeq, p)) delete p;
  return TRUE;
}

LPCSTR CModifyTempo::GetName() { return GetCachedResString(nullptr, IDS_MODIFY_TEMPO); }

BOOL CModifyTempo::Store(const CTempoEntry& entry, CTempoEntry* pKeep, CView* pSender) {
  CTempoMap* m = m_pSeq->GetTempoMap();
  if (m_nIndex < 0 || m_nIndex >= m->GetCount()) return FALSE;
  // The optional is destroyed when Store returns, so a suspension covers both the change of the
  // map and the notice to the views.
  std::optional<CPlaybackSuspend> suspend;
  if (m_pSeq->m_eClock != CSeq::ClockInternal) suspend.emplace(m_pSeq);
  const CTempoEntry keep = *m->GetEntry(m_nIndex);
  // The displaced entry is passed out only after SetEntry has succeeded; a refused change leaves
  // m_old and m_new as they were.
  if (!m->SetEntry(m_nIndex, entry, TRUE)) return FALSE;
  *pKeep = keep;
  if (ISongDocument* d = ISongDocument::FromSeq(m_pSeq)) d->NotifyViews(pSender, HINT_TEMPO, -1);
  return TRUE;
}

BOOL CModifyTempo::Undo() {
  if (!Store(m_old, &m_new, nullptr)) return FALSE;
  m_nState = 2;
  return TRUE;
}

BOOL CModifyTempo::Redo() {
  if (!Store(m_new, &m_old, nullptr)) return FALSE;
  m_nState = 1;
  return TRUE;
}
