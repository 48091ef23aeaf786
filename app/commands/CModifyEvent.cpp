/*
 * Replaces one event, either in place or by removing it and inserting its new form at another time
 * or in another clip. Apply does the first change and records both indexes and both events; Undo
 * and Redo go through Flip, which replays the change between the recorded places. m_nState is 1
 * when applied and 2 when undone.
 */
#include "CModifyEvent.h"

#include <optional>

#include "CCommand.h"
#include "CPlaybackSuspend.h"
#include "CStream.h"
#include "ResString.h"
#include "UndoRes.h"

CModifyEvent::CModifyEvent(CStream* pClip, int nIndex, CStream* pNewClip, const CEvent& e, BOOL bAfter, LPCSTR pszName)
    : m_pOldClip(pClip),
      m_nOldIndex(nIndex),
      m_pNewClip(pNewClip ? pNewClip : pClip),
      m_newEvent(e),
      m_bAfter(bAfter),
      m_strName(pszName ? pszName : "") {}

CModifyEvent* CModifyEvent::Create(CStream* pClip, int nIndex, CStream* pNewClip, const CEvent& newEvent,
                                   CView* pSender, BOOL bAfter, int* pnNewIndex, LPCSTR pszName) {
  if (!pClip || CCommand::RefuseWhileAuditioning()) return nullptr;
  CModifyEvent* p = new CModifyEvent(pClip, nIndex, pNewClip, newEvent, bAfter, pszName);
  if (!p->Apply(pSender)) {
    delete p;
    return nullptr;
  }
  if (pnNewIndex) *pnNewIndex = p->m_nNewIndex;
  return p;
}

BOOL CModifyEvent::DoUndoable(CStream* pClip, int nIndex, CStream* pNewClip, const CEvent& newEvent, CView* pSender,
                              BOOL bAfter, int* pnNewIndex, LPCSTR pszName) {
  CModifyEvent* p = Create(pClip, nIndex, pNewClip, newEvent, pSender, bAfter, pnNewIndex, pszName);
  if (!p) return FALSE;
  // The change is already made here, so when the history does not take the action, only the means
  // to undo it is lost.
  if (!AddToHistory(pClip->GetSeq(), p)) delete p;
  return TRUE;
}

LPCSTR CModifyEvent::GetName() {
  return m_strName.empty() ? GetCachedResString(nullptr, IDS_MODIFY_EVENT) : m_strName.c_str();
}

void CModifyEvent::NotifyBoth(CView* pSender) {
  NotifyClipTracks(m_pOldClip, pSender);
  // When old and new clip are the same, one notification covers both.
  if (m_pNewClip != m_pOldClip) NotifyClipTracks(m_pNewClip, nullptr);
}

// Both recorded indexes hold for a clip without the event being moved, so the removal has to come
// before the insertion, as in Apply.
BOOL CModifyEvent::Exchange(CStream* pFromClip, int nFromIndex, const CEvent& fromEvent, CStream* pToClip,
                            int nToIndex, const CEvent& toEvent) {
  if (!pFromClip->RemoveEvents(nFromIndex, 1)) return FALSE;
  if (pToClip->InsertEvent(nToIndex, toEvent)) return TRUE;
  // Nothing may be lost: the event taken out goes back where it was.
  pFromClip->InsertEvent(nFromIndex, fromEvent);
  return FALSE;
}

BOOL CModifyEvent::Apply(CView* pSender) {
  if (m_nOldIndex < 0 || m_nOldIndex >= m_pOldClip->GetEventCount()) return FALSE;
  m_pOldClip->GetEvent(m_oldEvent, m_nOldIndex);
  const BOOL bSameTime = m_oldEvent.GetTime() == m_newEvent.GetTime();
  std::optional<CPlaybackSuspend> suspend;
  if (m_oldEvent.GetType() == CEvent::Audio && !bSameTime) suspend.emplace(m_pOldClip->GetSeq());
  // With clip and time unchanged the order of the store cannot change, so the event is overwritten
  // and keeps its index.
  if (m_pNewClip == m_pOldClip && bSameTime) {
    if (!m_pOldClip->SetEvent(m_nOldIndex, m_newEvent)) return FALSE;
    m_nNewIndex = m_nOldIndex;
  } else {
    // The event leaves before the new index is sought, so it is not counted. With times 10, 20 and
    // 30, moving the first to 25 leaves 20 and 30 and gives index 1; counted along, it would have
    // been 2.
    if (!m_pOldClip->RemoveEvents(m_nOldIndex, 1)) return FALSE;
    LONG t = (LONG)m_newEvent.GetTime();
    m_nNewIndex = m_bAfter ? m_pNewClip->FindFirstAfter(t) : m_pNewClip->FindFirstAtOrAfter(t);
    if (!m_pNewClip->InsertEvent(m_nNewIndex, m_newEvent)) {
      m_pOldClip->InsertEvent(m_nOldIndex, m_oldEvent);
      // The old event is back in its place, and -1 marks that there is no new one.
      m_nNewIndex = -1;
      return FALSE;
    }
  }
  NotifyBoth(pSender);
  m_nState = 1;
  return TRUE;
}

BOOL CModifyEvent::Flip(BOOL bToOld) {
  std::optional<CPlaybackSuspend> suspend;
  if (m_oldEvent.GetType() == CEvent::Audio) suspend.emplace(m_pOldClip->GetSeq());
  CStream* pFrom = bToOld ? m_pNewClip : m_pOldClip;
  CStream* pTo = bToOld ? m_pOldClip : m_pNewClip;
  const int nFrom = bToOld ? m_nNewIndex : m_nOldIndex, nTo = bToOld ? m_nOldIndex : m_nNewIndex;
  const CEvent& taken = bToOld ? m_newEvent : m_oldEvent;
  const CEvent& put = bToOld ? m_oldEvent : m_newEvent;
  // This also covers a move in time that kept its index: with times 10, 20 and 30, changing 20 to
  // 25 leaves the event at index 1, so overwriting it keeps the order.
  if (pFrom == pTo && nFrom == nTo) {
    if (!pTo->SetEvent(nTo, put)) return FALSE;
  } else if (!Exchange(pFrom, nFrom, taken, pTo, nTo, put)) {
    return FALSE;
  }
  NotifyBoth(nullptr);
  m_nState = bToOld ? 2 : 1;
  return TRUE;
}

// The state test refuses a second undo in a row, which would take out whatever event now stands at
// the new index.
BOOL CModifyEvent::Undo() { return m_nState == 1 && Flip(TRUE); }
BOOL CModifyEvent::Redo() { return m_nState == 2 && Flip(FALSE); }
