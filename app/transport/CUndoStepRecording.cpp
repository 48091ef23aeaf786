/*
 * Moves the recorded clip between the song and a holding song, with m_nState allowing only the
 * opposite move next. A track made for the take is deleted by Undo and made again by Redo under
 * the number kept in m_nTrack.
 */
#include "CUndoStepRecording.h"

#include "CSeq.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "DocHints.h"
#include "ResString.h"
#include "TransportRes.h"

CUndoStepRecording::~CUndoStepRecording() { CSeq::Destroy(m_pHolding); }

LPCSTR CUndoStepRecording::GetName() { return GetCachedResString(nullptr, IDS_STEP_RECORD); }

BOOL CUndoStepRecording::Undo() {
  if (m_nState != 0 || !m_pClip->GetTrack()) return FALSE;
  if (!m_pHolding && !(m_pHolding = CSeq::Create())) return FALSE;
  CTrack* live = m_pClip->GetTrack();
  const int n = live->m_nNumber;
  CTrack* held = nullptr;
  if (!m_pHolding->FindOrCreateTrack(n, &held, TRUE) || !held) return FALSE;
  m_pDoc->NotifyViews(nullptr, HINT_CLIP_REMOVED, reinterpret_cast<LPARAM>(m_pClip));
  m_pClip->MoveToTrack(held, TRUE);
  m_pDoc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, n);
  if (m_bTrackCreated) {
    // Only after the clip has moved out, or it would go with its track. The number was read
    // earlier because live is gone from here on.
    CTrack::Delete(live);
    m_pDoc->NotifyViews(nullptr, HINT_TRACK_REMOVED, n);
  }
  m_nTrack = n;
  m_nState = 1;
  return TRUE;
}

BOOL CUndoStepRecording::Redo() {
  if (m_nState != 1 || !m_pHolding) return FALSE;
  CSeq* pSeq = m_pDoc->GetSeq();
  CTrack* t = pSeq->GetTrack(m_nTrack);
  // Only a track that came with the take is made anew; if any other track is missing, Redo fails
  // and the clip stays held.
  if (!t && m_bTrackCreated) {
    t = CTrack::Create(pSeq, m_nTrack);
    if (t) m_pDoc->NotifyViews(nullptr, HINT_TRACK_SETTINGS, m_nTrack);
  }
  if (!t) return FALSE;
  m_pClip->MoveToTrack(t, TRUE);
  m_pDoc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, m_nTrack);
  m_nState = 0;
  return TRUE;
}
