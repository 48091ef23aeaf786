/*
 * Applies a stored position and trim to the active clip of a song's video track, in either
 * direction. Undo and Redo both go through Place, which gets the placement to reach and the one to
 * return to, so they differ only in the order of the two. The action's state changes only after
 * Place succeeds.
 */
#include "CVideoCmdClipChange.h"

#include "CAudDocument.h"
#include "CPlaybackSuspend.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTempoMap.h"
#include "CVideoClip.h"
#include "CVideoPlayer.h"
#include "CVideoTrack.h"
#include "CVideoView.h"
#include "DocHints.h"
#include "ResString.h"
#include "VideoViewRes.h"

LPCSTR CVideoCmdClipChange::GetName() { return GetCachedResString(nullptr, IDS_VIDEO_PROPERTIES); }

BOOL CVideoCmdClipChange::Undo() {
  if (FAILED(Place(m_pDoc, m_before, m_after))) return FALSE;
  m_nState = 2;
  return TRUE;
}

BOOL CVideoCmdClipChange::Redo() {
  if (FAILED(Place(m_pDoc, m_after, m_before))) return FALSE;
  m_nState = 1;
  return TRUE;
}

// The order is clip first, then detach, rebuild, seek and attach, with the song's playback
// suspended throughout. A missing document, song, track or active clip gives E_FAIL before
// anything is touched.
HRESULT CVideoCmdClipChange::Place(CTarvelinDoc* pDoc, const Placement& to, const Placement& back) {
  CSeq* seq = pDoc ? pDoc->GetSeq() : nullptr;
  CAudDocument* aud = seq ? seq->m_pAudDoc : nullptr;
  CVideoTrack* track = aud ? g_theVideoPlayer.GetVideoTrack(aud) : nullptr;
  CVideoClip* clip = track ? track->GetClip(track->GetActiveClip()) : nullptr;
  if (!clip) return E_FAIL;
  CPlaybackSuspend suspend(seq);
  auto apply = [&](const Placement& p) {
    // Moving may put a gap before the clip or take it away: the clip's index
    // is the active one afterwards.
    HRESULT hr = track->MoveClip(track->GetActiveClip(), p.position);
    if (SUCCEEDED(hr)) hr = clip->SetTrim(p.trimStart, p.trimEnd);
    return hr;
  };
  // MoveClip may succeed and SetTrim then fail, so even here the old placement is applied again.
  HRESULT hr = apply(to);
  if (FAILED(hr)) {
    apply(back);
    return hr;
  }
  CVideoView* view = nullptr;
  CVideoView::FindForDocument(pDoc, &view);
  if (view) view->DetachVideoWindow();
  hr = g_theVideoPlayer.OnModifyTrack(aud);
  if (FAILED(hr)) {
    apply(back);
    g_theVideoPlayer.OnModifyTrack(aud);
  }
  // The rebuilt graph is set to the song's current time, converted from ticks to samples, before
  // the window shows it.
  if (CTempoMap* tempo = seq->GetTempoMap())
    g_theVideoPlayer.SetVideoPosition(aud, tempo->TicksToSamples(seq->GetNow(), 0), TIME_FORMAT_SAMPLE);
  HRESULT attach = view ? view->AttachVideoWindow(aud) : S_OK;
  g_theVideoPlayer.RefreshWindow(aud);
  pDoc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, -1);
  return FAILED(hr) ? hr : attach;
}
