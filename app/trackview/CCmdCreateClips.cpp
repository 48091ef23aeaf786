/*
 * Moves the selected events of each track into one new clip, with a walk over the clips before and
 * after the walk over the events. The first clip walk unlinks shared clips; OnEvent then copies
 * events to the new clips and marks the originals. The marks are applied before the second clip
 * walk, which destroys what became empty. m_nPass tells OnStream which walk it serves.
 */
#include "CCmdCreateClips.h"

#include "CCmdSlideOrWipe.h"
#include "CDuperSwapper.h"
#include "CEvent.h"
#include "CStream.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"

CCmdCreateClips::CCmdCreateClips() : m_pSnapshot(nullptr) {}

CStream* CCmdCreateClips::NewClipFor(CStream* pClip) {
  CTrack* t = pClip->GetTrack();
  if (!t) return nullptr;
  CStream* c = nullptr;
  if (m_newClips.Lookup(t->m_nNumber, &c)) return c;
  c = CStream::Create(t, 0, TRUE);
  if (!c) return nullptr;
  if (!m_newClips.Add(t->m_nNumber, c)) {
    CStream::Destroy(c);
    return nullptr;
  }
  SnapshotStream(c);
  return c;
}

BOOL CCmdCreateClips::Body(CTrkEvtSelection* pSel) {
  m_lFromSample = pSel->GetFromSample();
  m_lThruSample = pSel->GetThruSample();
  m_bMoved = FALSE;
  m_newClips.RemoveAll();
  m_removals.Clear();
  // Pass 1: linked clips are unlinked, so that each keeps what stays.
  m_nPass = 1;
  if (!pSel->ForEachStream(this, TRUE)) return FALSE;
  if (!pSel->ForEachEvent(this, TRUE)) return FALSE;
  m_removals.ApplyAll();
  // Pass 2: emptied clips go.
  m_nPass = 2;
  if (!pSel->ForEachStream(this, TRUE)) return FALSE;
  // The result: one selected new clip per track, in every selection the
  // snapshot keeps for the swap.
  CDuperSwapper* snap = m_pSnapshot ? m_pSnapshot : m_pSwapper;
  // Events were appended in the order of the walk, which can mix several source clips, so time
  // order is restored here.
  for (int i = 0; i < m_newClips.GetCount(); i++) m_newClips.GetValueAt(i)->SortEvents();
  for (int k = 0; snap && k < snap->m_selections.GetCount(); k++) {
    CTrkEvtSelection* s = dynamic_cast<CTrkEvtSelection*>(snap->m_selections.GetValueAt(k));
    if (!s) continue;
    s->DeselectAllEvents();
    for (int i = 0; i < m_newClips.GetCount(); i++) s->SelectStream(m_newClips.GetValueAt(i));
  }
  return TRUE;
}

int CCmdCreateClips::OnStream(CTrkEvtSelection*, CStream* pClip) {
  // The new clips lie in selected tracks and can turn up in the walk; they must not be treated as
  // source clips.
  for (int i = 0; i < m_newClips.GetCount(); i++)
    if (m_newClips.GetValueAt(i) == pClip) return FOREACH_NEXT;
  if (m_nPass == 1) return pClip->GetShareCount() > 1 && !pClip->Unlink() ? FOREACH_STOP : FOREACH_NEXT;
  if (pClip->GetEventCount() == 0) {
    ForgetStream(pClip);
    CStream::Destroy(pClip);
    return FOREACH_REMOVED;
  }
  if (m_bMoved && pClip->GetAudioCount() > 0) pClip->SortEvents();
  return FOREACH_NEXT;
}

int CCmdCreateClips::OnEvent(CTrkEvtSelection*, CStream* pClip, int nIndex) {
  CStream* target = NewClipFor(pClip);
  if (!target) return FOREACH_STOP;
  int nAt = nIndex;
  if (pClip->GetEventRef(nIndex)->GetType() == CEvent::Audio) {
    // With the range 200 to 600, a wave event from 0 to 1000 at index 1 of 3 events keeps 0 to 200
    // there. The rest becomes index 3, and the second cut shortens it to 200 to 600.
    if (SplitAudioEventAt(pClip, nAt, m_lFromSample) == 1) {
      nAt = pClip->GetEventCount() - 1;  // the head stays where it is
      m_bMoved = TRUE;
    }
    if (SplitAudioEventAt(pClip, nAt, m_lThruSample) == 1) m_bMoved = TRUE;
    LONG lStart = 0;
    pClip->GetEventSpan(nAt, &lStart, nullptr);
    CEvent e;
    pClip->GetEvent(e, nAt);
    e.SetSampleStartTime(target->GetSeq(), lStart, FALSE);
    if (!target->InsertEvent(target->GetEventCount(), e)) return FOREACH_STOP;
  } else {
    CEvent e;
    pClip->GetEvent(e, nAt);
    if (!target->InsertEvent(target->GetEventCount(), e)) return FOREACH_STOP;
  }
  // Marking instead of removing keeps the indexes valid while the walk runs.
  return m_removals.Mark(pClip, nAt) ? FOREACH_NEXT : FOREACH_STOP;
}
