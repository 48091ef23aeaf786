#include "CCmdMergeClips.h"

#include "ResString.h"
#include "CDuperSwapper.h"
#include "CStream.h"
#include "CTrkEvtSelection.h"
#include "TrackViewRes.h"

LPCSTR CCmdMergeClips::GetName() { return GetCachedResString(nullptr, IDS_COMBINE_CLIPS); }

BOOL CCmdMergeClips::Body(CTrkEvtSelection* pSel) {
  m_pCombined = nullptr;
  if (!pSel->ForEachStream(this, TRUE)) return FALSE;
  if (!m_pCombined) return TRUE;
  // After the swap the live selection holds the combined clip alone.
  CDuperSwapper* snap = m_pSnapshot ? m_pSnapshot : m_pSwapper;
  for (int k = 0; snap && k < snap->m_selections.GetCount(); k++)
    if (auto* s = dynamic_cast<CTrkEvtSelection*>(snap->m_selections.GetValueAt(k))) {
      s->SelectNone();
      s->SelectStream(m_pCombined);
    }
  return TRUE;
}

int CCmdMergeClips::OnStream(CTrkEvtSelection*, CStream* pClip) {
  if (pClip == m_pCombined) return FOREACH_NEXT;
  if (!m_pCombined) {
    m_pCombined = CStream::Create(pClip->GetTrack(), 0, TRUE);
    if (!m_pCombined) return FOREACH_STOP;
    SnapshotStream(m_pCombined);
  }
  if (!m_pCombined->InsertEventsFrom(pClip, pClip->GetEventCount(), 0)) return FOREACH_STOP;
  ForgetStream(pClip);
  CStream::Destroy(pClip);
  return FOREACH_REMOVED;
}
