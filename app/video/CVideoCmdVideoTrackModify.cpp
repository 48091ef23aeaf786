/*
 * Adds or removes a video clip through one routine, Apply, which Redo calls with the action's mode
 * and Undo with the opposite one. Each sets the state only when Apply succeeds, so a failed step
 * can be tried again. Apply detaches the view, changes the track, rebuilds the graph, notifies the
 * views and attaches the view again.
 */
#include "CVideoCmdVideoTrackModify.h"

#include "CAudDocument.h"
#include "CPlaybackSuspend.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTempoMap.h"
#include "CVideoPlayer.h"
#include "CVideoTrack.h"
#include "CVideoView.h"
#include "DocHints.h"
#include "ResString.h"
#include "VideoViewRes.h"

LPCSTR CVideoCmdVideoTrackModify::GetName() {
  return GetCachedResString(nullptr, m_nMode == MODE_ADD ? IDS_VIDEO_INSERT_STEP : IDS_VIDEO_DELETE_STEP);
}

BOOL CVideoCmdVideoTrackModify::Undo() {
  if (FAILED(Apply(m_nUndoMode))) return FALSE;
  m_nState = STATE_UNDONE;
  return TRUE;
}

BOOL CVideoCmdVideoTrackModify::Redo() {
  if (FAILED(Apply(m_nMode))) return FALSE;
  m_nState = STATE_DONE;
  return TRUE;
}

// Removal takes whichever clip is active at the time of the call, while adding uses the stored
// path.
HRESULT CVideoCmdVideoTrackModify::Apply(int nMode) {
  CSeq* seq = m_pDoc ? m_pDoc->GetSeq() : nullptr;
  if (!seq) return E_FAIL;
  CPlaybackSuspend suspend(seq);
  CAudDocument* aud = seq->m_pAudDoc;
  CVideoTrack* track = aud ? g_theVideoPlayer.GetVideoTrack(aud) : nullptr;
  if (!aud || !track) return E_FAIL;
  CVideoView* view = nullptr;
  CVideoView::FindForDocument(m_pDoc, &view);
  HRESULT hr = S_OK;
  // A view that cannot be detached ends the step here, with the track still unchanged.
  if (view && FAILED(hr = view->DetachVideoWindow())) return hr;
  // The view shows the track again, changed or not.
  auto reattach = [&]() -> HRESULT {
    if (!view) return S_OK;
    // With the last clip gone there is no picture to show, so the view stays detached and no seek
    // is done.
    if (track->GetClipCount(TRUE) == 0) return view->DetachVideoWindow();
    HRESULT r = view->AttachVideoWindow(aud);
    if (CTempoMap* tempo = seq->GetTempoMap())
      g_theVideoPlayer.SetVideoPosition(aud, tempo->TicksToSamples(seq->GetNow(), 0), TIME_FORMAT_SAMPLE);
    g_theVideoPlayer.RefreshWindow(aud);
    return r;
  };
  if (nMode == MODE_ADD) {
    hr = track->AddClip(m_strPath.c_str(), nullptr, TRUE);
  } else {
    const int active = track->GetActiveClip();
    // A negative index means no clip is active, so there is nothing to remove and the step fails.
    hr = active < 0 ? E_FAIL : track->RemoveClipAt(active);
  }
  if (FAILED(hr)) {
    reattach();
    return hr;
  }
  if (FAILED(hr = g_theVideoPlayer.OnModifyTrack(aud))) return hr;
  m_pDoc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, -1);
  return reattach();
}
