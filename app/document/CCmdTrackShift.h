// Insert Track and Delete Track: every track numbered from a first one
// moves by a signed count, as one undo action; and the two commands of the
// track grid built on it.
#pragma once

#include "CUndoAction.h"

class CTarvelinDoc;

class CCmdTrackShift : public CUndoAction {
 public:
  enum { StateNew = 0, StateDone = 1, StateUndone = 2 };

  explicit CCmdTrackShift(CTarvelinDoc* pDoc) : m_pDoc(pDoc) {}

  LPCSTR GetName() override;  // "Insert Track"
  BOOL CanUndo() override { return m_nState == StateDone; }
  BOOL CanRedo() override { return m_nState == StateUndone; }
  BOOL Undo() override;
  BOOL Redo() override;
  // Moves every track numbered >= first by count with the song's playback
  // suspended (the tracks in the way first, so no two share a number), then
  // hint 18 with (count << 16) | first; the action is done.
  BOOL Apply(int nFirst, int nCount);

  CTarvelinDoc* m_pDoc;
  int m_nState = StateNew;
  int m_nFirst = 0;
  int m_nCount = 0;
};

// Insert Track (the grid's Insert key): the current track and every later
// one move down a number, as one undo step. Refused with a beep while the
// transport plays, and with a message while track 255 holds a track (it
// would leave the numbers there are).
BOOL InsertTrackAtCurrent(CTarvelinDoc* pDoc);
// Delete Track: the current track, when there is one, is killed and every
// later track moves up a number, as one undo step ("Delete Track"); on a row
// without a track only the gap closes. Refused with a beep while playing.
BOOL DeleteCurrentTrack(CTarvelinDoc* pDoc);
