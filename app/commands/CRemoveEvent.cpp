/*
 * Takes one event out of a clip and keeps a copy, from which Undo inserts it again at the same
 * index. The first removal and every redo run the same Apply, which copies the event afresh.
 */
#include "CRemoveEvent.h"

#include <optional>

#include "CCommand.h"
#include "CPlaybackSuspend.h"
#include "CStream.h"
#include "ResString.h"
#include "UndoRes.h"

BOOL CRemoveEvent::DoUndoable(CStream* pClip, int nIndex, CView* pSender) {
  if (!pClip || CCommand::RefuseWhileAuditioning()) return FALSE;
  CRemoveEvent* p = new CRemoveEvent(pClip, nIndex);
  if (!p->Apply(pSender)) {
    delete p;
    return FALSE;
  }
  if (!AddToHistory(pClip->GetSeq(), p)) delete p;
  return TRUE;
}

LPCSTR CRemoveEvent::GetName() { return GetCachedResString(nullptr, IDS_DELETE_EVENT); }

BOOL CRemoveEvent::Apply(CView* pSender) {
  if (m_nIndex < 0 || m_nIndex >= m_pClip->GetEventCount()) return FALSE;
  // The copy must come before the removal, and its type also decides whether playback is
  // suspended.
  m_pClip->GetEvent(m_event, m_nIndex);
  std::optional<CPlaybackSuspend> suspend;
  if (m_event.GetType() == CEvent::Audio) suspend.emplace(m_pClip->GetSeq());
  if (!m_pClip->RemoveEvents(m_nIndex, 1)) return FALSE;
  NotifyClipTracks(m_pClip, pSender);
  m_nState = 1;
  return TRUE;
}

BOOL CRemoveEvent::Undo() {
  // Declared at function level, the suspension lasts until the return and so covers the insertion
  // and the notice; events other than audio go in without it.
  std::optional<CPlaybackSuspend> suspend;
  if (m_event.GetType() == CEvent::Audio) suspend.emplace(m_pClip->GetSeq());
  if (!m_pClip->InsertEvent(m_nIndex, m_event)) return FALSE;
  NotifyClipTracks(m_pClip, nullptr);
  m_nState = 2;
  return TRUE;
}
