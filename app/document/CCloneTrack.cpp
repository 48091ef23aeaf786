/*
 * Clones the current track by one of two undo routes, chosen by whether the destination number is
 * taken. A free number gets a CCloneTrack, whose undo deletes the new track and whose redo clones
 * the source again. A taken number accepts settings only, written to a duplicate that
 * CUndoDupeAndSwap then commits. Views are notified after the song has changed.
 */
#include "CCloneTrack.h"

#include "AfxMsgBox.h"
#include "CCommand.h"
#include "CPlaybackSuspend.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CUndoDupeAndSwap.h"
#include "CUndoHistory.h"
#include "DocHints.h"

namespace {
constexpr UINT kCloneCommand = 32929;
constexpr int kLastTrack = 255;
void OutOfMemory() { AfxMessageBox("Out of memory.", MB_OK | MB_ICONEXCLAMATION); }
}  // namespace

CCloneTrack::CCloneTrack(CTarvelinDoc* pDoc, int nDest, CTrack* pSource, BOOL bEvents, BOOL bProperties)
    : m_pDoc(pDoc), m_nState(StateNew), m_nDest(nDest), m_pSource(pSource), m_bEvents(bEvents),
      m_bProperties(bProperties) {}

LPCSTR CCloneTrack::GetName() { return CCommand::NameFromMenu(kCloneCommand); }

BOOL CCloneTrack::Do() {
  CSeq* seq = m_pDoc->GetSeq();
  // Redo comes through here too, so the source must still exist and the number must be free again.
  if (!m_pSource || seq->GetTrack(m_nDest)) return FALSE;
  {
    CPlaybackSuspend suspend(seq);
    CSeq* temp = CSeq::Create();
    if (!temp) {
      OutOfMemory();
      return FALSE;
    }
    // The copy is built in a temporary song that borrows the document's tempo map.
    temp->UseTempoMap(seq->GetTempoMap());
    CTrack* copy = m_pSource->Clone(temp, m_bEvents ? 2 : 0, m_bProperties ? 1 : 0);
    if (copy) {
      // Numbered before the move, so that it enters the song under the free number.
      copy->SetNumber(m_nDest);
      copy->MoveToSong(seq);
    }
    // The borrowed map belongs to the document's song, so it is given back before the temporary
    // song is destroyed.
    temp->RestoreOwnTempoMap();
    CSeq::Destroy(temp);
    if (!copy) {
      OutOfMemory();
      return FALSE;
    }
  }
  m_pDoc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, m_nDest);
  m_nState = StateDone;
  return TRUE;
}

BOOL CCloneTrack::Undo() {
  CSeq* seq = m_pDoc->GetSeq();
  {
    CPlaybackSuspend suspend(seq);
    if (CTrack* t = seq->GetTrack(m_nDest)) CTrack::Delete(t);
  }
  m_pDoc->NotifyViews(nullptr, HINT_TRACK_REMOVED, m_nDest);
  m_nState = StateUndone;
  return TRUE;
}

BOOL CCloneTrack::DoUndoable(CCloneTrack* p) {
  CUndoHistory& history = p->m_pDoc->GetUndoHistory();
  return history.AddDone(p, p->Do());
}

BOOL CloneCurrentTrack(CTarvelinDoc* pDoc, BOOL bEvents, BOOL bProperties, int nDest) {
  if (nDest < 0 || nDest > kLastTrack || (!bEvents && !bProperties)) return FALSE;
  CSeq* seq = pDoc->GetSeq();
  CTrack* dest = seq->GetTrack(nDest);
  if (bEvents && dest) {
    AfxMessageBox("Cannot clone events to a non-empty track.", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  CTrack* source = seq->GetTrack(pDoc->GetCurrentTrack());
  if (!source) return FALSE;
  if (dest) {
    // Settings only, onto a track that keeps its clips.
    CTrack* copy = nullptr;
    CUndoDupeAndSwap* a = CUndoDupeAndSwap::CreateForStream(kCloneCommand, pDoc->GetSelection(), dest, &copy);
    if (!a) {
      OutOfMemory();
      return FALSE;
    }
    source->CopyProperties(copy);
    // The action is still owned here when the commit fails, hence the delete.
    if (!a->Commit()) {
      delete a;
      OutOfMemory();
      return FALSE;
    }
  } else if (!CCloneTrack::DoUndoable(new CCloneTrack(pDoc, nDest, source, bEvents, bProperties))) {
    return FALSE;
  }
  if (bProperties) {
    pDoc->NotifyViews(nullptr, 7, nDest);   // the track's port and channel
    pDoc->NotifyViews(nullptr, 10, nDest);  // its volume and pan
  }
  pDoc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, nDest);
  return TRUE;
}

int ProposedCloneDestination(CTarvelinDoc* pDoc) {
  CSeq* seq = pDoc->GetSeq();
  // The search uses 0-based numbers but answers one-based: with track 3 current, 4 and 5 taken and
  // 6 free, it returns 7. Number 255 is not tested; 256, its one-based form, is the fallback.
  for (int n = pDoc->GetCurrentTrack() + 1; n <= 254; n++)
    if (n >= 0 && !seq->GetTrack(n)) return n + 1;
  return 256;
}
