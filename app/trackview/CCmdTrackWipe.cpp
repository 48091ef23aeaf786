/*
 * Empties tracks of clips: Prepare has the affected tracks duplicated, Body sends each through
 * OnTrack and then tells the views which track numbers changed.
 */
#include "CCmdTrackWipe.h"

#include "CBaseDocument.h"
#include "ISongDocument.h"
#include "CCmdTrackKill.h"
#include "CStream.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "DocHints.h"

CCmdTrackWipe::CCmdTrackWipe() {}

BOOL CCmdTrackWipe::Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) {
  return DupeTracksToErase(pSel, pSnapshot, FALSE);
}

BOOL CCmdTrackWipe::Body(CTrkEvtSelection* pSel) {
  if (!ForSelectedOrCurrentTrack(pSel, this)) return FALSE;
  auto* doc = dynamic_cast<CBaseDocument*>(pSel->GetDoc());
  // Without a CBaseDocument there is no current track to ask for; the wipe still counts as done.
  if (!doc) return TRUE;
  const int nCurrent = doc->GetCurrentTrack();
  for (int n = 0; n <= 255; n++)
    if (n == nCurrent || pSel->IsTrackSelected(n, FALSE)) pSel->GetDoc()->NotifyViews(nullptr, HINT_TRACK_CONTENTS, n);
  return TRUE;
}

int CCmdTrackWipe::OnTrack(CTrkEvtSelection*, CTrack* pTrack) {
  while (pTrack->GetClipCount() > 0) {
    // Index 0 is read every time, so the loop relies on the calls below taking the clip off the
    // track.
    CStream* clip = pTrack->GetClip(0);
    ForgetStream(clip);
    CStream::Destroy(clip);
  }
  pTrack->m_Clips.RemoveAll();
  return FOREACH_NEXT;
}
