/*
 * Brings a video file into a song, takes a clip out again, and installs both the import and the
 * video view's services as document hooks. An import collects its parts in one composite: the
 * removal of the old clip, the new clip, then the file's sound. Each part is applied to the song
 * first and recorded afterwards, and the undo history gets the composite only when all parts are
 * in. Until then the composite owns the parts, so a late failure can take them back.
 */
#include "VideoImport.h"

#include <memory>
#include <string>
#include <vector>

#include "AfxMsgBox.h"
#include "AfxRes.h"
#include "CAppShell.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CDocCommandHooks.h"
#include "CGraphUtils.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CUndoComposite.h"
#include "CUndoHistory.h"
#include "CVideoClip.h"
#include "CVideoCmdVideoTrackModify.h"
#include "CVideoFileOpenDlg.h"
#include "CVideoPlayer.h"
#include "CVideoTrack.h"
#include "CVideoView.h"
#include "CWaitCursor.h"
#include "HardwareState.h"
#include "ImportWave.h"
#include "VideoViewRes.h"

namespace {

// The message of a failure: the text, and the engine's words for a failing
// result after a blank line's worth of newline.
void Report(UINT nText, HRESULT hr) {
  // With S_OK the message is the resource text alone, which suits failures that have no result
  // code to explain.
  std::string text = AfxLoadResString(nText);
  if (FAILED(hr)) {
    char buffer[80] = {};
    AudGetDXErrorText(hr, buffer, sizeof buffer);
    text += "\n";
    text += buffer;
  }
  AfxMessageBox(text.c_str(), MB_ICONEXCLAMATION);
}

BOOL HasWaveSound(const CVideoClip* clip) {
  // The conditional yields a temporary whose life the reference extends, so mt can be used for a
  // null clip too.
  const CMediaType& mt = clip ? clip->GetAudioMediaType() : CMediaType();
  return clip && mt.majortype == MEDIATYPE_Audio && mt.formattype == FORMAT_WaveFormatEx;
}

}  // namespace

BOOL DeleteVideoClip(CTarvelinDoc* pDoc, CUndoComposite* pComposite, int nClip) {
  CSeq* seq = pDoc ? pDoc->GetSeq() : nullptr;
  CVideoTrack* track = seq && seq->m_pAudDoc ? g_theVideoPlayer.GetVideoTrack(seq->m_pAudDoc) : nullptr;
  CVideoClip* clip = track ? track->GetClip(nClip) : nullptr;
  if (!clip) return FALSE;
  auto action = std::make_unique<CVideoCmdVideoTrackModify>(pDoc, CVideoCmdVideoTrackModify::MODE_REMOVE, nClip,
                                                            clip->GetPath().c_str());
  // The action runs before it is recorded, and is marked done before CanUndo is asked. Until a
  // composite or the history takes it, the unique_ptr deletes it on every early return.
  if (FAILED(action->Apply(CVideoCmdVideoTrackModify::MODE_REMOVE))) return FALSE;
  action->m_nState = CVideoCmdVideoTrackModify::STATE_DONE;
  if (!action->CanUndo()) return FALSE;
  // With a composite, setting the modified mark is left to the caller. Without one, the action is
  // released only after the history has accepted it, so a refused action is still deleted here.
  if (pComposite) {
    pComposite->Add(action.release());
  } else {
    if (!pDoc->GetUndoHistory().Add(action.get())) return FALSE;
    action.release();
    pDoc->SetModifiedFlag(TRUE);
  }
  return TRUE;
}

