#include "CCmdMergeClips.h"

#include "ResString.h"
#include "CDuperSwapper.h"
#include "CStream.h"
#include "CTrack.h"
#include <utility>
#include "CTrkEvtSelection.h"
#include "TrackViewRes.h"

LPCSTR CCmdMergeClips::GetName() { return GetCachedResString(nullptr, IDS_COMBINE_CLIPS); }

BOOL CCmdMergeClips::Body(CTrkEvtSelection* pSel) {
  m_pCombined = nullptr;
  // The selection visits its clips in an order of its own; the combined
  // clip goes to the track of the first selected clip in the song's order
  // (lowest track, then earliest start), so the result does not depend on
  // where clips happen to live in memory.
  m_pFirst = nullptr;
  m_bFinding = TRUE;
  pSel->ForEachStream(this, TRUE);
  m_bFinding = FALSE;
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
  if (m_bFinding) {
    auto key = [](CStream* c) {
      return std::make_pair(c->GetTrack() ? c->GetTrack()->m_nNumber : 0, c->GetStartTime());
    };
    if (!m_pFirst || key(pClip) < key(m_pFirst)) m_pFirst = pClip;
    return FOREACH_NEXT;
  }
  if (pClip == m_pCombined) return FOREACH_NEXT;
  if (!m_pCombined) {
    m_pCombined = CStream::Create((m_pFirst ? m_pFirst : pClip)->GetTrack(), 0, TRUE);
    if (!m_pCombined) return FOREACH_STOP;
    SnapshotStream(m_pCombined);
  }
  if (!m_pCombined->InsertEventsFrom(pClip, pClip->GetEventCount(), 0)) return FOREACH_STOP;
  ForgetStream(pClip);
  CStream::Destroy(pClip);
  return FOREACH_REMOVED;
}
