/*
 * Erases tracks in two stages: Prepare copies what will change into the snapshot, then Body
 * deletes the tracks through OnTrack. Prepare covers the current track along with the selected
 * ones, while Body turns to it only when the selection holds no tracks.
 */
#include "CCmdTrackKill.h"

#include "CBaseDocument.h"
#include "ISongDocument.h"
#include "CCmdSetTrackProperty.h"
#include "CDuperSwapper.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"

namespace {
int CurrentTrack(CTrkEvtSelection* pSel) {
  auto* doc = dynamic_cast<CBaseDocument*>(pSel->GetDoc());
  return doc ? doc->GetCurrentTrack() : -1;
}
}  // namespace

BOOL DupeTracksToErase(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot, BOOL bWholeEmptyTracks) {
  CSeq* seq = pSel->GetSeq();
  const int nCurrent = CurrentTrack(pSel);
  for (int i = 0; i < seq->m_Tracks.GetCount(); i++) {
    CTrack* t = seq->m_Tracks.GetValueAt(i);
    if (t->m_nNumber != nCurrent && !pSel->IsTrackSelected(t->m_nNumber, FALSE)) continue;
    if (t->GetClipCount() == 0) {
      // With no clips to copy, an empty track would leave nothing in the snapshot, so a caller
      // that deletes tracks asks for the whole track.
      if (bWholeEmptyTracks && !pSnapshot->DupeTrack(t->m_nNumber, nullptr)) return FALSE;
      continue;
    }
    for (int c = 0; c < t->GetClipCount(); c++)
      if (!pSnapshot->DupeStreamAndLinks(t->GetClip(c), nullptr)) return FALSE;
  }
  return TRUE;
}

BOOL ForSelectedOrCurrentTrack(CTrkEvtSelection* pSel, IForEachTrack* p) {
  if (CCmdSetTrackProperty::HoldsTracks(pSel)) return pSel->ForEachTrack(p);
  CTrack* t = pSel->GetSeq()->GetTrack(CurrentTrack(pSel));
  return t && p->OnTrack(pSel, t) != FOREACH_STOP;
}

CCmdTrackKill::CCmdTrackKill() {}

BOOL CCmdTrackKill::Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) {
  return DupeTracksToErase(pSel, pSnapshot, TRUE);
}

BOOL CCmdTrackKill::Body(CTrkEvtSelection* pSel) { return ForSelectedOrCurrentTrack(pSel, this); }

int CCmdTrackKill::OnTrack(CTrkEvtSelection*, CTrack* pTrack) {
  // The clips and the track are forgotten while their pointers are still valid, before Delete.
  for (int c = 0; c < pTrack->GetClipCount(); c++) ForgetStream(pTrack->GetClip(c));
  ForgetTrack(pTrack);
  CTrack::Delete(pTrack);
  return FOREACH_REMOVED;
}
