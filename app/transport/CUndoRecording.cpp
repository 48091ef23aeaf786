/*
 * Takes a recording out of the song and puts it back by moving the same clip objects, not copies.
 * Undo and Redo both work in two passes: the first finds a target track for each clip and can
 * still fail, the second moves the clips. The holding song lasts as long as the action, and owns
 * the clips while they are undone.
 */
#include "CUndoRecording.h"

#include <vector>

#include "CPlaybackSuspend.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "DocHints.h"
#include "ISongDocument.h"
#include "ResString.h"
#include "UndoRes.h"

CUndoRecording::CUndoRecording(ISongDocument* pDoc, const CWArray<CStream*>& clips) : m_pDoc(pDoc) {
  for (int i = 0; i < clips.GetSize(); i++) m_clips.Add(clips[i]);
}

CUndoRecording::~CUndoRecording() { CSeq::Destroy(m_pHolding); }

LPCSTR CUndoRecording::GetName() { return GetCachedResString(nullptr, IDS_RECORDING); }

BOOL CUndoRecording::Undo() {
  if (m_bUndone) return FALSE;
  CSeq* pSeq = m_pDoc->GetSeq();
  CPlaybackSuspend suspend(pSeq);
  if (!m_pHolding && !(m_pHolding = CSeq::Create())) return FALSE;
  std::vector<CTrack*> targets;
  for (int i = 0; i < m_clips.GetCount(); i++) {
    CTrack* t = nullptr;
    if (!m_pHolding->FindOrCreateTrack(m_clips.GetAt(i)->GetTrack()->m_nNumber, &t, TRUE)) return FALSE;
    targets.push_back(t);
  }
  for (int i = 0; i < m_clips.GetCount(); i++) {
    CStream* c = m_clips.GetAt(i);
    // Read before the move, after which GetTrack gives the holding track.
    const int n = c->GetTrack()->m_nNumber;
    // The selection and the views let go of the clip while it is still in the song.
    if (CTrkEvtSelection* sel = m_pDoc->GetSelection()) sel->DeselectStream(c);
    m_pDoc->NotifyViews(nullptr, HINT_CLIP_REMOVED, reinterpret_cast<LPARAM>(c));
    c->MoveToTrack(targets[(size_t)i], TRUE);
    m_pDoc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, n);
  }
  m_bUndone = TRUE;
  return TRUE;
}

BOOL CUndoRecording::Redo() {
  if (!m_bUndone || !m_pHolding) return FALSE;
  CSeq* pSeq = m_pDoc->GetSeq();
  CPlaybackSuspend suspend(pSeq);
  std::vector<CTrack*> targets;
  for (int i = 0; i < m_clips.GetCount(); i++) {
    // The clip now sits on a holding track with the number of its old one, and that number finds
    // the live track.
    CTrack* t = pSeq->GetTrack(m_clips.GetAt(i)->GetTrack()->m_nNumber);
    if (!t) return FALSE;
    targets.push_back(t);
  }
  for (int i = 0; i < m_clips.GetCount(); i++) {
    CStream* c = m_clips.GetAt(i);
    c->MoveToTrack(targets[(size_t)i], TRUE);
    m_pDoc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, targets[(size_t)i]->m_nNumber);
  }
  m_bUndone = FALSE;
  return TRUE;
}
