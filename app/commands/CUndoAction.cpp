/*
 * Routes view notifications and finished actions to the document that FromSeq finds for a song.
 * Without a document nothing is notified, and AddToHistory returns FALSE.
 */
#include "CUndoAction.h"

#include "CSeq.h"
#include "CSet.h"
#include "CStream.h"
#include "CTrack.h"
#include "DocHints.h"
#include "ISongDocument.h"
#include "CUndoHistory.h"

void CUndoAction::NotifyClipTracks(CStream* pClip, CView* pSender) {
  if (!pClip) return;
  CSeq* pSeq = pClip->GetSeq();
  ISongDocument* pDoc = ISongDocument::FromSeq(pSeq);
  if (!pDoc) return;
  CSet<int> tracks;
  // The clip's own track goes in here because the loop below runs only when the song holds a
  // linked clip.
  if (pClip->GetTrack()) tracks.Add(pClip->GetTrack()->m_nNumber);
  if (pClip->HasLinkedClipInSong()) {
    pSender = nullptr;
    for (int i = 0; i < pSeq->m_Tracks.GetCount(); i++) {
      CTrack* t = pSeq->m_Tracks.GetValueAt(i);
      for (int c = 0; c < t->GetClipCount(); c++)
        if (t->GetClip(c)->IsLinkedTo(pClip)) {
          tracks.Add(t->m_nNumber);
          // One linked clip is enough to name the track, so only the clip loop ends; later tracks
          // are still searched.
          break;
        }
    }
  }
  for (int i = 0; i < tracks.GetCount(); i++) pDoc->NotifyViews(pSender, HINT_TRACK_CONTENTS, tracks.GetAt(i));
}

void CUndoAction::NotifySong(CSeq* pSeq, int nHint, LPARAM lParam) {
  if (ISongDocument* pDoc = ISongDocument::FromSeq(pSeq)) pDoc->NotifyViews(nullptr, nHint, lParam);
}

BOOL CUndoAction::AddToHistory(CSeq* pSeq, CUndoAction* pAction) {
  ISongDocument* pDoc = ISongDocument::FromSeq(pSeq);
  if (!pDoc) return FALSE;
  return pDoc->GetUndoHistory().Add(pAction);
}
