/*
 * Moves a track to another number by renumbering the tracks in between, as an undoable action.
 * MoveTrackTo checks the numbers, builds the map and passes a new action to DoUndoable, which
 * applies it and gives it to the history. Apply, Undo and Redo all end in Renumber, which also
 * sets the state that CanUndo and CanRedo read.
 */
#include "CMoveTrack.h"

#include <cstring>
#include <new>

#include "CPlaybackSuspend.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CUndoHistory.h"
#include "DocHints.h"
#include "DragDropRes.h"
#include "ResString.h"

CMoveTrack::CMoveTrack(CTarvelinDoc* pDoc, const int16_t* pMap) : m_pDoc(pDoc) {
  std::memcpy(m_map, pMap, sizeof m_map);
}

LPCSTR CMoveTrack::GetName() { return GetCachedResString(nullptr, IDS_DRAG_MOVE); }

BOOL CMoveTrack::Apply(const int16_t* pMap) { return Renumber(pMap, StateDone); }

BOOL CMoveTrack::Renumber(const int16_t* pMap, int nNewState) {
  CSeq* seq = m_pDoc->GetSeq();
  {
    CPlaybackSuspend suspend(seq);
    // Out of the way first, so that no two tracks ever share a number.
    for (int i = 0; i < kTracks; i++)
      if (pMap[i] != i)
        if (CTrack* t = seq->GetTrack(i)) t->SetNumber(i + kTracks);
    // This pass may start only after the first has finished: it finds each moving track by its
    // temporary number, so old number 3 is looked up as 259. Numbers without a track are skipped
    // in both passes.
    for (int i = 0; i < kTracks; i++)
      if (pMap[i] != i)
        if (CTrack* t = seq->GetTrack(i + kTracks)) t->SetNumber(pMap[i]);
  }
  // Views receive a pointer to this local array of int, so it is valid only during the NotifyViews
  // call.
  int hint[kTracks];
  for (int i = 0; i < kTracks; i++) hint[i] = pMap[i];
  m_pDoc->NotifyViews(nullptr, HINT_TRACKS_RENUMBERED, (LPARAM)hint);
  m_nState = nNewState;
  return TRUE;
}

BOOL CMoveTrack::Undo() {
  int16_t inverse[kTracks];
  // Needs a true permutation: if two entries held the same number, one slot of the inverse would
  // stay unset.
  for (int i = 0; i < kTracks; i++) inverse[m_map[i]] = (int16_t)i;
  return Renumber(inverse, StateUndone);
}

BOOL CMoveTrack::DoUndoable(CMoveTrack* p) {
  CUndoHistory& history = p->m_pDoc->GetUndoHistory();
  return history.AddDone(p, p->Apply(p->m_map));
}

void CMoveTrack::MakeMoveMap(int a, int b, int16_t* pMap) {
  for (int i = 0; i < kTracks; i++) pMap[i] = (int16_t)i;
  // Moving 2 to 5 maps 3, 4, 5 to 2, 3, 4 and 2 to 5; moving 5 to 2 maps 2, 3, 4 to 3, 4, 5 and 5
  // to 2.
  if (a < b) {
    for (int i = a + 1; i <= b; i++) pMap[i] = (int16_t)(i - 1);
  } else {
    for (int i = b; i < a; i++) pMap[i] = (int16_t)(i + 1);
  }
  pMap[a] = (int16_t)b;
}

BOOL MoveTrackTo(CTarvelinDoc* pDoc, int from, int to) {
  if (to < 0 || to >= CMoveTrack::kTracks - 1 || from < 0 || from >= CMoveTrack::kTracks || from == to) return FALSE;
  int16_t map[CMoveTrack::kTracks];
  CMoveTrack::MakeMoveMap(from, to, map);
  CMoveTrack* p = new (std::nothrow) CMoveTrack(pDoc, map);
  return p && CMoveTrack::DoUndoable(p);
}