BOOL ImportVideoFile(CTarvelinDoc* pDoc, CWnd* pParent) {
  CSeq* seq = pDoc ? pDoc->GetSeq() : nullptr;
  CAppShell* app = CAppShell::Get();
  if (!seq) return FALSE;
  if (!(app && app->m_bPlaying)) SendHardwareState(pDoc);
  CAudDocument* aud = seq->m_pAudDoc;
  CVideoTrack* track = aud ? g_theVideoPlayer.GetVideoTrack(aud) : nullptr;
  if (!aud || !track) return FALSE;

  CVideoFileOpenDlg dlg(pParent ? pParent : GetMainFrameWnd());
  // lpstrInitialDir is a bare pointer into this string, so folder must live until DoModal returns.
  const CString folder = app ? app->m_pathVideos.GetCurrent() : CString();
  dlg.m_ofn.lpstrInitialDir = folder.GetString();
  if (dlg.DoModal() != IDOK) return FALSE;
  const std::string path = dlg.GetPathName();
  CWaitCursor wait;
  auto composite = std::make_unique<CUndoComposite>(IDS_VIDEO_INSERT_STEP);

  // Any other failure: every part is taken back, last first, and the song
  // is as it was, its modified mark too.
  const BOOL wasModified = pDoc->IsModified();
  auto otherFailure = [&](HRESULT hr) {
    composite->DeleteAll();
    pDoc->SetModifiedFlag(wasModified);
    Report(IDS_VIDEO_OUT_OF_MEMORY, hr);
    return FALSE;
  };
  if (track->GetClipCount(TRUE) > 0) {
    if (AfxMessageBox(IDS_VIDEO_REPLACE, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return FALSE;
    // A failed removal ends the import only while the track still has a clip; once the track is
    // empty, the new clip can go in.
    if (!DeleteVideoClip(pDoc, composite.get(), track->GetActiveClip()) && track->GetClipCount(TRUE) > 0)
      return otherFailure(S_OK);
  }
  if (app) {
    // The folder is remembered even if the import fails later: /media/clips/a.avi leaves
    // /media/clips for the next dialog.
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos) app->m_pathVideos.SetCurrent(path.substr(0, slash).c_str());
  }

  auto action = std::make_unique<CVideoCmdVideoTrackModify>(pDoc, CVideoCmdVideoTrackModify::MODE_ADD, -1,
                                                            path.c_str());
  const HRESULT hr = action->Apply(CVideoCmdVideoTrackModify::MODE_ADD);
  if (SUCCEEDED(hr)) action->m_nState = CVideoCmdVideoTrackModify::STATE_DONE;
  // At this point the composite holds the removal or nothing. RemoveAll empties the list so that
  // the composite no longer owns the removal, which then passes to the history or is deleted here.
  if (FAILED(hr) || !action->CanUndo()) {
    // The old clip, when the user let it go, stays gone as a step of its own.
    if (composite->m_parts.GetSize() > 0) {
      CUndoAction* removal = composite->m_parts[0];
      composite->m_parts.RemoveAll();
      if (pDoc->GetUndoHistory().Add(removal)) pDoc->SetModifiedFlag(TRUE);
      else delete removal;
    }
    Report(IDS_VIDEO_CANNOT_IMPORT, hr);
    return FALSE;
  }
  composite->Add(action.release());

  CVideoClip* clip = track->GetClip(track->GetActiveClip());
  if (dlg.m_bImportAudio && HasWaveSound(clip)) {
    CAudEvent *first = nullptr, *second = nullptr;
    // E_ABORT is not a failure: the video stays, with whatever sound events were returned. Other
    // errors take back the new clip and the removal of the old one. Events of zero length are
    // destroyed, and the rest are placed from time 0, starting at the current track.
    const HRESULT audio = g_theVideoPlayer.ImportAudio(aud, clip, &first, &second);
    if (FAILED(audio) && audio != E_ABORT) return otherFailure(audio);
    std::vector<CAudEvent*> events;
    for (CAudEvent* e : {first, second}) {
      if (!e) continue;
      if (e->GetDuration() == 0) CAudEvent::Destroy(e);
      else events.push_back(e);
    }
    if (!events.empty() && !PlaceAudioEvents(pDoc, composite.get(), pDoc->GetCurrentTrack(), 0, events))
      return otherFailure(S_OK);
  }
  // The composite is released only after the history accepts it, because otherFailure still works
  // through this pointer when Add refuses.
  if (!pDoc->GetUndoHistory().Add(composite.get())) return otherFailure(S_OK);
  composite.release();
  pDoc->SetModifiedFlag(TRUE);
  return TRUE;
}

void InstallVideoCommands() {
  CDocCommandHooks::Get().importVideoFile = [](CTarvelinDoc* pDoc) { return ImportVideoFile(pDoc, nullptr); };
  // FALSE tells the caller that the song has no open video view, so nothing was attached again.
  CDocCommandHooks::Get().reattachVideoView = [](CTarvelinDoc* pDoc) {
    CVideoView* view = nullptr;
    if (!CVideoView::FindForDocument(pDoc, &view)) return FALSE;
    view->AttachVideoWindow(nullptr);
    return TRUE;
  };
  CDocCommandHooks::Get().drawVideoTimeNow = [](CTarvelinDoc* pDoc, LONG lTicks) {
    CVideoView* view = nullptr;
    if (CVideoView::FindForDocument(pDoc, &view)) view->DrawTimeNow(lTicks, nullptr);
  };
}
