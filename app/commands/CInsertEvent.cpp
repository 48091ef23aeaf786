/*
 * Inserts an event at an index and can take it out again. Create applies the action at once
 * through Apply, which Redo uses too, and m_nState moves between 1 (applied) and 2 (undone).
 */
#include "CInsertEvent.h"

#include <optional>

#include "CCommand.h"
#include "CPlaybackSuspend.h"
#include "CStream.h"
#include "ResString.h"
#include "UndoRes.h"

CInsertEvent* CInsertEvent::Create(CStream* pClip, int nIndex, const CEvent& event, CView* pSender) {
  if (!pClip || CCommand::RefuseWhileAuditioning()) return nullptr;
  CInsertEvent* p = new CInsertEvent(pClip, nIndex, event);
  if (!p->Apply(pSender)) {
    delete p;
    return nullptr;
  }
  return p;
}

BOOL CInsertEvent::DoUndoable(CStream* pClip, int nIndex, const CEvent& event, CView* pSender) {
  CInsertEvent* p = Create(pClip, nIndex, event, pSender);
  if (!p) return FALSE;
  // On success the history holds the action. Otherwise the action is deleted, but the event stays
  // in the clip and the result is still TRUE.
  if (!AddToHistory(pClip->GetSeq(), p)) delete p;
  return TRUE;
}

LPCSTR CInsertEvent::GetName() { return GetCachedResString(nullptr, IDS_INSERT_EVENT); }

BOOL CInsertEvent::Apply(CView* pSender) {
  // Filled only for audio events; the suspension then lasts until the function returns.
  std::optional<CPlaybackSuspend> suspend;
  if (m_event.GetType() == CEvent::Audio) suspend.emplace(m_pClip->GetSeq());
  if (!m_pClip->InsertEvent(m_nIndex, m_event)) return FALSE;
  NotifyClipTracks(m_pClip, pSender);
  m_nState = 1;
  return TRUE;
}

BOOL CInsertEvent::Undo() {
  if (m_nIndex < 0 || m_nIndex >= m_pClip->GetEventCount()) return FALSE;
  std::optional<CPlaybackSuspend> suspend;
  // The event is read back before its removal, so Redo inserts it as it stood at the time of the
  // undo.
  m_pClip->GetEvent(m_event, m_nIndex);
  if (m_event.GetType() == CEvent::Audio) suspend.emplace(m_pClip->GetSeq());
  if (!m_pClip->RemoveEvents(m_nIndex, 1)) return FALSE;
  NotifyClipTracks(m_pClip, nullptr);
  m_nState = 2;
  return TRUE;
}

BOOL CInsertEvent::Redo() { return Apply(nullptr); }
