#include "CompactAudio.h"

#include <memory>
#include <string>
#include <utility>

#include "AfxMsgBox.h"
#include "AudError.h"
#include "AudLibrary.h"
#include "AudioCmdRes.h"
#include "CAppShell.h"
#include "CAudDataCompactor.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudTransport.h"
#include "CChangeAudioFormatDlg.h"
#include "CClipboardSeq.h"
#include "CDocCmdRules.h"
#include "CDocCommandHooks.h"
#include "CEvent.h"
#include "COngoingProcessDlg.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CUndoHistory.h"
#include "CWaitCursor.h"
#include "CleanAudioDiskRes.h"
#include "CompactAudioRes.h"
#include "DocHints.h"

namespace {

BOOL ShowScanProgress(DWORD nDone, DWORD nTotal, LPCSTR pszText) {
  return ShowPercentDone(nTotal ? GetMainFrameWnd() : nullptr, nDone, nTotal, pszText,
                         nTotal ? kPercentDoneCanCancel : 0);
}

CompactProgressFn g_pfnProgress = ShowScanProgress;

// The engine's last error as the user reads it; FALSE for a cancel of the
// writing, which is the user's own doing and shows nothing.
BOOL ReportCompactFailure() {
  UINT code = 0;
  LONG hr = 0;
  const AudStatus st = AudGetLastError(&code, &hr);
  if (st == AUDSTAT_ABORT) return FALSE;
  // A file that cannot be written or made is the audio disk's trouble.
  const bool disk = st == AUDSTAT_ENGINE && (code == (AUDERR_WRITE & 0xFFFF) || code == (AUDERR_CANTOPEN & 0xFFFF));
  AfxMessageBox(disk ? IDS_AUDERR_DISK_FULL : IDS_AUDERR_NO_MEMORY, MB_ICONEXCLAMATION);
  return TRUE;
}

BOOL ConfirmNoUndo() { return AfxMessageBox(IDS_CAD_FIND_WARNING, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK; }

// The end of a run whose clips read the new file. Nothing may bring the
// old audio back, so the history and the Clipboard go; until the disk holds
// the new file they are only put aside, and a failure of the disk gives
// them back with the clips on their old files (and a conversion's song its
// old depth).
void Finish(CSeq* pSeq, int nOldBits) {
  CTarvelinDoc* doc = CTarvelinDoc::FromSeq(pSeq);
  if (doc) {
    doc->SetModifiedFlag(TRUE);
    doc->NotifyViews(nullptr, HINT_APPEARANCE, -1);
  }
  if (!CAudDataCompactor::IsPending()) {
    if (doc) doc->GetUndoHistory().Clear();
    g_ClipboardSeq.Clear();
    return;
  }
  struct Aside {
    CUndoHistory history;
    CClipboardSeq clipboard;
  };
  auto aside = std::make_shared<Aside>();
  if (doc) aside->history.Swap(doc->GetUndoHistory());
  aside->clipboard.Swap(g_ClipboardSeq);
  CAudDocument* aud = pSeq->m_pAudDoc;
  CAudDataCompactor::SetSettleListener([doc, aud, nOldBits, aside](HRESULT hr) {
    if (SUCCEEDED(hr)) return;   // the aside goes with the listener
    if (doc && doc->GetUndoHistory().GetSize() == 0) doc->GetUndoHistory().Swap(aside->history);
    if (!g_ClipboardSeq.m_pSeq) aside->clipboard.Swap(g_ClipboardSeq);
    if (nOldBits && aud) aud->SetBitDepth(nOldBits, TRUE);
    if (const auto& reset = CDocCommandHooks::Get().resetWavePictures) reset();
    if (doc) doc->NotifyViews(nullptr, HINT_APPEARANCE, -1);
    ReportCompactFailure();
  });
}

// Starts a compaction into a new "WRK" file of the song's audio data folder;
// the name in strPath. FALSE (shown) when none can be started.
template <class Start>
BOOL Begin(CAudDocument* pAud, std::string& strPath, Start start) {
  // A stale error must not be taken for this run's.
  AudGetLastError(nullptr, nullptr);
  if (FAILED(AudFail(pAud->MakeTempName(strPath, "WRK")))) {
    ReportCompactFailure();
    return FALSE;
  }
  if (!start(strPath.c_str())) {
    CAudDocument::DiscardTempName(strPath);
    AudFail(AUDERR_CANTOPEN);
    ReportCompactFailure();
    return FALSE;
  }
  return TRUE;
}

// The walk, and the end of a run that did not finish: the reserved name
// goes while it is still empty.
BOOL Walk(CSeq* pSeq, const std::string& strPath, BOOL* pbDone) {
  BOOL aborted = FALSE;
  const BOOL ok = CompactWalk(pSeq, &aborted);
  *pbDone = ok && !aborted;
  if (!*pbDone) CAudDocument::DiscardTempName(strPath);
  return ok;
}

}  // namespace

void SetCompactProgress(CompactProgressFn pfn) { g_pfnProgress = pfn ? pfn : ShowScanProgress; }

BOOL CompactWalk(CSeq* pSeq, BOOL* pbAborted) {
  if (pbAborted) *pbAborted = FALSE;
  if (!pSeq) {
    CAudDataCompactor::Abort();
    return FALSE;
  }
  const std::string text = AfxLoadResString(IDS_COMPACT_SCANNING);
  const int nTracks = pSeq->m_Tracks.GetCount();
  // Every track, not only the selected ones: all the song's audio moves.
  for (int t = 0; t < nTracks; t++) {
    if (!g_pfnProgress((DWORD)t, (DWORD)nTracks, text.c_str())) {
      g_pfnProgress(0, 0, nullptr);
      CAudDataCompactor::Abort();
      if (pbAborted) *pbAborted = TRUE;
      return TRUE;
    }
    const CTrack* track = pSeq->m_Tracks.GetValueAt(t);
    for (int c = 0; track && c < track->GetClipCount(); c++) {
      const CStream* clip = track->GetClip(c);
      for (int e = 0; clip && e < clip->GetEventCount(); e++) {
        CAudEvent* aud = clip->GetEventRef(e)->GetAudEvent();
        if (aud && !CAudDataCompactor::Write(aud)) {
          g_pfnProgress(0, 0, nullptr);
          CAudDataCompactor::Abort();
          ReportCompactFailure();
          return FALSE;
        }
      }
    }
  }
  g_pfnProgress(0, 0, nullptr);
  BOOL closed;
  {
    CWaitCursor wait;
    closed = CAudDataCompactor::Close();
  }
  if (!closed) {
    if (ReportCompactFailure()) return FALSE;
    if (pbAborted) *pbAborted = TRUE;
    return TRUE;
  }
  if (const auto& reset = CDocCommandHooks::Get().resetWavePictures) reset();
  return TRUE;
}

BOOL CompactAudioData(CSeq* pSeq) {
  CAudDocument* aud = pSeq ? pSeq->m_pAudDoc : nullptr;
  // The run closes every wave file: never under a playing song.
  if (!aud || CDocCmdRules::IsPlaying()) return FALSE;
  if (!ConfirmNoUndo()) return TRUE;
  std::string path;
  // Audio of files outside the project stays where it is.
  if (!Begin(aud, path, [](LPCSTR p) { return CAudDataCompactor::CreateFileA(p, FALSE); })) return FALSE;
  BOOL done = FALSE;
  const BOOL ok = Walk(pSeq, path, &done);
  if (done) Finish(pSeq, 0);
  return ok;
}

BOOL ChangeAudioBitDepth(CSeq* pSeq) {
  CAudDocument* aud = pSeq ? pSeq->m_pAudDoc : nullptr;
  if (!aud || CDocCmdRules::IsPlaying()) return FALSE;
  const int oldBits = aud->GetBitDepth();
  CChangeAudioFormatDlg dlg(oldBits, GetMainFrameWnd());
  if (dlg.DoModal() != IDOK) return TRUE;
  if (!ConfirmNoUndo()) return TRUE;
  const int bits = CChangeAudioFormatDlg::DepthOf(dlg.m_nIndex);
  const BOOL dither = dlg.m_dither.m_bValue;
  // The document must take the new depth before any audio is written at it.
  if (!aud->SetBitDepth(bits, TRUE)) {
    aud->SetBitDepth(oldBits, TRUE);
    AfxMessageBox(IDS_COMPACT_DEPTH_REFUSED, MB_ICONEXCLAMATION);
    return FALSE;
  }
  std::string path;
  BOOL ok = Begin(aud, path, [&](LPCSTR p) { return CAudDataCompactor::CreateForBitDepth(p, bits, dither); });
  BOOL done = FALSE;
  if (ok) ok = Walk(pSeq, path, &done);
  if (!done) {
    // The clips still hold audio of the old depth.
    aud->SetBitDepth(oldBits, TRUE);
    return ok;
  }
  Finish(pSeq, oldBits);
  return TRUE;
}

BOOL CompactAudioIdle(BOOL bPlaying) {
  if (!CAudDataCompactor::IsPending()) return FALSE;
  // The engine may be streaming the clips (a scrub plays without the
  // transport): they are put back only once it is still.
  if (bPlaying || CAudTransport::IsPlaying() || !CAudDataCompactor::IsDurable()) return TRUE;
  CAudDataCompactor::Settle();
  return FALSE;
}

void InstallCompactAudioCommands() {
  CDocCommandHooks& hooks = CDocCommandHooks::Get();
  hooks.compactAudioData = [](CSeq* pSeq) { CompactAudioData(pSeq); };
  hooks.changeAudioFormat = [](CSeq* pSeq) { ChangeAudioBitDepth(pSeq); };
}
