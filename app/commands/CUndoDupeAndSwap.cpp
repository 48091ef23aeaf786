/*
 * Wraps a CDuperSwapper as an undoable action. A factory creates the swapper and copies the wanted
 * part of the song, the caller edits the copy, and Commit or SwapIn exchanges it with the live
 * data. The state runs from 0 (new) to 1 (done), then between 2 (undone) and 1. The same Swap call
 * serves all these moves, so the state alone tells which side is live.
 */
#include "CUndoDupeAndSwap.h"

#include "CDuperSwapper.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "CUndoHistory.h"
#include "ISongDocument.h"
#include "ResString.h"

CUndoDupeAndSwap::~CUndoDupeAndSwap() { CDuperSwapper::Destroy(m_pSwapper); }

CUndoDupeAndSwap* CUndoDupeAndSwap::Make(int nNameId, CSeq* pSeq, CTrkEvtSelection* pSel) {
  if (!pSeq) return nullptr;
  CDuperSwapper* s = CDuperSwapper::Create(pSeq, pSel);
  if (!s) return nullptr;
  CUndoDupeAndSwap* p = new CUndoDupeAndSwap(nNameId);
  p->m_pSwapper = s;
  return p;
}

CUndoDupeAndSwap* CUndoDupeAndSwap::CreateForStream(int nNameId, CTrkEvtSelection* pSel, CTrack* pTrack,
                                                    CTrack** ppCopy) {
  // A null track gives Make a null song, so the function returns before pTrack is dereferenced
  // below.
  CUndoDupeAndSwap* p = Make(nNameId, pTrack ? pTrack->m_pSeq : nullptr, pSel);
  if (!p) return nullptr;
  BOOL ok = p->m_pSwapper->DupeTrack(pTrack->m_nNumber, ppCopy);
  for (int i = 0; ok && i < pTrack->GetClipCount(); i++) ok = p->m_pSwapper->DupeStreamAndLinks(pTrack->GetClip(i), nullptr);
  if (!ok) {
    // Deleting the action also destroys its swapper, and with it the partly built snapshot.
    delete p;
    return nullptr;
  }
  return p;
}

CUndoDupeAndSwap* CUndoDupeAndSwap::CreateForTempoMap(int nNameId, CTrkEvtSelection* pSel, CTempoMap* pMap,
                                                      CTempoMap** ppCopy) {
  CUndoDupeAndSwap* p = Make(nNameId, pMap ? pMap->GetSeq() : nullptr, pSel);
  if (!p) return nullptr;
  if (!p->m_pSwapper->DupeTempoMap()) {
    delete p;
    return nullptr;
  }
  // The copy is the shadow song's own map, so the caller edits it but does not own it.
  if (ppCopy) *ppCopy = p->m_pSwapper->GetShadowSeq()->GetTempoMap();
  return p;
}

CUndoDupeAndSwap* CUndoDupeAndSwap::CreateForMeterKeyMap(int nNameId, CTrkEvtSelection* pSel, CMeterKeyMap* pMap,
                                                         CMeterKeyMap** ppCopy) {
  CUndoDupeAndSwap* p = Make(nNameId, pMap ? pMap->GetSeq() : nullptr, pSel);
  if (!p) return nullptr;
  if (!p->m_pSwapper->DupeMeterKeyMap()) {
    delete p;
    return nullptr;
  }
  if (ppCopy) *ppCopy = p->m_pSwapper->GetShadowSeq()->GetMeterKeyMap();
  return p;
}

LPCSTR CUndoDupeAndSwap::GetName() { return GetCachedResString(nullptr, m_nNameId); }

BOOL CUndoDupeAndSwap::Commit() {
  if (m_nState != 0 || !m_pSwapper) return FALSE;
  ISongDocument* pDoc = ISongDocument::FromSeq(m_pSwapper->GetSeq());
  // The document is looked up before the swap, so a song without one is left unchanged and the
  // action stays new.
  if (!pDoc) return FALSE;
  if (!m_pSwapper->Swap(FALSE)) return FALSE;
  m_nState = 1;
  // From here the history owns the action and may delete it later; the caller must not.
  pDoc->GetUndoHistory().Add(this);
  return TRUE;
}

// Needs no document and leaves ownership with the caller. The state becomes 1, so a later Undo by
// the enclosing composite is accepted.
BOOL CUndoDupeAndSwap::SwapIn() {
  if (m_nState != 0 || !m_pSwapper) return FALSE;
  if (!m_pSwapper->Swap(FALSE)) return FALSE;
  m_nState = 1;
  return TRUE;
}

BOOL CUndoDupeAndSwap::Undo() {
  if (m_nState != 1 || !m_pSwapper->Swap(FALSE)) return FALSE;
  m_nState = 2;
  return TRUE;
}

BOOL CUndoDupeAndSwap::Redo() {
  if (m_nState != 2 || !m_pSwapper->Swap(FALSE)) return FALSE;
  m_nState = 1;
  return TRUE;
}
